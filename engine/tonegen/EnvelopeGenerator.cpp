/*
 * Runs a voice's pitch, VDF and VDA envelopes as chains of segments, in which a 16-bit phase moves
 * the level between two end points. start() sets up the attacks; the advance functions step the
 * current segment and, once it ends, set up the next from the level reached; release() and
 * fadeOut() can cut in before that. Time bytes, scaled by velocity and for VDF and VDA also by
 * key, become an index of 0-255 that ToneTables turns into a phase step. The oscillator block, key
 * and velocity are not stored, so the caller passes them again on later calls.
 */
#include "engine/tonegen/EnvelopeGenerator.h"

#include "engine/tonegen/ToneTables.h"

#include <algorithm>

namespace zem {
namespace {

// OscillatorBlock bytes read here.
enum : int {
    kPitchStart = 0,
    kPitchAttackTime = 1,
    kPitchAttackLevel = 2,
    kPitchDecayTime = 3,
    kPitchReleaseTime = 4,
    kPitchReleaseLevel = 5,
    kPitchVelocityToTime = 6,
    kVdfCentreKey = 10,
    kVdfKbdTime = 13,
    kVdfVelTime = 14,
    kVdfAttackTime = 16,
    kVdfAttackLevel = 17,
    kVdfDecayTime = 18,
    kVdfBreakPoint = 19,
    kVdfSlopeTime = 20,
    kVdfSustain = 21,
    kVdfReleaseTime = 22,
    kVdfReleaseLevel = 23,
    kVdaCentreKey = 25,
    kVdaKbdTime = 28,
    kVdaVelTime = 29,
    kVdaAttackTime = 30,
    kVdaAttackLevel = 31,
    kVdaDecayTime = 32,
    kVdaBreakPoint = 33,
    kVdaSlopeTime = 34,
    kVdaSustain = 35,
    kVdaReleaseTime = 36,
    kVdfKbdSwitch = 37,
    kVdfVelSwitch = 38,
    kVdaKbdSwitch = 39,
    kVdaVelSwitch = 40,
};
// Bit numbers within the four switch bytes: bit n enables the modulation for that segment, and bit
// n + 4 gives its sign.
enum : int { kBitAttack = 0, kBitDecay = 1, kBitSlope = 2, kBitRelease = 3 };

constexpr int32_t kEgLevelScale = 330;
constexpr int32_t kRisingEnd = 65500; // a rising linear phase reaching this ends the segment
constexpr int32_t kPhaseFull = 65535;

// Pitch and VDF levels are signed bytes, so those envelopes can go below zero; VDA levels are read
// unsigned and capped at 99.
int s8(const uint8_t* osc, int byte) {
    return int(int8_t(osc[byte]));
}
// Time bytes are 0-99; a hostile record cannot push a product past its intermediate.
int timeByte(const uint8_t* osc, int byte) {
    return std::min<int>(osc[byte], 99);
}
// The product is formed in 64 bits before the shift; 99 gives 32767.
int32_t pitchLevel(int value) {
    return int32_t((int64_t(value) * 84732) >> 8);
}
int32_t egLevel(int value) {
    return int32_t(value) * kEgLevelScale;
}

// Starts a segment from the current level to `to`.
void startSegment(EnvelopeGenerator& eg, int32_t to, int32_t rate, bool exponentialFall) {
    // The base is the lower end of the segment and the range is never negative, so direction lies
    // only in how the phase moves: up from 0 or down from 65535. An equal level counts as a fall
    // with range 0, which holds the level for the segment's duration.
    EgSegment& s = eg.segment;
    s.rate = rate;
    s.rising = to > eg.level;
    s.exponential = !s.rising && exponentialFall;
    if (s.rising) {
        s.base = eg.level;
        s.range = to - eg.level;
        s.phase = 0;
    } else {
        s.base = to;
        s.range = eg.level - to;
        s.phase = kPhaseFull;
    }
    eg.target = to;
}

// A segment that jumps straight to its end: the level is there at once, and the segment
// ends at the next advance.
void startInstant(EnvelopeGenerator& eg, int32_t to) {
    // The level must be set first: startSegment then sees no distance to cover and makes the range
    // 0, so the level stays at the target whatever the phase.
    eg.level = to;
    startSegment(eg, to, kPhaseFull, false);
}

// Linear or exponential advance by one control period; true at the segment's end.
// vdaFall: the VDA EG's end test for exponential falls.
bool advanceSegment(EnvelopeGenerator& eg, bool vdaFall) {
    EgSegment& s = eg.segment;
    bool ended = false;
    if (s.rising) {
        s.phase += s.rate;
        if (s.phase >= kRisingEnd) {
            // At full phase level() falls just short of the target, because 65535 is divided by
            // 65536: a rise from 0 to 32670 ends at 32669. Falls end at phase 0, exactly on their
            // base.
            s.phase = kPhaseFull;
            ended = true;
        }
    } else if (!s.exponential) {
        s.phase -= s.rate;
        if (s.phase < 0) {
            s.phase = 0;
            ended = true;
        }
    } else {
        // The step is proportional to the remaining phase, so the fall slows as it nears its base.
        // The minimum of 1 keeps it moving once the product rounds down to 0.
        const int32_t step = std::max<int32_t>(1, int32_t((int64_t(s.phase) * s.rate) >> 16));
        const int32_t next = s.phase - step;
        if (vdaFall) {
            // A fall to a non-zero level stops above 254; a fall to 0 uses the phase up.
            ended = next < 0 || (s.base != 0 && next <= 254);
        } else {
            ended = next < 256;
        }
        s.phase = ended ? 0 : next;
    }
    // The level is updated on the ending period too, since the next segment starts from it.
    eg.level = s.level();
    return ended;
}

int32_t modulation(int amountByte, int distance, int32_t low, int32_t shift) {
    // An amount of 0-99 becomes 0-127. In both uses low << shift equals -16384, so the early
    // return is the lower clamp and the result stays within -16384..16383.
    const int32_t m = ((std::min<int>(amountByte, 99) * 329) >> 8) * distance;
    if (m < low) return -16384;
    return std::min<int32_t>(m << shift, 16383);
}

// Pitch EG attack and release time index from a time byte, scaled by velocity (byte 6).
int32_t pitchTimeIndex(const uint8_t* osc, int timeByteIndex, int velocity) {
    // A positive byte 6 lengthens times below velocity 64 and shortens them above: 99 at velocity
    // 0 gives 32571 + 32768 = 65339, nearly double. Bytes beyond 99 can take v below 0, which the
    // clamp turns into index 0.
    const int64_t v = ((int64_t(s8(osc, kPitchVelocityToTime)) * (velocity - 64) * -1316) >> 8) + 32768;
    return int32_t(std::clamp<int64_t>((v * timeByte(osc, timeByteIndex) * 330) >> 22, 0, 255));
}

int32_t vdfTimeIndex(const uint8_t* osc, int time, int bit, int key, int velocity) {
    const int64_t factor = egTimeFactor(osc, kVdfKbdTime, kVdfCentreKey, kVdfKbdSwitch, kVdfVelTime,
                                        kVdfVelSwitch, bit, key, velocity);
    // With the neutral factor 32768, time 99 gives index 255 and time 50 gives 128. The factor is
    // never negative, so only the upper end needs a limit.
    return int32_t(std::min<int64_t>(255, (int64_t(time) * factor * 330) >> 22));
}

// VDA segment time value t (units of 1/64 time index) before the index is taken.
int32_t vdaTimeValue(const uint8_t* osc, int time, int bit, int key, int velocity) {
    const int64_t factor = egTimeFactor(osc, kVdaKbdTime, kVdaCentreKey, kVdaKbdSwitch, kVdaVelTime,
                                        kVdaVelSwitch, bit, key, velocity);
    // Keeping 6 fraction bits lets the decay factor be applied before rounding to an index. Time
    // 99 at the neutral factor gives 16335, and 16335 >> 6 = 255.
    return int32_t((factor * (int64_t(time) * 330)) >> 16);
}

int32_t indexFromTimeValue(int32_t t) {
    return std::clamp(t >> 6, 0, 255);
}

// Rising table when rising, falling table when falling.
int32_t rateFor(const EnvelopeGenerator& eg, int32_t to, int32_t index) {
    // This must be called before the level changes, so that its test agrees with the direction
    // startSegment picks.
    return to > eg.level ? ToneTables::risingRate(index) : ToneTables::fallingRate(index);
}

// Sets up a VDA decay or slope segment from its time value.
void startVdaSegment(EnvelopeGenerator& eg, int32_t to, int32_t t) {
    eg.instantBefore = eg.instantNow;
    // Below 64 the time value rounds to index 0. The previous flag moves to instantBefore first,
    // so the pair describes the last two set-ups.
    eg.instantNow = t < 64;
    const int32_t index = indexFromTimeValue(t);
    // Only rises jump at index 0; a fall still runs as a segment at the table's rate for index 0.
    if (index == 0 && to > eg.level) {
        startInstant(eg, to);
        return;
    }
    startSegment(eg, to, rateFor(eg, to, index), true);
}

} // namespace

// The result is a multiplier in units of 1/32768, where 32768 leaves the time unchanged. For
// amount 50 and a key 12 above the centre, modulation gives 64 * 12 * 2 = 1536; with the sign bit
// set and velocity switched off, the factor is 2 * 1536 + 32768 = 35840, about 1.09 times the
// time.
int32_t egTimeFactor(const uint8_t* osc, int kbdAmountByte, int centreKeyByte, int kbdSwitchByte,
                     int velAmountByte, int velSwitchByte, int segmentBit, int key, int velocity) noexcept {
    const int32_t kbd =
        modulation(osc[kbdAmountByte], key - std::min<int>(osc[centreKeyByte], 127), -8192, 1);
    const int32_t vel = modulation(osc[velAmountByte], velocity - 64, -4096, 2);
    auto term = [segmentBit](uint8_t switches, int32_t mod) -> int32_t {
        if (!((switches >> segmentBit) & 1)) return 0;
        return ((switches >> (segmentBit + 4)) & 1) ? mod : -mod;
    };
    const int32_t sum = term(osc[kbdSwitchByte], kbd) + term(osc[velSwitchByte], vel);
    // These two tests keep the factor within 0..65535 when key and velocity push the same way.
    if (sum < -16384) return 0;
    if (2 * sum >= 32767) return 65535;
    return 2 * sum + 32768;
}

void VoiceEnvelopes::start(const uint8_t* osc, int key, int velocity) noexcept {
    pitch = {};
    pitch.stage = kEgAttack;
    pitch.level = pitchLevel(s8(osc, kPitchStart));
    startSegment(pitch, pitchLevel(s8(osc, kPitchAttackLevel)),
                 ToneTables::risingRate(pitchTimeIndex(osc, kPitchAttackTime, velocity)), false);
    // The pitch EG uses the rising table and a linear advance whatever its direction.

    vdf = {};
    vdf.stage = kEgAttack;
    const int32_t vdfTarget = egLevel(s8(osc, kVdfAttackLevel));
    const int32_t vdfIndex = vdfTimeIndex(osc, timeByte(osc, kVdfAttackTime), kBitAttack, key, velocity);
    if (vdfIndex == 0) {
        startInstant(vdf, vdfTarget);
    } else {
        startSegment(vdf, vdfTarget, rateFor(vdf, vdfTarget, vdfIndex), true);
    }

    vda = {};
    vda.stage = kEgAttack;
    const int32_t vdaTarget = egLevel(std::min<int>(osc[kVdaAttackLevel], 99));
    const int32_t vdaIndex =
        indexFromTimeValue(vdaTimeValue(osc, timeByte(osc, kVdaAttackTime), kBitAttack, key, velocity));
    if (vdaIndex == 0) {
        startInstant(vda, vdaTarget);
        // This overrides the flags for an instant attack. The decay set-up copies instantNow into
        // instantBefore, so this true lasts only until then.
        vda.instantBefore = true;
        vda.instantNow = false;
    } else {
        // The level is 0 here and the target cannot be negative, so the rising table needs no
        // direction test.
        startSegment(vda, vdaTarget, ToneTables::risingRate(vdaIndex), true);
    }
}

void VoiceEnvelopes::advancePitch(const uint8_t* osc, int velocity) noexcept {
    if (pitch.stage == kEgSustain || pitch.stage == kEgFinished) return;
    if (pitch.stage == kEgSlope) {
        pitch.stage = kEgSustain; // sustain at level 0 from the period after the decay
        return;
    }
    if (!advanceSegment(pitch, false)) return;
    if (pitch.stage == kEgAttack) {
        // This gives the same index as pitchTimeIndex, with the shift by 22 split into 16 and 6;
        // the limit 16383 corresponds to index 255.
        const int64_t v = ((int64_t(64 - velocity) * 1316 * s8(osc, kPitchVelocityToTime)) >> 8) + 32768;
        const int64_t t = (timeByte(osc, kPitchDecayTime) * v * 330) >> 16;
        const int32_t index = int32_t(std::clamp<int64_t>(t, 0, 16383) >> 6);
        pitch.stage = kEgDecay;
        startSegment(pitch, 0, ToneTables::risingRate(index), false);
    } else if (pitch.stage == kEgDecay) {
        pitch.stage = kEgSlope;
    } else {
        pitch.stage = kEgFinished;
    }
}

void VoiceEnvelopes::advanceVdf(const uint8_t* osc, int key, int velocity) noexcept {
    if (vdf.stage == kEgSustain || vdf.stage == kEgFinished) return;
    if (!advanceSegment(vdf, false)) return;
    // The new stage starts from the level actually reached, and the table is chosen by comparing
    // that level with the new target.
    auto next = [&](int32_t stage, int levelByte, int timeByteIndex, int bit) {
        vdf.stage = stage;
        const int32_t to = egLevel(s8(osc, levelByte));
        const int32_t index = vdfTimeIndex(osc, timeByte(osc, timeByteIndex), bit, key, velocity);
        startSegment(vdf, to, rateFor(vdf, to, index), true);
    };
    switch (vdf.stage) {
    case kEgAttack:
        next(kEgDecay, kVdfBreakPoint, kVdfDecayTime, kBitDecay);
        break;
    case kEgDecay:
        next(kEgSlope, kVdfSustain, kVdfSlopeTime, kBitSlope);
        break;
    case kEgSlope:
        vdf.stage = kEgSustain;
        break;
    default:
        vdf.stage = kEgFinished;
        break;
    }
}

VdaEgOutcome VoiceEnvelopes::advanceVda(const uint8_t* osc, int key, int velocity, int32_t decayFactor,
                                        bool mono) noexcept {
    // Sustain level 0: a mono voice finishes its EG, any other voice is retired.
    auto sustainCheck = [&]() {
        if (osc[kVdaSustain] != 0) return VdaEgOutcome::kNone;
        if (mono) {
            vda.stage = kEgFinished;
            return VdaEgOutcome::kNone;
        }
        return VdaEgOutcome::kRetire;
    };
    if (vda.stage >= kEgFinished) return VdaEgOutcome::kNone;
    // The sustain byte is checked again on every period spent in sustain, and kRetire is repeated
    // while the voice stays there with sustain 0.
    if (vda.stage == kEgSustain) return sustainCheck();
    if (!advanceSegment(vda, true)) return VdaEgOutcome::kNone;
    switch (vda.stage) {
    case kEgAttack: {
        vda.stage = kEgDecay;
        int64_t t = vdaTimeValue(osc, timeByte(osc, kVdaDecayTime), kBitDecay, key, velocity);
        // The factor is in units of 1/32768: a time value of 6400 (index 100) with factor 16384
        // becomes 3200, index 50.
        t = (t * std::clamp(decayFactor, 0, 65535)) >> 15;
        startVdaSegment(vda, egLevel(std::min<int>(osc[kVdaBreakPoint], 99)),
                        int32_t(std::min<int64_t>(t, 1 << 20)));
        return VdaEgOutcome::kNone;
    }
    case kEgDecay: {
        vda.stage = kEgSlope;
        const int32_t to = egLevel(std::min<int>(osc[kVdaSustain], 99));
        // A voice already silent and heading for sustain 0 skips the slope time and uses index 0.
        const int32_t t = (to == 0 && vda.level == 0)
                              ? 0
                              : vdaTimeValue(osc, timeByte(osc, kVdaSlopeTime), kBitSlope, key, velocity);
        startVdaSegment(vda, to, t);
        return VdaEgOutcome::kNone;
    }
    case kEgSlope:
        vda.stage = kEgSustain;
        return sustainCheck();
    default: // end of the release or fade
        // With a non-zero sustain byte the outcome is kNone even here, so the end of a release
        // shows only in the stage.
        vda.stage = kEgFinished;
        return sustainCheck();
    }
}

void VoiceEnvelopes::release(const uint8_t* osc, int key, int velocity) noexcept {
    // Only the VDA stage is tested: pitch and VDF enter release even if they were holding. A
    // repeated call restarts all three release segments from their current levels.
    if (vda.stage == kEgFinished) return;
    pitch.stage = kEgRelease;
    startSegment(pitch, pitchLevel(s8(osc, kPitchReleaseLevel)),
                 ToneTables::risingRate(pitchTimeIndex(osc, kPitchReleaseTime, velocity)), false);

    vdf.stage = kEgRelease;
    const int32_t vdfTo = egLevel(s8(osc, kVdfReleaseLevel));
    const int32_t vdfIndex = vdfTimeIndex(osc, timeByte(osc, kVdfReleaseTime), kBitRelease, key, velocity);
    startSegment(vdf, vdfTo, rateFor(vdf, vdfTo, vdfIndex), true);

    vda.stage = kEgRelease;
    const int32_t vdaIndex =
        indexFromTimeValue(vdaTimeValue(osc, timeByte(osc, kVdaReleaseTime), kBitRelease, key, velocity));
    startSegment(vda, 0, ToneTables::fallingRate(vdaIndex), true);
}

void VoiceEnvelopes::fadeOut() noexcept {
    if (vda.stage == kEgFinished) return;
    vda.stage = kEgRelease;
    vda.target = 0;
    // The near-full rate takes the phase from 65535 to 1, then to 0, then below 0, which ends the
    // segment. Pitch and VDF are left running.
    vda.segment = EgSegment{0, std::max(vda.level, 0), kPhaseFull, kPhaseFull, false, true};
}

void VoiceEnvelopes::reset() noexcept {
    // The default stage is kEgFinished, so later advances return at once and release() does
    // nothing until start().
    pitch = {};
    vdf = {};
    vda = {};
}

} // namespace zem
