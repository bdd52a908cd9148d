// Voice start and the control-rate step of the tone generator: what a voice takes
// from its part when its pending start falls due, and the update every 660 samples
// that advances its envelopes, follows its targets, retires it or lets it fall silent.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/InterpolationFilterSet.h"
#include "engine/tonegen/ToneGeneratorProgram.h"

#include <algorithm>
#include <cmath>

namespace zem {
namespace {

constexpr int kRetirePeriods = 142; // control periods a resonant one-shot rings after its end
constexpr float kPanRampSamples = 128.0f;
constexpr float kHalfPi = 1.57079632679f;

// Amplitude 0..1 of a voice from its VDA EG level.
inline float vdaAmplitude(const VoiceState& s) noexcept {
    return std::clamp(float(s.envelopes.vda.level) / kVdaFullLevel, 0.0f, 1.0f);
}

// Floor of a / 128 for negative a as well.
inline int floorDiv128(int a) noexcept { return a >= 0 ? a / 128 : -((-a + 127) / 128); }

} // namespace

// Pitch-step, cutoff-pole and resonance tables for sampleRate_; built with the tuning
// and filter code, which reads them from startVoice and updateVoiceTargets.
void ToneGenerator::buildRateTables() noexcept {}

int ToneGenerator::panController(int part) const noexcept {
    if (!(track(part).bytes[TrackRecord::kReceive] & kTrackRespondsToControllers)) return 64;
    return channels_[partChannel(part)].pan;
}

void ToneGenerator::startVoice(VoiceNode& node) noexcept {
    if (!hasPlayData()) return;
    const int v = node.voice;
    const int part = clampPart(node.part);
    VoiceState& s = voices_[v];
    const ProgramRecord& prog = program(part);
    const uint8_t* pb = prog.bytes();
    s.part = part;
    s.oscillator = node.oscillator;
    s.partner = node.partner;
    s.key = node.key;
    s.velocity = node.velocity;
    s.track = &track(part);
    s.program = &prog;
    s.oscillatorBlock = pb + (node.oscillator == 1 ? kOsc2Block : kOsc1Block);

    // Scale offset u in 1/128 semitone; the note and the fine tune follow from it.
    const int u = 0;
    const int transposed = node.key + globalTranspose() + readSigned8(s.track->bytes[TrackRecord::kTranspose]);
    const int note = floorDiv128(u + 128 * transposed - 7680) + 60;
    const int fineTune = u & 127;
    const int pan = panController(part);
    if (oscillatorMode(prog) == kOscModeDrums) {
        s.note = note + 12 * readSigned8(pb[ProgramRecord::kOsc1Octave]);
        findDrumSoundZone(v, s.note, fineTune, pan);
    } else if (node.oscillator == 1) {
        s.note = note;
        const int shift = 12 * readSigned8(pb[ProgramRecord::kOsc2Octave]) + readSigned8(pb[kOsc2Interval]);
        findMultisoundZone(v, pb[ProgramRecord::kOsc2Source], pb[ProgramRecord::kOsc2Number], note, fineTune,
                           shift, pan);
    } else {
        s.note = note;
        findMultisoundZone(v, pb[ProgramRecord::kOsc1Source], pb[ProgramRecord::kOsc1Number], note, fineTune,
                           12 * readSigned8(pb[ProgramRecord::kOsc1Octave]), pan);
    }
    setUpEnvelopes(v);
    if (isVoiceSounding(v)) setUpVoiceSound(v);
}

// Level, cutoff and pitch at voice start: the voice plays its zone at the recorded
// pitch through the open filter, at the level of its VDA EG.
void ToneGenerator::setUpVoiceSound(int voice) noexcept {
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.step[l] = 1.0f;
    b.interpolationFilter[l] = &interpolationFilterSet(interpolationFilterSetForStep(1.0f));
    b.cutoffCurrent[l] = b.cutoffTarget[l] = b.cutoffStep[l] = 0.0f;
    b.resonanceCurrent[l] = b.resonanceTarget[l] = b.resonanceStep[l] = 0.0f;
    b.feedback[l] = 0.0f;
    b.s1[l] = b.s2[l] = b.s3[l] = b.s4[l] = b.f[l] = 0.0f;
    b.amplitudeCurrent[l] = b.amplitudeTarget[l] = vdaAmplitude(voices_[voice]);
    b.amplitudeStep[l] = 0.0f;
}

void ToneGenerator::updateControlRate() noexcept {
    for (int v = 0; v < kVoiceLimit; ++v) {
        if (!isVoiceSounding(v)) continue;
        VoiceState& s = voices_[v];
        if (s.controlCountdown-- > 1) continue;
        s.controlCountdown = kControlPeriod;
        advanceEnvelopes(v);
        if (s.running) updateVoiceTargets(v);
        const VoiceBlock& b = blockOf(v);
        if (s.vdaEgFinished() && b.amplitudeCurrent[v % kVoiceLaneCount] < kSilentAmplitude) silenceVoice(v);
        else updatePan(v);
    }
}

// Pitch, cutoff and amplitude targets of a running voice, then the end of a one-shot.
void ToneGenerator::updateVoiceTargets(int voice) noexcept {
    VoiceState& s = voices_[voice];
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.amplitudeTarget[l] = vdaAmplitude(s);
    b.amplitudeStep[l] = (b.amplitudeTarget[l] - b.amplitudeCurrent[l]) / float(kControlPeriod);
    if (s.program == nullptr || isMonoProgram(*s.program) || b.sampleEnded[l] == 0) return;
    if (b.feedback[l] == 0.0f || ++s.retireCounter >= kRetirePeriods) retireVoice(voice);
}

void ToneGenerator::updatePan(int voice) noexcept {
    const VoiceState& s = voices_[voice];
    float d = 1.0f;
    if (hasPlayData() && (track(s.part).bytes[TrackRecord::kReceive] & kTrackRespondsToControllers)) {
        const int cc = channels_[partChannel(s.part)].pan;
        d = cc == 0 ? 0.0f : float(cc - 1) / 63.0f;
    }
    const float angle = std::clamp(0.5f * (s.panPosition + d), 0.0f, 1.0f) * kHalfPi;
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.panLeftTarget[l] = std::cos(angle);
    b.panRightTarget[l] = std::sin(angle);
    b.panLeftStep[l] = (b.panLeftTarget[l] - b.panLeftCurrent[l]) / kPanRampSamples;
    b.panRightStep[l] = (b.panRightTarget[l] - b.panRightCurrent[l]) / kPanRampSamples;
}

void ToneGenerator::silenceVoice(int voice) noexcept {
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.sampleEnded[l] = -1;
    b.amplitudeCurrent[l] = b.amplitudeTarget[l] = b.amplitudeStep[l] = 0.0f;
    b.panLeftCurrent[l] = b.panLeftTarget[l] = b.panLeftStep[l] = 0.0f;
    b.panRightCurrent[l] = b.panRightTarget[l] = b.panRightStep[l] = 0.0f;
    b.activeMask &= ~(1 << l);
}

// ---- Envelopes ----------------------------------------------------------------------

void ToneGenerator::setUpEnvelopes(int voice) noexcept {
    VoiceState& s = voices_[voice];
    s.envelopes.start(s.oscillatorBlock, s.key, s.velocity);
}

void ToneGenerator::advanceEnvelopes(int voice) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock == nullptr) return;
    s.envelopes.advancePitch(s.oscillatorBlock, s.velocity);
    s.envelopes.advanceVdf(s.oscillatorBlock, s.key, s.velocity);
    const bool mono = s.program != nullptr && isMonoProgram(*s.program);
    if (s.envelopes.advanceVda(s.oscillatorBlock, s.key, s.velocity, s.decayFactor, mono) == VdaEgOutcome::kRetire)
        retireVoice(voice);
}

void ToneGenerator::releaseEnvelopes(int voice) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock != nullptr) s.envelopes.release(s.oscillatorBlock, s.key, s.velocity);
}

void ToneGenerator::fadeEnvelopes(int voice) noexcept { voices_[voice].envelopes.fadeOut(); }

} // namespace zem
