// browser/combination-card, browser/drumsound-right and browser/write-program: the
// program browser over a page area of 938 x 542 on the real engine, full width on
// CARD, in the right half with its back plate, and in write mode.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "engine/host/HostMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "screens/browsers/BrowserShot.h"
#include "screens/files/FileScreens.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"

namespace zem::shot {
namespace {

const QSize kPageArea = kBrowserPageArea;

// With a placeholder under the browser, standing for the page it covers.
V9ProgramBrowserViewController* showBrowser(ShotContext& c, int mode, int type, int position, int tab) {
    BrowseRequest r{mode, type, position, tab};
    r.prepare = [](CV9Host&, ui::View& page) {
        auto* placeholder = new ui::View(QRectF(24, 60, 420, 440));
        placeholder->setBackgroundColor(QColor(90, 100, 84));
        page.insertSubview(placeholder, 0);
    };
    return showProgramBrowser(c, r);
}

ZEM_SHOT_SCREEN("browser/combination-card", "the program browser full width on CARD for a combination",
                kPageArea,
                [](ShotContext& c) { showBrowser(c, kHostModeCombination, kBrowserCombination, 0, 0); });

ZEM_SHOT_SCREEN("browser/drumsound-right", "the drum-sound browser in the right half with its back plate",
                kPageArea, [](ShotContext& c) { showBrowser(c, kHostModeProgram, kBrowserDrumSound, 2, 0); });

ZEM_SHOT_SCREEN("browser/write-program", "the program browser in write mode, WRITE marked", kPageArea,
                [](ShotContext& c) {
                    V9ProgramBrowserViewController* browser =
                        showBrowser(c, kHostModeProgram, kBrowserProgram, 0, 0);
                    browser->toggleWriting();
                    c.advance(0.5);
                });

} // namespace
} // namespace zem::shot
