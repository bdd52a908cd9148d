// State record of the reverb family (types 1-6) at byte 480 of the effect work
// memory: 86 words of 32 bits whose word numbers the comments give. The timed
// parameter changes write these words; the render thread reads them per sample.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReverbState {
    float allpass[4];           // 0-3: all-pass coefficients a0-a3
    float directGain;           // 4: early-reflection gain of the direct tap (both sides)
    float unused5;              // 5
    float leftGain;             // 6: left reflection gain
    float rightGain;            // 7: right reflection gain
    float collector[8];         // 8-15: even words comb k -> left collector, odd words -> right
    int32_t allpassDelay[4];    // 16-19: frames
    int32_t combDelay[4];       // 20-23: frames
    int32_t leftTap[4];         // 24-27: left collector taps into combs 0-3, frames
    int32_t rightTap[4];        // 28-31
    int32_t maskA[4];           // 32-35: 16383
    int32_t maskB[4];           // 36-39: 4095
    int32_t maskC[4];           // 40-43: 8191
    float lowQ;                 // 44
    float lowFeedback;          // 45
    float highQ;                // 46
    float highFeedback;         // 47
    float lowGain;              // 48
    float highGain;             // 49
    float unused50[2];          // 50-51
    float damping[4];           // 52-55: comb damping
    float combInput[4];         // 56-59: comb input gains
    float feedback[4];          // 60-63: comb feedback gains
    int32_t feedTap;            // 64: all-pass feed tap into line A, frames
    int32_t directTap;          // 65
    int32_t leftReflectionTap;  // 66
    int32_t rightReflectionTap; // 67
    float previousInput;        // 68: previous input sum
    float previousLow;          // 69: previous low-shelf output
    float unused70[2];          // 70-71
    float feedGain;             // 72: all-pass feed gain, 1.0
    int32_t position;           // 73: running position, counts down
    float* lineA;               // 74-75: pre-delay line, 16,384 floats
    float* lineB;               // 76-77: all-pass line, 4,096 frames of four floats
    float* lineC;               // 78-79: comb line, 8,192 frames of four floats
    uint32_t unused80[6];       // 80-85
};
static_assert(sizeof(ReverbState) == 344);
static_assert(offsetof(ReverbState, lowQ) == 44 * 4);
static_assert(offsetof(ReverbState, damping) == 52 * 4);
static_assert(offsetof(ReverbState, feedTap) == 64 * 4);
static_assert(offsetof(ReverbState, feedGain) == 72 * 4);
static_assert(offsetof(ReverbState, lineA) == 74 * 4);

// Byte offsets of the reverb lines in the work memory and their sizes.
constexpr std::size_t kReverbLineAOffset = 824;
constexpr uint32_t kReverbLineAFrames = 16384;
constexpr std::size_t kReverbLineBOffset = 66360;
constexpr uint32_t kReverbLineBFrames = 4096;
constexpr std::size_t kReverbLineCOffset = 131896;
constexpr uint32_t kReverbLineCFrames = 8192;
static_assert(kReverbLineAOffset == 480 + sizeof(ReverbState));
static_assert(kReverbLineBOffset == kReverbLineAOffset + kReverbLineAFrames * sizeof(float));
static_assert(kReverbLineCOffset == kReverbLineBOffset + kReverbLineBFrames * 4 * sizeof(float));
static_assert(kReverbLineCOffset + kReverbLineCFrames * 4 * sizeof(float) <= 263048);
