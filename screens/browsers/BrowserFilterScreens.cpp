// browser/program-search-filters, browser/write-rename and browser/write-kit-rename:
// the program browser over a page area of 938 x 542 on the real engine, on SEARCH
// with categories chosen on the filter panel by touches, and writing a program (full
// width) or a drum kit (half width) with the rename view open.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "engine/host/HostMode.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "screens/browsers/BrowserShot.h"
#include "screens/files/FileScreens.h"
#include "ui/browsers/V9FilterSelector.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"

namespace zem::shot {
namespace {

const QSize kPageArea = kBrowserPageArea;

V9ProgramBrowserViewController* showBrowser(ShotContext& c, int mode, int type, int position, int tab) {
    return showProgramBrowser(c, BrowseRequest{mode, type, position, tab});
}

void tap(ShotContext& c, ui::View* view) {
    c.touches().tap(view, view->bounds().center(), c.now());
    c.advance(0.2);
}

ZEM_SHOT_SCREEN("browser/program-search-filters",
                "the program browser on SEARCH with Piano, Bright and Dance set on the filter panel",
                kPageArea, [](ShotContext& c) {
                    V9ProgramBrowserViewController* browser =
                        showBrowser(c, kHostModeProgram, kBrowserProgram, 0, 1);
                    auto* filter = dynamic_cast<V9FilterSelector*>(browser->filterView);
                    if (!filter) return;
                    tap(c, filter->instrumentButtons[0]); // "Piano"
                    tap(c, filter->characterButtons[0]);  // "Bright"
                    tap(c, filter->characterButtons[12]); // "Dance"
                    c.advance(0.5);
                });

ZEM_SHOT_SCREEN("browser/write-rename", "writing a program, the rename view open over the filter panel",
                kPageArea, [](ShotContext& c) {
                    V9ProgramBrowserViewController* browser =
                        showBrowser(c, kHostModeProgram, kBrowserProgram, 0, 0);
                    browser->toggleWriting();
                    c.advance(0.5);
                    browser->writeCurrentSoundTo(37, 3);
                    c.advance(0.5);
                });

ZEM_SHOT_SCREEN("browser/write-kit-rename",
                "writing a drum kit in the right half, the caption above the field", kPageArea,
                [](ShotContext& c) {
                    V9ProgramBrowserViewController* browser =
                        showBrowser(c, kHostModeProgram, kBrowserDrumKit, 2, 0);
                    browser->toggleWriting();
                    c.advance(0.5);
                    browser->writeCurrentSoundTo(22, 2);
                    c.advance(0.5);
                });

} // namespace
} // namespace zem::shot
