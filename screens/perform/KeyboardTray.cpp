// main/keyboard-tray: the keyboard page slid up on the main screen, lowest key C3, two
// keys held, the pitch wheel bent up and the modulation wheel raised; main/xy-tray: its
// X/Y face in joystick mode with a finger on each pad; main/xy-tray-effect: the X/Y face
// in program mode with the parameter pad on the effect levels. A real engine on no audio
// device.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/HostMode.h"

#include "platform/ui/Button.h"
#include "screens/EngineShot.h"
#include "ui/main/V9MainViewController.h"
#include "ui/perform/JumelControlView.h"
#include "ui/perform/KeyboardControlView.h"
#include "ui/perform/ModWheelControl.h"
#include "ui/perform/V9Jumel.h"
#include "ui/perform/V9KeyboardViewController.h"

namespace zem::shot {
namespace {

void run(ShotContext& c, ShotEngine* r, double seconds) {
    r->run(c, seconds);
    c.host().layoutTree();
}

V9KeyboardViewController* openTray(ShotContext& c, int mode, bool xy) {
    auto* r = new ShotEngine(&c.host(), mode);
    ui::V9MainViewController* main = showMainScreen(c, *r);
    run(c, r, 3);
    if (xy)
        main->jumelPadButtonPushed();
    else
        main->keyboardButtonPushed();
    run(c, r, 0.5);
    return main->keyboardViewController();
}

QPointF centreOf(const ui::View* v) {
    return v->transformToWindow().map(v->bounds().center());
}

QPointF keyPoint(const KeyboardControlView* strip, int note) {
    const QRectF key = strip->getKeyboardRect(note).translated(strip->baseView()->frame().topLeft());
    return strip->transformToWindow().map(QPointF(key.center().x(), strip->bounds().bottom() - 30));
}

ZEM_SHOT_SCREEN(
    QStringLiteral("main/keyboard-tray"), QStringLiteral("keyboard tray: two keys held, both wheels moved"),
    QSize(1024, 768),
    [](ShotContext& c) {
        V9KeyboardViewController* page = openTray(c, kHostModeCombination, false);
        if (page == nullptr) return;
        KeyboardControlView* strip = page->keyboardView();
        const double t = c.now();
        c.touches().touch(1).down(keyPoint(strip, 60), t);
        c.touches().touch(2).down(keyPoint(strip, 64), t);
        const QPointF bend = centreOf(page->pitchBendWheel());
        c.touches().touch(3).down(bend, t).move(bend - QPointF(0, 50), t + 0.05);
        const QPointF mod = centreOf(page->modWheel());
        c.touches().touch(4).down(mod, t).move(mod - QPointF(0, 70), t + 0.05);
        c.advance(0.1);
        c.host().layoutTree();
    },
    true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/xy-tray"), QStringLiteral("X/Y tray: joystick mode, a finger on each pad"),
    QSize(1024, 768),
    [](ShotContext& c) {
        V9KeyboardViewController* page = openTray(c, kHostModeCombination, true);
        if (page == nullptr) return;
        const double t = c.now();
        const QPointF p0 = centreOf(page->jumel0());
        const QPointF p1 = centreOf(page->jumel1());
        c.touches().touch(1).down(p0 + QPointF(-60, -40), t);
        c.touches().touch(2).down(p1 + QPointF(50, 30), t);
        c.advance(0.1);
        c.host().layoutTree();
    },
    true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/xy-tray-effect"), QStringLiteral("X/Y tray in program mode, effect assignment"),
    QSize(1024, 768),
    [](ShotContext& c) {
        V9KeyboardViewController* page = openTray(c, kHostModeProgram, true);
        if (page == nullptr) return;
        c.touches().tap(page->assignModeSws()[3], page->assignModeSws()[3]->bounds().center(), c.now());
        c.advance(0.2);
        c.host().layoutTree();
    },
    true);

} // namespace
} // namespace zem::shot
