// The control-rate step of the tone generator, every 660 samples per voice: envelopes and
// MGs advance; pitch and step, cutoff and resonance, amplitude and pan get new targets
// with their per-sample ramps; a finished one-shot is retired and a finished voice falls
// silent. The arithmetic is the integer fixed point of the voice; ramps are float.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/InterpolationFilterSet.h"
#include "engine/tonegen/ToneGeneratorProgram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zem {
namespace {

constexpr int kRetirePeriods = 142; // control periods a resonant one-shot rings after its end
constexpr float kPanRampSamples = 128.0f;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kLongestRamp = 660.0f;           // samples: a ramp without change of its source
constexpr float kRampShortening = 532.0f;        // the largest changes ramp over 660 - 532 = 128 samples
constexpr float kAmplitudeUnit = 1.0f / 8192.0f; // amplitude level 8192 = 1.0
constexpr float kInstantRise = 0.125f;           // per sample, after a segment shorter than one period
constexpr float kInstantFall = -0.00390625f;
constexpr float kFeedbackScale = 3.9f;   // feedback amount at resonance 99
constexpr int32_t kPitchLimit = 1 << 24; // 1/128 semitone; far beyond any table, keeps sums in int32

inline int s8(const uint8_t* bytes, size_t i) noexcept {
    return readSigned8(bytes[i]);
}
inline int64_t amount127(int64_t x) noexcept {
    return (x * 329) >> 8;
}

// Ramp length in samples for a change of size x, where x = 1 or more takes the shortest.
inline float rampLength(float x) noexcept {
    return kLongestRamp - kRampShortening * std::min(x, 1.0f);
}

} // namespace

void ToneGenerator::updateControlRate() noexcept {
    // The work of one voice changes no other voice's sounding bit, so the mask taken first holds.
    for (uint64_t m = soundingVoices(); m != 0; m &= m - 1) {
        const int v = std::countr_zero(m);
        VoiceState& s = voices_[v];
        if (s.controlCountdown-- > 1) continue;
        s.controlCountdown = kControlPeriod;
        const VoiceControllers c = voiceControllers(s);
        advanceEnvelopes(v);
        advanceModulation(v, c);
        if (s.running) updateVoiceTargets(v, c);
        const VoiceBlock& b = blockOf(v);
        if (s.vdaEgFinished() && b.amplitudeCurrent[v % kVoiceLaneCount] < kSilentAmplitude)
            silenceVoice(v);
        else
            updatePan(v);
    }
}

// Pitch, cutoff and amplitude targets of a running voice, then the end of a one-shot:
// retired at once without resonance, after 142 periods of ringing with it.
void ToneGenerator::updateVoiceTargets(int voice, const VoiceControllers& c) noexcept {
    VoiceState& s = voices_[voice];
    updatePitch(voice, c);
    updateCutoff(voice, c, false);
    updateAmplitude(voice, c, false);
    const VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    if (s.program == nullptr || isMonoProgram(*s.program) || b.sampleEnded[l] == 0) return;
    if (b.feedback[l] == 0.0f || ++s.retireCounter >= kRetirePeriods) retireVoice(voice);
}

// Pitch in 1/128 semitone from zone, detunes, pitch MG, pressure, bend and pitch EG; then
// the playback step and the interpolation filter set that suits it.
void ToneGenerator::updatePitch(int voice, const VoiceControllers& c) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock == nullptr || s.program == nullptr || s.track == nullptr) return;
    const uint8_t* osc = s.oscillatorBlock;
    const uint8_t* pb = s.program->bytes();
    int64_t pitch = s.zonePitch;
    pitch += VoiceControlTables::detune(readSigned8(s.track->bytes[TrackRecord::kDetune])) >> 1;
    if (s.oscillator == 1) pitch += VoiceControlTables::detune(s8(pb, kOsc2Detune)) >> 1;
    pitch += ((int64_t(s.pitchMg.output) * s.pitchMg.depth >> 7) * 12387) >> 16;
    pitch += int64_t(c.pressure) * s8(pb, kPressureToPitch);
    pitch += (int64_t(c.bend) * c.bendRange) >> 6;
    const int64_t egDepth =
        (int64_t(s.velocity) - 64) * amount127(s8(osc, OscillatorBlock::kVelocityToPitchEg)) + 8130;
    pitch += ((egDepth * s.envelopes.pitch.level >> 16) * 24576) >> 16;
    s.pitch = int32_t(std::clamp<int64_t>(pitch, -kPitchLimit, kPitchLimit));

    const int masterTune = global_ != nullptr ? readLe16(global_->bytes + GlobalRecord::kMasterTune)
                                              : VoiceControlTables::kMasterTuneUnity;
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.step[l] = float(controlTables_->step(s.pitch, masterTune));
    s.filterSet = interpolationFilterSetForStep(b.step[l]);
    b.interpolationFilter[l] = &interpolationFilterSet(s.filterSet);
}

