// editors/global-equal: the global page in mode 3 on equal temperament (the micro-tune
// row dimmed), with channel 10, bend on at range 7, the program-change filter lit,
// master tune 442.00 and transpose -3; editors/global-user: the same on "User 3" with a
// few notes detuned and root key D. A real engine on no audio device.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/GlobalParameters.h"
#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorGlobalViewController.h"

namespace zem::shot {
namespace {

void showGlobalPage(ShotContext& c, bool userScale) {
    showEditorPage(c, new ui::V9EditorGlobalViewController, kHostModeGlobal, 0, [userScale](CV9Host& host) {
        host.setGlobalParameter(kGlobalMidiChannel, 9, 0, 0, nullptr);
        if (host.getGlobalParameter(kGlobalPitchBend, 0, 0) != 1)
            host.setGlobalParameter(kGlobalPitchBend, 0, 1, 0, nullptr);
        host.setGlobalParameter(kGlobalBendRange, 0, 7, 0, nullptr);
        if (host.getGlobalParameter(kGlobalProgramChangeReceive, 0, 0) == 1)
            host.setGlobalParameter(kGlobalProgramChangeReceive, 0, 0, 0, nullptr);
        host.setGlobalParameter(kGlobalMasterTune, 0, 44200, 0, nullptr);
        host.setGlobalParameter(kGlobalTranspose, 0, -3, 0, nullptr);
        if (!userScale) return;
        host.setGlobalParameter(kGlobalScaleType, 6, 0, 0, nullptr); // "User 3"
        const int cents[ui::V9EditorGlobalViewController::kNoteCount] = {0, -12, 4,   0, -14, 2,
                                                                         0, 0,   -10, 0, 18,  -99};
        for (int note = 0; note < ui::V9EditorGlobalViewController::kNoteCount; ++note)
            host.setGlobalParameter(kGlobalScaleOffset, note, cents[note], 0, nullptr);
        host.setGlobalParameter(kGlobalRootKey, 2, 0, 0, nullptr);
    });
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/global-equal"),
                QStringLiteral("global page, equal temperament (micro tuning dimmed)"), QSize(938, 542),
                [](ShotContext& c) { showGlobalPage(c, false); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/global-user"),
                QStringLiteral("global page, User 3 with a few notes detuned"), QSize(938, 542),
                [](ShotContext& c) { showGlobalPage(c, true); });

} // namespace
} // namespace zem::shot
