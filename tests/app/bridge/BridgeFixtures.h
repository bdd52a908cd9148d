// Small fixtures of the bridge tests: a hand-moved clock, a plug-in object that logs
// what its host hands it, and a log of the host-event notifications.
#pragma once

#include "app/bridge/BridgeClock.h"
#include "app/bridge/HostEventNames.h"
#include "engine/plugin/CV9Vst.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zem::test {

struct FakeClock : BridgeClock {
    uint64_t ticks = 0;
    HostClockTimebase base{1, 1};
    uint64_t now() const noexcept override { return ticks; }
    HostClockTimebase timebase() const noexcept override { return base; }
};

// Logs "midi 90 3c 64 @12" per event block and "render 441" per render call. A block
// that is not one well-formed MIDI event, or a render that is not inputs null with two
// outputs, logs "bad ...". forward: also hand everything to the real plug-in object.
class RecordingVst : public CV9Vst {
public:
    explicit RecordingVst(std::vector<std::string>& log, bool forward = false)
        : CV9Vst(nullptr), log(log), forward(forward) {}

    int32_t processEvents(VstEvents* events) noexcept override {
        if (events == nullptr || events->numEvents != 1 || events->events[0]->type != kVstMidiType ||
            events->events[0]->byteSize != int32_t(sizeof(VstMidiEvent)) || events->events[0]->flags != 0) {
            log.push_back("bad events");
        } else {
            const auto* midi = static_cast<const VstMidiEvent*>(events->events[0]);
            char text[48];
            std::snprintf(text, sizeof text, "midi %02x %02x %02x @%d", uint8_t(midi->midiData[0]),
                          uint8_t(midi->midiData[1]), uint8_t(midi->midiData[2]), midi->deltaFrames);
            log.push_back(midi->noteLength == 0 ? text : "bad note length");
        }
        return forward ? CV9Vst::processEvents(events) : 1;
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept override {
        const bool wellFormed = inputs == nullptr && outputs != nullptr && outputs[0] && outputs[1];
        log.push_back(wellFormed ? "render " + std::to_string(frames) : "bad render");
        if (forward) CV9Vst::processReplacing(inputs, outputs, frames);
    }

private:
    std::vector<std::string>& log;
    bool forward;
};

// Every host-event name observed on one center, logged as "Name key=value ...".
class NotificationLog {
public:
    explicit NotificationLog(NotificationCenter& center) {
        for (std::string_view name : kNames) {
            tokens.push_back(center.addObserver(name, [this](const Notification& n) {
                std::string line = n.name;
                for (const auto& [key, value] : n.userInfo.entries())
                    line += " " + key + "=" + std::to_string(std::get<int>(value));
                if (n.object != nullptr) line += " object";
                lines.push_back(line);
            }));
        }
    }
    std::vector<std::string> lines;

private:
    static constexpr std::string_view kNames[] = {
        V9HostEventModeDidChange,
        V9HostEventSessionDidChange,
        V9HostEventModulationWheelDidChange,
        V9HostEventPitchbendWheelDidChange,
        V9HostEventCurrentCombinationNameDidChange,
        V9HostEventSyxImport,
        V9HostEventTrackOnOffDidChange,
        V9HostEventTrackParameterDidChange,
        V9HostEventProgramParameterDidChange,
        V9HostEventMasterEffectRoutingParameterDidChange,
        V9HostEventMasterEffectParameterDidChanges,
        V9HostEventInsertEffectRoutingParameterDidChange,
        V9HostEventInsertEffectParameterDidChange,
        V9HostEventProgramNameDidChange,
        V9HostEventCurrentTrackNumberDidChange,
        V9HostEventMultisoundNameDidChange,
        V9HostEventCombinationDidChange,
        V9HostEventProgramDidChange,
        V9HostEventOmniModeDidChange,
    };
    std::vector<ObserverToken> tokens;
};

} // namespace zem::test
