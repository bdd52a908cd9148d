// Where the host calls into the tone generator. Each call is made with the engine
// lock held by the caller.
#include "engine/host/CV9Host.h"

namespace zem {

void CV9Host::drainHostEvents() noexcept {
    DrainEventQueue();
}
void CV9Host::resetToneGenerator() noexcept {
    toneGenerator.resetAll();
}
void CV9Host::resetToneGeneratorChannels() noexcept {
    toneGenerator.resetAllChannels();
}
void CV9Host::killPartVoices(int part) noexcept {
    toneGenerator.killPartVoices(part);
}
void CV9Host::resetMidiChannel(int channel) noexcept {
    toneGenerator.resetChannel(channel);
}

// After a mode change: the pitch, VDF and VDA MGs of tracks 0-7 from the mode's edit
// programs, the owner's tempo asked anew for each re-timing.
void CV9Host::retimeTempoSyncedMgs() {
    for (int part = 0; part < kTrackCount; ++part) {
        updatePitchMgSyncRate(part, false, programEditTempo());
        updateVdfMgSyncRate(part, false, programEditTempo());
        updateVdaMgSyncRate(part, false, programEditTempo());
    }
}

// After a tempo change: tracks 0-7 from their playing copies while a browser type is
// selected (an audition may be playing in place of the edit), from the edit programs
// otherwise; the preview part 8 only while a browser type is selected.
void CV9Host::retimeTempoSyncedMgs(float bpm) {
    const bool browsing = browserTypeSelected();
    const int parts = browsing ? kPlayingTrackCount : kTrackCount;
    for (int part = 0; part < parts; ++part) {
        updatePitchMgSyncRate(part, browsing, bpm);
        updateVdfMgSyncRate(part, browsing, bpm);
        updateVdaMgSyncRate(part, browsing, bpm);
    }
}

uint32_t CV9Host::renderToneGenerator(int32_t frames) noexcept {
    toneGenerator.renderBlock(partBuffers.data(), frames);
    return toneGenerator.activityWord();
}

void CV9Host::setSoundSet(const SoundSet& set) {
    std::lock_guard<EngineMutex> lock(engineLock);
    toneGenerator.setSoundSet(set);
    toneGenerator.initVoiceSlots();
}

int CV9Host::getSoundingVoiceCount() const {
    return toneGenerator.voiceCount();
}

void CV9Host::setEngineSampleRate(float rate) {
    std::lock_guard<EngineMutex> lock(engineLock);
    toneGenerator.setSampleRate(rate);
}

} // namespace zem
