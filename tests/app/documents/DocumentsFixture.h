// What the file-menu tests share: a temporary home, a real engine behind the shared
// edit buffer, a write limit that makes saves fail (also for root), file helpers.
#pragma once

// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"
#include "support/FileSizeLimit.h"

#include "app/documents/V9EditBuffer.h"
#include "harness/TemporaryHome.h"
#include "harness/UiTest.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace zem::test {

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

class EditBufferUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        BridgeServices services;
        services.mainQueue = &queue;
        services.center = &center;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        V9EditBuffer::Services bufferServices;
        bufferServices.center = &center;
        buffer = V9EditBuffer::prepareSharedInstance(environment.get(), bufferServices);
    }
    void TearDown() override {
        host().setRootViewController(nullptr);
        settle();
        V9EditBuffer::releaseSharedInstance();
        UiTest::TearDown();
    }
    CV9Host& engine() { return *environment->getHost(); }
    QString sessionPath() { return QFile::decodeName(engine().getAllFilePath().c_str()); }

    TemporaryHome home;
    QString documents = home.documents() + "/Zem";
    ManualMainQueue queue;
    NotificationCenter center;
    std::unique_ptr<AppEnvironment> environment;
    V9EditBuffer* buffer = nullptr;
    int closed = 0;
};

} // namespace zem::test
