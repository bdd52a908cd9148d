// editors/easy-single, editors/easy-double (VDF 2 selected), editors/easy-drums and
// editors/easy-track-off: the easy page at its content size on a real engine with no
// audio device, the current track's program set to each oscillator mode with a few
// filter, envelope and insert-effect values.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorEasyViewController.h"

namespace zem::shot {
namespace {

// The four looks share all their filter, envelope and effect values; a shape changes just the
// oscillator mode, the selected layer or the track switch.
enum class Shape { Single, Double, Drums, TrackOff };

void showEasyPage(ShotContext& c, Shape shape) {
    // The callback runs before the page is given its environment, so the first updateUI already
    // sees these writes.
    showEditorPage(c, new ui::V9EditorEasyViewController, kHostModeCombination, 1, [shape](CV9Host& host) {
        const int track = host.getCurrentTrack();
        // Double gives 1 and Drums 2; Single and TrackOff both fall through to 0, so those two
        // differ only by the track switch below.
        const int mode = shape == Shape::Double ? 1 : shape == Shape::Drums ? 2 : 0;
        // The mode travels in the third argument, while the set helper below puts its value in the
        // fourth, so this write cannot go through it.
        host.setProgramParameter(track, 0, mode, 0, 0);
        auto set = [&](int id, int value) { host.setProgramParameter(track, id, 0, value, 0); };
        set(77, 62), set(78, 1), set(79, 70);    // VDF 1: cutoff, resonance on, resonance
        set(102, 40), set(103, 0), set(104, 55); // VDF 2: resonance off
        set(82, 60), set(107, 35);
        const int vdf1Eg[] = {10, 80, 30, 40, 50, 20, 25, -10}; // ids 86-93
        const int vdf2Eg[] = {40, -60, 20, 30, 60, -20, 50, 0}; // ids 111-118
        // The comma makes both writes one loop body: i = 3 puts 40 in id 89 and 30 in id 114.
        for (int i = 0; i < 8; ++i) set(86 + i, vdf1Eg[i]), set(111 + i, vdf2Eg[i]);
        const int vda1Eg[] = {5, 99, 35, 70, 60, 55, 40};  // ids 133-139
        const int vda2Eg[] = {30, 80, 50, 40, 70, 20, 60}; // ids 154-160
        // These arrays hold seven entries, one fewer than the filter ones, so a bound of 8 would
        // read past their ends.
        for (int i = 0; i < 7; ++i) set(133 + i, vda1Eg[i]), set(154 + i, vda2Eg[i]);
        set(127, 90), set(148, 45);
        host.setInsertEffectRoutingParameter(track, 0, 0, 3, 0);
        host.setInsertEffectRoutingParameter(track, 1, 0, 15, 0);
        host.setInsertEffectRoutingParameter(track, 9, 0, 1, 0);
        host.setInsertEffectRoutingParameter(track, 2, 0, 70, 0);
        host.setInsertEffectRoutingParameter(track, 4, 0, 25, 0);
        // Only the selection changes here; the second filter and envelope got their values above
        // in every shape.
        if (shape == Shape::Double) {
            host.setVdfSelect(track, 1);
            host.setVdaSelect(track, 1);
            host.setVda2EgPoint(track, 2);
        }
        host.setVdf1EgPoint(track, 1);
        // An argument of 1 switches the track off.
        if (shape == Shape::TrackOff) host.setTrackOnOff(track, 1, 0);
    });
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/easy-single"), QStringLiteral("easy page, SINGLE oscillator mode"),
                QSize(938, 542), [](ShotContext& c) { showEasyPage(c, Shape::Single); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/easy-double"),
                QStringLiteral("easy page, DOUBLE oscillator mode with VDF 2 and VDA EG 2 selected"),
                QSize(938, 542), [](ShotContext& c) { showEasyPage(c, Shape::Double); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/easy-drums"), QStringLiteral("easy page, DRUMS oscillator mode"),
                QSize(938, 542), [](ShotContext& c) { showEasyPage(c, Shape::Drums); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/easy-track-off"),
                QStringLiteral("easy page, current track switched off"), QSize(938, 542),
                [](ShotContext& c) { showEasyPage(c, Shape::TrackOff); });

} // namespace
} // namespace zem::shot
