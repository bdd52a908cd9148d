// The three envelope generators of a voice (pitch, VDF, VDA) in integer fixed point:
// set-up at voice start, one advance per 660-sample control period, release and fade.
// Render thread (voice start and control-rate step). Bytes are those of the voice's
// 41-byte OscillatorBlock; levels are parameter x 330 (VDF, VDA) or x 84,732 >> 8 (pitch).
#pragma once

#include <cstdint>

namespace zem {

enum EgStage : int32_t {
    kEgAttack = 0,
    kEgDecay = 1,
    kEgSlope = 2,
    kEgSustain = 3,
    kEgRelease = 4,
    kEgFinished = 5
};

struct EgSegment {
    int32_t base = 0;
    int32_t range = 0; // >= 0
    int32_t phase = 0; // 0..65,535
    int32_t rate = 0;  // phase step per control period
    bool rising = false;
    bool exponential = false;

    int32_t level() const noexcept { return base + int32_t((int64_t(phase) * range) >> 16); }
};

struct EnvelopeGenerator {
    int32_t stage = kEgFinished;
    int32_t level = 0;
    int32_t target = 0;      // VDF and VDA: the current segment's end level
    bool instantNow = false; // VDA: the last segment set up was shorter than one period
    bool instantBefore = false;
    EgSegment segment;
};

// What the VDA EG asks of the tone generator after an advance.
enum class VdaEgOutcome { kNone, kRetire };

// The three EGs of one voice; the operations below are the control-rate entry points.
struct VoiceEnvelopes {
    EnvelopeGenerator pitch;
    EnvelopeGenerator vdf;
    EnvelopeGenerator vda;

    // Voice start: key and velocity 0-127; osc points at the OscillatorBlock (not owned).
    void start(const uint8_t* osc, int key, int velocity) noexcept;
    // One control period, in the order pitch, VDF, VDA. decayFactor is the zone's or drum
    // key's (32,768 = unscaled); mono is ProgramRecord byte 14 bit 0.
    void advancePitch(const uint8_t* osc, int velocity) noexcept;
    void advanceVdf(const uint8_t* osc, int key, int velocity) noexcept;
    VdaEgOutcome advanceVda(const uint8_t* osc, int key, int velocity, int32_t decayFactor,
                            bool mono) noexcept;
    // Note release; nothing once the VDA EG has finished.
    void release(const uint8_t* osc, int key, int velocity) noexcept;
    // Fade within three control periods (the level is 0 after the first).
    void fadeOut() noexcept;
    // Every EG finished, as in a silent voice slot.
    void reset() noexcept;
};

// Time index 0-255 of a VDF or VDA segment: time byte 0-99 under keyboard and velocity
// modulation. segmentBit 0 attack, 1 decay, 2 slope, 3 release selects the enable bit
// (and sign bit + 4) in the switch bytes. Exposed for tests.
int32_t egTimeFactor(const uint8_t* osc, int kbdAmountByte, int centreKeyByte, int kbdSwitchByte,
                     int velAmountByte, int velSwitchByte, int segmentBit, int key, int velocity) noexcept;

} // namespace zem