// Cutoff index 0..8191 from note, zone offset, keyboard tracking, cutoff byte, VDF MG,
// pressure, bend and VDF EG; then pole and resonance targets. At voice start the
// coefficients are set at once and the filter cleared; afterwards each ramps from the
// previous target over 660 samples, down to 128 for a jump of 2,048 index steps or more.
void ToneGenerator::updateCutoff(int voice, const VoiceControllers& c, bool atStart) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock == nullptr || s.program == nullptr) return;
    const uint8_t* osc = s.oscillatorBlock;
    const uint8_t* pb = s.program->bytes();
    int64_t h = std::max<int64_t>(int64_t(s.note) * 64 - 1536, 0) + int64_t(s.cutoffOffset) * 82 +
                (int64_t(s.key) - osc[OscillatorBlock::kCutoffCentreKey]) *
                    amount127(s8(osc, OscillatorBlock::kKeyboardToCutoff));
    h = std::clamp<int64_t>(h, -8192, 8191);
    h = std::clamp<int64_t>(h + ((int64_t(osc[OscillatorBlock::kCutoff]) * 21183) >> 8), 0, 8191);
    const int sens = s8(osc, OscillatorBlock::kVelocityToVdfEg);
    const int64_t velocity = sens < 0 ? 2 * int64_t(s.velocity) : 2 * int64_t(s.velocity) - 254;
    const int64_t e =
        ((velocity * amount127(sens) + 32766) * osc[OscillatorBlock::kVdfEgIntensity] * 330) >> 16;
    const int64_t bendTerm = ((int64_t(s8(pb, kBendToCutoff)) * c.bend) << 8) >> 14;
    const int64_t controllers = ((int64_t(c.pressure) * s8(pb, kPressureToCutoff) + bendTerm) * 21056) >> 16;
    const int64_t mg = (int64_t(s.vdfMg.output) * s.vdfMg.depth) >> 7;
    const int index = int(std::clamp<int64_t>(mg + controllers + h + ((e * s.envelopes.vdf.level) >> 16), 0,
                                              VoiceControlTables::kCutoffIndexCount - 1));

    const uint8_t resonance = osc[OscillatorBlock::kResonance];
    const bool classic = (resonance & OscillatorBlock::kClassicFilterBit) != 0;
    const VoiceControlTables& t = *controlTables_;
    const float pole = classic ? t.classicCutoffPole(index) : t.cutoffPole(index);
    const float feedbackDelay = classic ? 0.0f : -t.resonanceCoefficient(index);
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    if (atStart) {
        b.cutoffCurrent[l] = b.cutoffTarget[l] = pole;
        b.resonanceCurrent[l] = b.resonanceTarget[l] = feedbackDelay;
        b.cutoffStep[l] = b.resonanceStep[l] = 0.0f;
        b.s1[l] = b.s2[l] = b.s3[l] = b.s4[l] = b.f[l] = 0.0f;
    } else {
        const float length = rampLength(4.0f * float(std::abs(index - s.cutoffIndex)) / 8191.0f);
        b.cutoffCurrent[l] = b.cutoffTarget[l];
        b.cutoffStep[l] = (pole - b.cutoffTarget[l]) / length;
        b.cutoffTarget[l] = pole;
        if (classic) {
            b.resonanceCurrent[l] = b.resonanceTarget[l] = b.resonanceStep[l] = 0.0f;
        } else {
            b.resonanceCurrent[l] = b.resonanceTarget[l];
            b.resonanceStep[l] = (feedbackDelay - b.resonanceTarget[l]) / length;
            b.resonanceTarget[l] = feedbackDelay;
        }
    }
    b.feedback[l] =
        classic ? 0.0f
                : VoiceControlTables::resonanceAmount(std::clamp(resonance + s.resonanceOffset, 0, 99)) *
                      kFeedbackScale;
    s.cutoffIndex = index;
}

