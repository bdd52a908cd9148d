// main/compact-keyboard: the compact panel under the pages playing Ionian in C over two
// octaves from octave position 4, two keys held; main/compact-chromatic: Chromatic over
// four octaves; main/compact-chord: the chord pad with a chord held. A real engine on
// no audio device behind the shared edit buffer, on a temporary home.
// main/scale-chooser: the scale chooser open over the compact panel; main/scale-chooser-dark:
// the same under a dark desktop palette; main/scale-chooser-tray: the chooser opened from
// the scale display of the keyboard tray's X/Y face.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/HostMode.h"

#include "app/documents/V9EditBuffer.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "screens/EngineShot.h"
#include "screens/files/FileScreens.h"
#include "ui/main/V9MainViewController.h"
#include "ui/perform/V9KeyboardViewController.h"
#include "ui/perform/V9MiniKeyboardViewController.h"
#include "ui/perform/V9ScaledChordPad.h"
#include "ui/perform/V9ScaledKeyView.h"
#include "ui/perform/V9ScaledKeyboardPad.h"

#include <QApplication>
#include <functional>

namespace zem::shot {
namespace {

// Owned by the host window: the edit buffer, the engine and the queue leave with it.
class PanelResources : public ShotEngine {
public:
    explicit PanelResources(QObject* owner) : ShotEngine(owner, kHostModeCombination) {}
    ~PanelResources() override { V9EditBuffer::releaseSharedInstance(); }
};

void run(ShotContext& c, PanelResources* r, double seconds) {
    r->run(c, seconds);
    c.host().layoutTree();
}

// The main screen in its working position with the scale set by `prepare`.
ui::V9MainViewController* showPanel(ShotContext& c, const std::function<void(ScaleHost&)>& prepare) {
    useTemporaryHome(c);
    auto* r = new PanelResources(&c.host());
    V9EditBuffer* buffer = V9EditBuffer::prepareSharedInstance(r->environment.get());
    ui::V9MainViewController* main = showMainScreen(c, *r);
    run(c, r, 2.5);
    if (prepare) prepare(buffer->scaleHost());
    run(c, r, 1);
    return main;
}

QPointF keyCentre(const V9ScaledPad* pad, int index) {
    const V9ScaledKeyView* key = pad->keyViews()[size_t(index)];
    return key->transformToWindow().map(QPointF(key->bounds().center().x(), key->bounds().bottom() - 30));
}

// The index of the first key of the row showing `note` (or the chord root).
int keyOf(const V9ScaledPad* pad, int note) {
    for (size_t i = 0; i < pad->keyViews().size(); ++i)
        if (pad->keyViews()[i]->noteNumber() == note && !pad->keyViews()[i]->isHidden()) return int(i);
    return 0;
}

ZEM_SHOT_SCREEN(QStringLiteral("main/compact-keyboard"),
                QStringLiteral("compact panel: Ionian in C, two octaves from position 4, two keys held"),
                QSize(1024, 768), [](ShotContext& c) {
                    ui::V9MainViewController* main = showPanel(c, [](ScaleHost& scale) {
                        scale.setScaleType(kScaleIonian);
                        scale.setKey(0);
                        scale.setOctRange(2);
                        scale.setOctPosition(4);
                        scale.setChordMode(false);
                    });
                    V9ScaledKeyboardPad* pad = main->miniKbdViewController()->scaledKeyboardView();
                    const double t = c.now();
                    c.touches().together([&] {
                        c.touches().touch(1).down(keyCentre(pad, keyOf(pad, 60)), t);
                        c.touches().touch(2).down(keyCentre(pad, keyOf(pad, 67)), t);
                    });
                    c.host().layoutTree();
                });

ZEM_SHOT_SCREEN(QStringLiteral("main/compact-chromatic"),
                QStringLiteral("compact panel: Chromatic over four octaves"), QSize(1024, 768),
                [](ShotContext& c) {
                    showPanel(c, [](ScaleHost& scale) {
                        scale.setScaleType(kScaleChromatic);
                        scale.setScaleSteps(12);
                        scale.setKey(0);
                        scale.setOctRange(4);
                        scale.setOctPosition(4);
                        scale.setChordMode(false);
                    });
                });

ZEM_SHOT_SCREEN(QStringLiteral("main/compact-chord"),
                QStringLiteral("compact panel: the chord pad with a chord held"), QSize(1024, 768),
                [](ShotContext& c) {
                    ui::V9MainViewController* main = showPanel(c, [](ScaleHost& scale) {
                        scale.setScaleType(kScaleIonian);
                        scale.setKey(0);
                        scale.setOctRange(2);
                        scale.setOctPosition(4);
                        scale.setChordMode(true);
                    });
                    V9ScaledChordPad* pad = main->miniKbdViewController()->scaledChordKeyboardView();
                    c.touches().touch(1).down(keyCentre(pad, keyOf(pad, 64)), c.now());
                    c.host().layoutTree();
                });

void ionianOverTwoOctaves(ScaleHost& scale) {
    scale.setScaleType(kScaleIonian);
    scale.setKey(0);
    scale.setOctRange(2);
    scale.setOctPosition(4);
    scale.setChordMode(false);
}

void openChooser(ShotContext& c) {
    ui::V9MainViewController* main = showPanel(c, ionianOverTwoOctaves);
    main->scaleButtonPushed(main->miniKbdViewController()->scaleButton());
    c.advance(0.5);
    c.host().layoutTree();
}

ZEM_SHOT_SCREEN(QStringLiteral("main/scale-chooser"),
                QStringLiteral("the scale chooser over the compact panel"), QSize(1024, 768),
                [](ShotContext& c) { openChooser(c); });

ZEM_SHOT_SCREEN(QStringLiteral("main/scale-chooser-dark"),
                QStringLiteral("the scale chooser under a dark desktop palette"), QSize(1024, 768),
                [](ShotContext& c) {
                    QApplication::setPalette(darkPalette());
                    openChooser(c);
                });

ZEM_SHOT_SCREEN(QStringLiteral("main/scale-chooser-tray"),
                QStringLiteral("the scale chooser opened from the keyboard tray's X/Y face"),
                QSize(1024, 768), [](ShotContext& c) {
                    ui::V9MainViewController* main = showPanel(c, ionianOverTwoOctaves);
                    main->jumelPadButtonPushed();
                    c.advance(0.5);
                    c.host().layoutTree();
                    V9KeyboardViewController* tray = main->keyboardViewController();
                    tray->scaleButtonPushed(tray->scaleButton());
                    c.advance(0.5);
                    c.host().layoutTree();
                });

} // namespace
} // namespace zem::shot
