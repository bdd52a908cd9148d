// main/startup: the main screen before its start-up scroll, the title band above the
// mode bar; main/combination, main/multi, main/program: the working position in each playing
// mode, the name display past its title; main/letterbox: the same in a 16:9 window;
// main/phone: the phone idiom fitted to the width of a 724 x 375 window;
// main/info-popover: the information key's popover on the letterboxed surface. A real engine
// on no audio device; its stored names are the engine's defaults.
#include "app/bridge/AppEnvironment.h"

#include "screens/EngineShot.h"
#include "ui/main/V9MainViewController.h"

namespace zem::shot {
namespace {

ui::V9MainViewController* showMain(ShotContext& c, int mode, double seconds, bool phone = false,
                                   bool scroll = true) {
    auto* r = new ShotEngine(&c.host(), mode);
    ui::V9MainViewController* main = showMainScreen(c, *r, [&](ui::V9MainViewController& m) {
        if (phone) {
            m.setUiIdiom(ui::V9MainViewController::kPhoneIdiom);
            m.setScrollable(true);
        }
        m.setFirstAppear(scroll);
    });
    // The scroll, the title's delay and the bridge's reports in small steps.
    r->run(c, seconds);
    // One tick of the MIDI lights, all dark.
    if (V9ModeBarViewController* bar = main->modeBarViewController()) bar->midiTimerFired();
    c.host().layoutTree();
    return main;
}

ZEM_SHOT_SCREEN(
    QStringLiteral("main/startup"), QStringLiteral("main screen at its first appearance"), QSize(1024, 768),
    [](ShotContext& c) { showMain(c, kHostModeCombination, 0.5, false, false); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/combination"), QStringLiteral("main screen in combination mode"), QSize(1024, 768),
    [](ShotContext& c) { showMain(c, kHostModeCombination, 3); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/multi"), QStringLiteral("main screen in multi mode"), QSize(1024, 768),
    [](ShotContext& c) { showMain(c, kHostModeMulti, 3); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/program"), QStringLiteral("main screen in program mode"), QSize(1024, 768),
    [](ShotContext& c) { showMain(c, kHostModeProgram, 3); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/letterbox"), QStringLiteral("main screen letterboxed in a 16:9 window"),
    QSize(1600, 900), [](ShotContext& c) { showMain(c, kHostModeCombination, 3); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/phone"), QStringLiteral("main screen in the phone idiom, 724 x 375"),
    QSize(724, 375), [](ShotContext& c) { showMain(c, kHostModeProgram, 3, true); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/info-popover"),
    QStringLiteral("the information popover from the mode bar, letterboxed"), QSize(1600, 900),
    [](ShotContext& c) {
        ui::V9MainViewController* main = showMain(c, kHostModeCombination, 3);
        main->informationMenuSelected(main->modeBarViewController()->informationButton());
        c.advance(0.5);
    },
    true);

} // namespace
} // namespace zem::shot
