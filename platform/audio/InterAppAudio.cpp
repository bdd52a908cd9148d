/*
 * Keeps descriptions and one port pointer in memory without contacting any system service.
 */
#include "platform/audio/InterAppAudio.h"

namespace zem {

bool InterAppAudioPublisher::publish(const AudioComponentDescription& description) {
    descriptions.push_back(description);
    return true;
}

bool InterAppAudioPublisher::readConnected(uint32_t& value) const {
    value = 0;
    return true;
}

void AudioRoutingController::removePort(const AudioSenderPort* port) {
    // Removing a port that addPort has since replaced changes nothing.
    if (sender == port) {
        sender = nullptr;
    }
}

} // namespace zem
