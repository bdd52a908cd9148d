// The application's MIDI sender: stamps messages with the layer clock's present time in
// host-clock ticks and hands them to AppEnvironment::queueMidi, which adds the MIDI
// latency. main thread.
#pragma once

#include "ui/perform/MidiSender.h"

namespace zem {

class AppEnvironment;

class EnvironmentMidiSender : public MidiSender {
public:
    explicit EnvironmentMidiSender(AppEnvironment& environment) : environment(environment) {}

    uint64_t hostTime() const override;
    void queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes) override;

private:
    AppEnvironment& environment; // not owned; lives until the process ends
};

} // namespace zem
