// Where the host calls into the tone generator. Each call is made with the engine
// lock held by the caller.
#include "engine/host/CV9Host.h"

namespace zem {

void CV9Host::drainHostEvents() noexcept { DrainEventQueue(); }
void CV9Host::resetToneGenerator() noexcept { toneGenerator.resetAll(); }
void CV9Host::resetToneGeneratorChannels() noexcept { toneGenerator.resetAllChannels(); }
void CV9Host::killPartVoices(int part) noexcept { toneGenerator.killPartVoices(part); }
void CV9Host::resetMidiChannel(int channel) noexcept { toneGenerator.resetChannel(channel); }
void CV9Host::retimeTempoSyncedMgs() {}

uint32_t CV9Host::renderToneGenerator(int32_t frames) noexcept {
    toneGenerator.renderBlock(partBuffers.data(), frames);
    return toneGenerator.activityWord();
}

int CV9Host::getSoundingVoiceCount() const { return toneGenerator.voiceCount(); }

void CV9Host::setEngineSampleRate(float rate) {
    std::lock_guard<std::recursive_mutex> lock(engineLock);
    toneGenerator.setSampleRate(rate);
}

} // namespace zem
