// editors/midi: the MIDI page with different channels, zones, filters, detune and
// transpose per track; editors/midi-channel: the same page with the channel chooser
// opened from track 3's channel button. A real engine on no audio device.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "platform/ui/Button.h"
#include "ui/editors/V9EditorMidiViewController.h"

namespace zem::shot {
namespace {

void prepareTracks(CV9Host& host) {
    struct Row {
        int channel, keyBottom, keyTop, velocityBottom, velocityTop, detune, transpose;
        bool filterProgramChange, filterControlChange, filterAftertouch, filterDamper;
    };
    const Row rows[8] = {
        {0, 0, 127, 1, 127, 0, 0, false, false, false, false},
        {1, 36, 59, 1, 127, -12, 12, true, false, false, false},
        {2, 60, 96, 1, 80, 7, -5, false, true, false, false},
        {9, 0, 127, 81, 127, 0, 0, false, false, true, true},
        {4, 24, 48, 40, 100, 50, -24, true, true, true, true},
        {5, 72, 108, 1, 127, -50, 24, false, false, false, true},
        {15, 48, 72, 64, 64, 3, 0, true, false, true, false},
        {7, 0, 35, 1, 127, 0, -12, false, true, false, false},
    };
    for (int t = 0; t < 8; ++t) {
        const Row& r = rows[t];
        host.setTrackParameter(t, 11, r.channel, 0, 0);
        // Bottom first after a full-range top keeps every zone ordered on the way.
        host.setTrackParameter(t, 7, 0, 127, 0);
        host.setTrackParameter(t, 8, 0, r.keyBottom, 0);
        host.setTrackParameter(t, 7, 0, r.keyTop, 0);
        host.setTrackParameter(t, 9, 0, 127, 0);
        host.setTrackParameter(t, 10, 0, r.velocityBottom, 0);
        host.setTrackParameter(t, 9, 0, r.velocityTop, 0);
        host.setTrackParameter(t, 17, 0, r.detune, 0);
        host.setTrackParameter(t, 16, 0, r.transpose, 0);
        // Each write inverts the filter bit; a fresh track receives everything.
        const std::pair<int, bool> filters[] = {{12, r.filterProgramChange},
                                                {14, r.filterControlChange},
                                                {13, r.filterAftertouch},
                                                {15, r.filterDamper}};
        for (auto [id, filtered] : filters)
            if (filtered != (host.getTrackParameter(t, id, 0, 0) == 0))
                host.setTrackParameter(t, id, 0, 0, 0);
    }
}

ui::V9EditorMidiViewController* showMidiPage(ShotContext& c) {
    auto* page = new ui::V9EditorMidiViewController;
    showEditorPage(c, page, kHostModeCombination, 1, prepareTracks);
    return page;
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/midi"),
                QStringLiteral("MIDI page, different channels, zones and filters per track"), QSize(938, 542),
                [](ShotContext& c) { showMidiPage(c); });

ZEM_SHOT_SCREEN(QStringLiteral("editors/midi-channel"),
                QStringLiteral("MIDI page with the channel chooser open for track 3"), QSize(938, 542),
                [](ShotContext& c) {
                    ui::V9EditorMidiViewController* page = showMidiPage(c);
                    page->channelButtonPushed(page->chButtons[3]);
                    c.advance(0.5);
                });

} // namespace
} // namespace zem::shot
