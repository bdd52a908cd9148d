// State records of the overdrive (type 21) and the distortion (type 22) at byte
// 480 of the effect work memory; the comments give the word numbers. Timed
// parameter changes write these words; the render thread reads them per sample.
#pragma once

#include <cstddef>
#include <cstdint>

struct OverdriveState {
    float unused0[4];     // 0-3
    float lowQ;           // 4
    float lowFeedback;    // 5
    float highQ;          // 6
    float highFeedback;   // 7
    float lowGain;        // 8
    float highGain;       // 9
    float unused10[2];    // 10-11
    float previousShaped; // 12: previous shaper output
    float previousLow;    // 13
    float previousHigh;   // 14
    float unused15;       // 15
    int32_t tap[2];       // 16-17: frames (template 200, 83)
    int32_t unused18[2];  // 18-19
    int32_t tapMask[2];   // 20-21: 511
    int32_t unused22[2];  // 22-23
    float shaperScale;    // 24: a, 0.999
    float unused25[3];    // 25-27
    float shaperCurve;    // 28: c, -0.999
    float unused29[3];    // 29-31
    float lineInputGain;  // 32: 0.966
    float unused33[3];    // 33-35
    float tapGain[2];     // 36-37: 0.95, 0.95
    float unused38[2];    // 38-39
    float drive;          // 40: 1 .. about 15.94
    float level;          // 41
    int32_t position;     // 42: running position, counts down
    int32_t unused43;     // 43
    float* line;          // 44-45: 512 floats
};
static_assert(sizeof(OverdriveState) == 184);
static_assert(offsetof(OverdriveState, tap) == 16 * 4);
static_assert(offsetof(OverdriveState, drive) == 40 * 4);
static_assert(offsetof(OverdriveState, line) == 44 * 4);

struct DistortionState {
    float unused0[4];     // 0-3
    float lowQ;           // 4
    float lowFeedback;    // 5
    float unused6[2];     // 6-7
    float lowGain;        // 8
    float unused9[3];     // 9-11
    float previousShaped; // 12
    float previousLow;    // 13
    float unused14[2];    // 14-15
    int32_t tap[2];       // 16-17: frames (template 83, 200)
    int32_t unused18[2];  // 18-19
    int32_t tapMask[2];   // 20-21: 511
    int32_t unused22[2];  // 22-23
    float shaperScale;    // 24: a, 0.999
    float unused25[3];    // 25-27
    float shaperCurve;    // 28: c, -0.999
    float unused29[7];    // 29-35
    float drive;          // 36
    float level;          // 37
    int32_t position;     // 38
    int32_t unused39;     // 39
    float* line;          // 40-41: 512 floats
};
static_assert(sizeof(DistortionState) == 168);
static_assert(offsetof(DistortionState, drive) == 36 * 4);
static_assert(offsetof(DistortionState, line) == 40 * 4);

constexpr uint32_t kDriveLineFrames = 512; // floats of the spreading line of both types
