// The fixture of the information screen and help view tests: a resource folder of
// the test's own (its "info.json" and pages written by the test, the images of the
// build), the desktop's browser caught, and a presenting controller with a test
// button from which the screen opens in a navigation controller as a popover.
// Main thread.
#pragma once

#include "UrlCatcher.h"
#include "harness/UiTest.h"
#include "support/TestResourceFolder.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <QTemporaryDir>
#include <memory>

namespace zem {
class V9InformationViewController;
class V9HelpWebViewController;
} // namespace zem

namespace zem::test {

class InfoScreenTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString resources() const { return folder.path(); }
    void writeFile(const QString& relative, const QByteArray& bytes);
    // Our own info.json and pages in place of the fixture's.
    void useShippedResources();

    V9InformationViewController* openInformation();
    // Presents a help view full screen in a navigation controller, as the screen does.
    void openHelp(V9HelpWebViewController* help);
    // The alert's title and message, closed with its "OK"; empty when none is open.
    QStringList takeAlert();

    QTemporaryDir folder;
    std::unique_ptr<ScopedResourceFolder> scopedFolder;
    UrlCatcher desktop;
    ui::ViewController* presenter = nullptr;
    ui::Button* button = nullptr;
};

} // namespace zem::test
