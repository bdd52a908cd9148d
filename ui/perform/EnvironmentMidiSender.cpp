#include "ui/perform/EnvironmentMidiSender.h"

#include "app/bridge/AppEnvironment.h"
#include "platform/clock/HostClock.h"

namespace zem {

uint64_t EnvironmentMidiSender::hostTime() const {
    return HostClock::now();
}

void EnvironmentMidiSender::queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    environment.queueMidi(hostTime, bytes);
}

} // namespace zem
