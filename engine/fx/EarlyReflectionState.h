// State record of the early-reflection family (types 7-9) at byte 480 of the
// effect work memory: 90 words of 32 bits (word numbers in the comments), written
// by the timed parameter changes and read per sample by the render thread.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kReflectionTapCount = 25;

struct EarlyReflectionState {
    float allpass[4];                   // 0-3: a0-a3
    float tapGain[kReflectionTapCount]; // 4-28
    float unused29[3];                  // 29-31
    int32_t maskA[4];                   // 32-35: 32767
    int32_t maskB[4];                   // 36-39: 1023
    int32_t tap[kReflectionTapCount];   // 40-64: tap positions in line A, frames
    int32_t unused65[3];                // 65-67
    int32_t allpassDelay[4];            // 68-71: frames
    float lowQ;                         // 72
    float lowFeedback;                  // 73
    float highQ;                        // 74
    float highFeedback;                 // 75
    float lowGain;                      // 76
    float highGain;                     // 77
    float unused78[2];                  // 78-79
    float previousInput;                // 80: previous input sum
    float previousLow;                  // 81: previous low-shelf output
    float cleared82;                    // 82: cleared by reset
    float unused83;                     // 83
    int32_t position;                   // 84: running position, counts down
    int32_t unused85;                   // 85
    float* lineA;                       // 86-87: 32,768 floats
    float* lineB;                       // 88-89: 1,024 frames of four floats
};
static_assert(sizeof(EarlyReflectionState) == 360);
static_assert(offsetof(EarlyReflectionState, tap) == 40 * 4);
static_assert(offsetof(EarlyReflectionState, lowQ) == 72 * 4);
static_assert(offsetof(EarlyReflectionState, position) == 84 * 4);
static_assert(offsetof(EarlyReflectionState, lineA) == 86 * 4);

constexpr std::size_t kReflectionLineAOffset = 840;
constexpr uint32_t kReflectionLineAFrames = 32768;
constexpr std::size_t kReflectionLineBOffset = 131912;
constexpr uint32_t kReflectionLineBFrames = 1024;
static_assert(kReflectionLineAOffset == 480 + sizeof(EarlyReflectionState));
static_assert(kReflectionLineBOffset == kReflectionLineAOffset + kReflectionLineAFrames * sizeof(float));
static_assert(kReflectionLineBOffset + kReflectionLineBFrames * 4 * sizeof(float) <= 263048);
