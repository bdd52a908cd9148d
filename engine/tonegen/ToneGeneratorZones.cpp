// Zone set-up of a starting voice: the drum key a drum note plays, the sample stretch,
// pan and output pair of the voice, or its silent state when there is nothing to play.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/tonegen/ToneGeneratorProgram.h"

#include <algorithm>
#include <cmath>

namespace zem {
namespace {

constexpr uint32_t kReadGuard = 8; // samples after the end that the 8-tap read touches
constexpr float kHalfPi = 1.57079632679f;

} // namespace

void ToneGenerator::setVoiceOutputs(int voice, int part, bool secondPair) noexcept {
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.outLeft[l] = &accumulators_[(secondPair ? kSecondLeftBase : kFirstLeftBase) + part];
    b.outRight[l] = &accumulators_[(secondPair ? kSecondRightBase : kFirstRightBase) + part];
    voices_[voice].secondPair = secondPair ? 1 : 0;
}

void ToneGenerator::setVoicePan(int voice, int panByte, int panController) noexcept {
    VoiceState& s = voices_[voice];
    s.panPosition = float((panByte & 0x7F) - 50) * 0.02f;
    const float c = panController > 1 ? float(panController - 1) / 63.0f : 0.0f;
    const float angle = std::clamp(0.5f * (s.panPosition + c), 0.0f, 1.0f) * kHalfPi;
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.panLeftCurrent[l] = b.panLeftTarget[l] = std::cos(angle);
    b.panRightCurrent[l] = b.panRightTarget[l] = std::sin(angle);
    b.panLeftStep[l] = b.panRightStep[l] = 0.0f;
}

void ToneGenerator::markVoiceSounding(int voice) noexcept {
    VoiceState& s = voices_[voice];
    s.running = true;
    s.retireCounter = 0;
    s.controlCountdown = 0; // first control update at the next sample
    blockOf(voice).activeMask |= 1 << (voice % kVoiceLaneCount);
    activity_ |= 1u << (2 * s.part + s.secondPair);
}

void ToneGenerator::setVoiceSilent(int voice) noexcept {
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.position[l] = b.loopStart[l] = b.loopEnd[l] = 0;
    b.fraction[l] = 0.0f;
    b.loopOn[l] = 0;
    b.sampleEnded[l] = -1;
    b.panLeftCurrent[l] = b.panLeftTarget[l] = b.panLeftStep[l] = 0.0f;
    b.panRightCurrent[l] = b.panRightTarget[l] = b.panRightStep[l] = 0.0f;
    setVoiceOutputs(voice, voices_[voice].part, false);
    VoiceState& s = voices_[voice];
    s.running = false;
    s.controlCountdown = kControlPeriod;
    b.activeMask &= ~(1 << l);
}

// Without sound tables a voice loops the whole wave buffer from its first sample.
static bool setUpWholeBuffer(VoiceBlock& b, int l, uint32_t waveLength) noexcept {
    if (b.waveData[l] == nullptr || waveLength < 2 * kReadGuard) return false;
    b.position[l] = 0;
    b.fraction[l] = 0.0f;
    b.loopStart[l] = 0;
    b.loopEnd[l] = waveLength - kReadGuard;
    b.loopOn[l] = 1;
    b.sampleEnded[l] = 0;
    return true;
}

void ToneGenerator::findMultisoundZone(int voice, int /*source*/, int /*multisound*/, int /*note*/,
                                       int /*fineTune*/, int /*octaveShift*/, int panController) noexcept {
    const int part = voices_[voice].part;
    if (!setUpWholeBuffer(blockOf(voice), voice % kVoiceLaneCount, waveLength_)) {
        setVoiceSilent(voice);
        return;
    }
    setVoicePan(voice, track(part).bytes[TrackRecord::kPan], panController);
    setVoiceOutputs(voice, part, false);
    markVoiceSounding(voice);
}

void ToneGenerator::findDrumSoundZone(int voice, int note, int /*fineTune*/, int panController) noexcept {
    const int part = voices_[voice].part;
    const ProgramRecord& prog = program(part);
    const int key = findDrumKey(prog, note);
    if (key < 0 || !setUpWholeBuffer(blockOf(voice), voice % kVoiceLaneCount, waveLength_)) {
        setVoiceSilent(voice);
        return;
    }
    const DrumKeyRecord& rec = prog.drumKit.keys[key];
    setVoicePan(voice, rec.bytes[DrumKeyRecord::kPan], panController);
    setVoiceOutputs(voice, part, rec.bytes[DrumKeyRecord::kBus] != 0);
    markVoiceSounding(voice);
}

} // namespace zem
