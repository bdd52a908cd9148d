/*
 * Sets up a reverb with short combs, 893 to 2146 frames, by filling in the record that CV9fxREVDsp
 * is constructed with. The anchors and comb delays go through ReverbLaneTable once, and the
 * objects of this type are then given the same finished data.
 */
#include "engine/fx/CV9fx004Dsp.h"

namespace {

constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

constexpr std::array<int32_t, 4> kCombDelays = {2146, 1339, 1139, 893}; // frames

// Reverb time: lanes 0-3 at rows 0, 48 and 97; the rows between follow the decay rule.
constexpr TableAnchor kReverbTimeAnchors[4][3] = {
    {{0, 0.095703125f}, {48, 0.939453125f}, {97, 0.984375f}},
    {{0, 0.234375f}, {48, 0.974609375f}, {97, 0.998046875f}},
    {{0, 0.29296875f}, {48, 0.982421875f}, {97, 0.998046875f}},
    {{0, -0.390625f}, {48, -0.994140625f}, {97, -0.998046875f}},
};
// High damp: 0 at row 0 rising linearly to each lane's maximum at row 99.
constexpr TableAnchor kDampingAnchors[4][2] = {
    {{0, 0.0f}, {99, 0.95703125f}},
    {{0, 0.0f}, {99, 0.755859375f}},
    {{0, 0.0f}, {99, 0.697265625f}},
    {{0, 0.0f}, {99, 0.6171875f}},
};

// Lane 3 alone is negative. At row 97 lanes 1 to 3 have reached magnitude 0.998046875, or 511/512,
// just under the 1 at which a plain feedback loop would no longer die away.
const ReverbLaneTable::LaneAnchors kTimeLanes = {kReverbTimeAnchors[0], kReverbTimeAnchors[1],
                                                 kReverbTimeAnchors[2], kReverbTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

const ReverbLaneTable::LaneAnchors& CV9fx004Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}

// The first call builds the tables and the record, and C++ keeps two threads from doing so at
// once. Since the constructor calls it, that work is done before an object exists and not left to
// its first block.
const ReverbClassData& CV9fx004Dsp::data() {
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    // Gains 0 and 3 have opposite signs left and right (0.641379 against -0.367172 for the first),
    // while 1 and 2 are negative on both sides.
    static const ReverbClassData data{
        .knobs = {{{0, 97, 5},
                   {100, 100, 50},
                   {0, 99, 10},
                   {0, 200, 22},
                   {0, 99, 76},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, 1}}},
        .allpass = {-0.65f, -0.65f, -0.77f, -0.737f},
        .allpassDelays = {336, 104, 164, 190},
        .combDelays = kCombDelays,
        .leftGains = {0.641379f, -0.693103f, -0.276414f, -0.312276f},
        .leftTaps = {426, 697, 624, 375},
        .rightGains = {-0.367172f, -0.312276f, -0.693103f, 1.0f},
        .rightTaps = {919, 375, 663, 516},
        .defaultWetLevel = 60.0f,
        .feedBase = 94.0f,
        .leftBase = 40.0f,
        .rightBase = 74.0f,
        .directBase = 0.0f,
        .leftReflection = 0.8203125f,
        .rightReflection = 0.998046875f,
        .directReflection = 0.96484375f,
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

CV9fx004Dsp::CV9fx004Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxREVDsp(memory, queueCapacity, data()) {}
