// State record of the stereo and cross delays (types 10-11) at byte 480 of the
// effect work memory: 76 words of 32 bits, pairs left then right, whose word
// numbers the comments give. Timed parameter changes write these words; the
// render thread reads them per sample.
#pragma once

#include <cstddef>
#include <cstdint>

struct FixedDelayState {
    float lowQ[2];          // 0-1: low-shelf zero
    float highQ[2];         // 2-3: high-shelf zero
    float lowFeedback[2];   // 4-5
    float highFeedback[2];  // 6-7
    float lowGain[2];       // 8-9
    float unused10[2];      // 10-11
    float highGain[2];      // 12-13
    float unused14[2];      // 14-15
    float previousInput[2]; // 16-17
    float previousLow[2];   // 18-19: previous low-shelf outputs
    float previousHigh[2];  // 20-21: previous high-shelf outputs
    float unused22[22];     // 22-43
    float damping[2];       // 44-45: Da of the damping table
    float unused46[2];      // 46-47
    float dampingInput[2];  // 48-49: Db of the damping table
    float unused50[2];      // 50-51
    float feedback[2];      // 52-53
    float unused54[6];      // 54-59
    int32_t delay[2];       // 60-61: frames, 1..15,626
    int32_t dampTap[2];     // 62-63: frames, 1 in the template
    int32_t mask[4];        // 64-67: 32767 in the template (frame masks of the reads)
    int32_t position;       // 68: running position, counts down (32-bit wrap)
    int32_t unused69;       // 69
    float* line;            // 70-71: 32,768 frames of two floats (lane 0 left, lane 1 right)
    int32_t leftReadLane;   // 72: lane of the line the left side reads (0 or 1)
    int32_t unused73;       // 73
    int32_t rightReadLane;  // 74: lane the right side reads
    int32_t unused75;       // 75
};
static_assert(sizeof(FixedDelayState) == 304);
static_assert(offsetof(FixedDelayState, previousInput) == 16 * 4);
static_assert(offsetof(FixedDelayState, damping) == 44 * 4);
static_assert(offsetof(FixedDelayState, feedback) == 52 * 4);
static_assert(offsetof(FixedDelayState, delay) == 60 * 4);
static_assert(offsetof(FixedDelayState, position) == 68 * 4);
static_assert(offsetof(FixedDelayState, line) == 70 * 4);
static_assert(offsetof(FixedDelayState, rightReadLane) == 74 * 4);
