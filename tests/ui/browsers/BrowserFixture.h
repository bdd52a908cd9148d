// What the program-browser tests share: a temporary home, a real engine behind an
// environment without audio device whose reports reach the default center through
// a manual main queue, the shared edit buffer for the card libraries, and the
// browser at 938 x 542 in the window with its appear calls.
#pragma once

// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "app/documents/V9EditBuffer.h"
#include "harness/TemporaryHome.h"
#include "harness/UiTest.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TestResourceFolder.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace zem::test {

class BrowserTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The factory banks of the build, without the sound set.
        for (const char* name :
             {"preset_combi.bin", "preset_prog.bin", "preset_drumkit.bin", "preset_best.cards"})
            QFile::link(QStringLiteral(ZEM_RESOURCE_DIR "/") + name, banks.filePath(name));
        resourceFolder.emplace(banks.path().toStdString());
        BridgeServices services;
        services.mainQueue = &queue;
        services.center = &NotificationCenter::defaultCenter();
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        V9EditBuffer::Services bufferServices;
        bufferServices.center = &NotificationCenter::defaultCenter();
        V9EditBuffer::prepareSharedInstance(environment.get(), bufferServices);
        browser = std::make_unique<V9ProgramBrowserViewController>();
        browser->setEnvironment(environment.get());
        browser->view()->setFrame(QRectF(0, 0, 938, 542));
        browser->view()->setHidden(true);
        add(browser->view());
        drain();
    }
    void TearDown() override {
        browser.reset();
        settle();
        V9EditBuffer::releaseSharedInstance();
        environment.reset();
        queue.drain();
        resourceFolder.reset();
        UiTest::TearDown();
    }
    CV9Host& engine() { return *environment->getHost(); }
    void drain() {
        queue.drain();
        settle();
    }
    void open(int type, int position = 0, int tab = 0) {
        browser->setBrowserPosition(position);
        browser->setBrowserType(type);
        browser->setBrowserTab(tab);
        browser->startBrowse();
    }

    TemporaryHome home;
    QTemporaryDir banks;
    std::optional<ScopedResourceFolder> resourceFolder;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<V9ProgramBrowserViewController> browser;
};

} // namespace zem::test
