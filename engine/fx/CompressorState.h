// State record of the compressor (type 34) at byte 480 of the effect work memory:
// 82 words of 32 bits, pairs left then right (word numbers in the comments).
// Written by the timed parameter changes, read per sample by the render thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct CompressorState {
    float trim[2];            // 0, 1
    float unused2[2];         // 2, 3
    float ownWeight[2];       // 4, 5: detector weight of the own side
    float otherWeight[2];     // 6, 7: detector weight of the other side
    float heldPeak[2];        // 8, 9
    float unused10[2];        // 10, 11
    float hold[2];            // 12, 13: peak hold coefficient
    float unused14[2];        // 14, 15
    float smoothed[2];        // 16, 17
    float unused18[2];        // 18, 19
    float attack[2];          // 20, 21: attack coefficient
    float unused22[2];        // 22, 23
    float floor[2];           // 24, 25: gain floor T
    float makeUp[2];          // 26, 27: make-up gain M
    float gain[2];            // 28, 29: current gains
    float unused30[2];        // 30, 31
    float lowB0[2];           // 32, 33
    float highB0[2];          // 34, 35
    float lowB1[2];           // 36, 37
    float highB1[2];          // 38, 39
    float lowA1[2];           // 40, 41
    float highA1[2];          // 42, 43
    float unused44[12];       // 44-55
    float previousTrimmed[2]; // 56, 57
    float lowTwoBack[2];      // 58, 59: low-shelf outputs two samples back
    float lowOneBack[2];      // 60, 61: one sample back
    float previousHigh[2];    // 62, 63
    float unused64[4];        // 64-67
    float level[2];           // 68, 69: output level
    float unused70[6];        // 70-75
    int32_t counter;          // 76: sample counter
    int32_t ringMask;         // 77: 255
    int32_t lookAhead;        // 78: frames
    int32_t unused79;         // 79
    float* ring;              // 80-81: 256 frames of two floats
};
static_assert(sizeof(CompressorState) == 328);
static_assert(offsetof(CompressorState, gain) == 28 * 4);
static_assert(offsetof(CompressorState, lowB0) == 32 * 4);
static_assert(offsetof(CompressorState, previousTrimmed) == 56 * 4);
static_assert(offsetof(CompressorState, level) == 68 * 4);
static_assert(offsetof(CompressorState, counter) == 76 * 4);
static_assert(offsetof(CompressorState, ring) == 80 * 4);

constexpr std::size_t kCompressorRingOffset = 808;
constexpr uint32_t kCompressorRingFrames = 256;
constexpr int32_t kCompressorTemplateLookAhead = 28; // frames
static_assert(kCompressorRingOffset == 480 + sizeof(CompressorState));