// Amplitude level a before the VDA EG: oscillator level under the zone's level factor,
// keyboard offset, pressure and VDA MG; then velocity, volume, expression and track level.
int32_t ToneGenerator::amplitudeLevel(const VoiceState& s, const VoiceControllers& c) const noexcept {
    const uint8_t* osc = s.oscillatorBlock;
    const uint8_t* pb = s.program->bytes();
    int64_t a = std::min<int64_t>(8191, (int64_t(s.levelFactor) * osc[OscillatorBlock::kLevel] * 165) >> 16);
    a += s.keyboardLevelOffset;
    a += (int64_t(c.pressure) * 42112 * s8(pb, kPressureToAmplitude)) >> 16;
    a += (int64_t(s.vdaMg.output) * s.vdaMg.depth) >> 7;
    a = (int64_t(s.velocityFactor) * std::clamp<int64_t>(a, 0, 8191) * 8) >> 16;
    const int64_t trackLevel = (int64_t(s.track->bytes[TrackRecord::kLevel]) * 167132) >> 8;
    int64_t level = trackLevel;
    if (c.respondsToControllers) {
        const double expression = double(c.expression) / 127.0;
        const double volume = double(c.volume) / 127.0;
        level = int64_t(expression * expression * volume * volume * double(trackLevel));
    }
    return int32_t((a * level) >> 16);
}

// Amplitude target from the level and the VDA EG. The ramp runs over 660 samples, down to
// 128 for a change of a quarter or more; after an EG segment shorter than one period (and
// no change of the level) it moves at a fixed rate instead.
void ToneGenerator::updateAmplitude(int voice, const VoiceControllers& c, bool atStart) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock == nullptr || s.program == nullptr || s.track == nullptr) return;
    const int32_t a = amplitudeLevel(s, c);
    const float target = float((int64_t(a) * s.envelopes.vda.level) >> 16) * kAmplitudeUnit;
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    if (atStart) {
        b.amplitudeCurrent[l] = b.amplitudeTarget[l] = target;
        b.amplitudeStep[l] = 0.0f;
    } else {
        const float current = b.amplitudeCurrent[l];
        float step = 0.0f;
        if (target != current) {
            if (s.envelopes.vda.instantBefore && a == s.lastLevel) {
                step = target > current ? kInstantRise : kInstantFall;
                s.envelopes.vda.instantBefore = false;
            } else {
                step = (target - current) / rampLength(4.0f * std::fabs(target - current));
            }
        }
        b.amplitudeTarget[l] = target;
        b.amplitudeStep[l] = step;
    }
    s.lastLevel = a;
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

// ---- Envelopes and MGs ------------------------------------------------------------------

void ToneGenerator::advanceEnvelopes(int voice) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock == nullptr) return;
    s.envelopes.advancePitch(s.oscillatorBlock, s.velocity);
    s.envelopes.advanceVdf(s.oscillatorBlock, s.key, s.velocity);
    const bool mono = s.program != nullptr && isMonoProgram(*s.program);
    if (s.envelopes.advanceVda(s.oscillatorBlock, s.key, s.velocity, s.decayFactor, mono) ==
        VdaEgOutcome::kRetire)
        retireVoice(voice);
}

// Pitch MG on the modulation wheel, VDF MG on breath, VDA MG on CC92; each with the
// part's tempo-synchronised step when its sync switch is on.
void ToneGenerator::advanceModulation(int voice, const VoiceControllers& c) noexcept {
    VoiceState& s = voices_[voice];
    if (s.program == nullptr) return;
    const uint8_t* pb = s.program->bytes();
    const int part = clampPart(s.part);
    s.pitchMg.advance(MgSettings::fromProgram(pb, MgKind::kPitch), MgKind::kPitch, s.oscillator, c.modulation,
                      c.pressure, pitchMgSync_[part]);
    s.vdfMg.advance(MgSettings::fromProgram(pb, MgKind::kVdf), MgKind::kVdf, s.oscillator, c.breath,
                    c.pressure, vdfMgSync_[part]);
    s.vdaMg.advance(MgSettings::fromProgram(pb, MgKind::kVda), MgKind::kVda, s.oscillator, c.effect,
                    c.pressure, vdaMgSync_[part]);
}

void ToneGenerator::releaseEnvelopes(int voice) noexcept {
    VoiceState& s = voices_[voice];
    if (s.oscillatorBlock != nullptr) s.envelopes.release(s.oscillatorBlock, s.key, s.velocity);
}

void ToneGenerator::fadeEnvelopes(int voice) noexcept {
    voices_[voice].envelopes.fadeOut();
}

} // namespace zem
