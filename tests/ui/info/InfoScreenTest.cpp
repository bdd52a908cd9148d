/*
 * Builds the surroundings of the information and help tests: a temporary resource folder, a
 * presenting controller and ways to open either screen. Changing the resource folder goes together
 * with clearing the image cache, because cached images would otherwise survive from the folder
 * used before. The open functions present without animation and settle, so a test can inspect the
 * screen as soon as they return.
 */
#include "InfoScreenTest.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "ui/info/V9HelpWebViewController.h"
#include "ui/info/V9InformationViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace zem::test {

void InfoScreenTest::SetUp() {
    UiTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    // The build's drawn images and text tables, linked in.
    for (const char* shared : {"images", "en.lproj", "ja.lproj"})
        ASSERT_TRUE(QFile::link(QStringLiteral(ZEM_RESOURCE_DIR "/") + shared, folder.filePath(shared)));
    scopedFolder = std::make_unique<ScopedResourceFolder>(folder.path().toStdString());
    ui::Image::clearCache();
    presenter = new ui::ViewController;
    host().setRootViewController(presenter);
    button = new ui::Button(QRectF(20, 20, 44, 44));
    presenter->view()->addSubview(button);
}

// The base class goes first, while the resource folder is still set. Clearing the cache last keeps
// this test's images from reaching the next one.
void InfoScreenTest::TearDown() {
    UiTest::TearDown();
    scopedFolder.reset();
    ui::Image::clearCache();
}

void InfoScreenTest::writeFile(const QString& relative, const QByteArray& bytes) {
    const QString path = folder.filePath(relative);
    // Opening a QFile does not create folders, so a path such as "help/a.html" needs its parent
    // made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void InfoScreenTest::useShippedResources() {
    scopedFolder = std::make_unique<ScopedResourceFolder>(ZEM_RESOURCE_DIR);
    ui::Image::clearCache();
}

V9InformationViewController* InfoScreenTest::openInformation() {
    auto* info = new V9InformationViewController;
    ui::PresentationOptions o;
    o.sourceView = button;
    presenter->present(new ui::NavigationController(info), o, false);
    settle();
    // Returns the information screen itself, not the navigation controller that was presented
    // around it.
    return info;
}

void InfoScreenTest::openHelp(V9HelpWebViewController* help) {
    ui::PresentationOptions o;
    o.style = ui::PresentationStyle::FullScreen;
    presenter->present(new ui::NavigationController(help), o, false);
    settle();
}

QStringList InfoScreenTest::takeAlert() {
    ui::Alert* alert = host().openAlert();
    if (!alert) return {};
    // Read before the alert is closed. "OK" is added as a third entry only when the alert has that
    // button, so the result also tells how it was closed.
    QStringList out{alert->title(), alert->message()};
    if (QPushButton* ok = alert->button(QStringLiteral("OK"))) {
        out << QStringLiteral("OK");
        ok->click();
    } else {
        alert->close();
    }
    settle();
    // Carries out pending deletions, so a closed alert does not linger into the next call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
}

} // namespace zem::test
