#include "ui/perform/EnvironmentMidiSender.h"

#include "app/bridge/AppEnvironment.h"
#include "platform/ui/LayerClock.h"

namespace zem {

// The layer clock follows the host clock in the application and is set by hand in tests
// and screenshots, so that every surface stamps its messages on one time line.
uint64_t EnvironmentMidiSender::hostTime() const {
    return ui::LayerClock::instance().nowTicks();
}

void EnvironmentMidiSender::queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    environment.queueMidi(hostTime, bytes);
}

} // namespace zem
