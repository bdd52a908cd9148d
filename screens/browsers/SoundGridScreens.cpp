// browser/program-card, browser/multisound-search-right, browser/program-popular and
// browser/popular-none: the program browser's sound grid over a page area of 938 x 542
// on the real engine and the built factory banks: a card with the sound in use
// selected, a search in the right half, our popular list with its ranks, and the
// message shown when no popular list is there.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "engine/host/HostMode.h"
#include "platform/ui/View.h"
#include "screens/browsers/BrowserShot.h"
#include "screens/files/FileScreens.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/browsers/V9SoundSelector.h"

#include <functional>

namespace zem::shot {
namespace {

const QSize kPageArea = kBrowserPageArea;

V9ProgramBrowserViewController* showGrid(ShotContext& c, int mode, int type, int position, int tab,
                                         const std::function<void(CV9Host&)>& prepare = {}) {
    BrowseRequest r{mode, type, position, tab};
    if (prepare) r.prepare = [prepare](CV9Host& host, ui::View&) { prepare(host); };
    return showProgramBrowser(c, r);
}

ZEM_SHOT_SCREEN("browser/program-card", "the sound grid on CARD: bank 3's programs, the one in use selected",
                kPageArea, [](ShotContext& c) {
                    showGrid(c, kHostModeProgram, kBrowserProgram, 0, 0,
                             [](CV9Host& host) { host.selectProgram(0, 3, 12, 0); });
                });

ZEM_SHOT_SCREEN("browser/multisound-search-right", "the multisound grid on SEARCH in the right half",
                kPageArea,
                [](ShotContext& c) { showGrid(c, kHostModeProgram, kBrowserOsc1Multisound, 2, 1); });

ZEM_SHOT_SCREEN("browser/program-popular", "the sound grid on the popular tab: our ranked programs",
                kPageArea, [](ShotContext& c) { showGrid(c, kHostModeProgram, kBrowserProgram, 0, 2); });

ZEM_SHOT_SCREEN("browser/popular-none",
                "the popular tab without popular lists: the message instead of the grid", kPageArea,
                [](ShotContext& c) {
                    V9ProgramBrowserViewController* browser =
                        showGrid(c, kHostModeProgram, kBrowserProgram, 0, 2);
                    if (auto* grid = dynamic_cast<V9SoundSelector*>(browser->soundView)) {
                        grid->popularPrograms.clear();
                        grid->popularCombinations.clear();
                        grid->updateUI();
                    }
                    c.advance(0.1);
                });

} // namespace
} // namespace zem::shot
