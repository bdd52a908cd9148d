/*
 * Defines a reverb by its constants alone and leaves the running of it to CV9fxREVDsp. The anchors
 * become two full tables on the first data() call, and the constructor hands the resulting record,
 * shared by the objects of this type, to the base.
 */
#include "engine/fx/CV9fx006Dsp.h"

namespace {

constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

// Longest first, so the row 48 magnitudes rise in lane order: 0.953125, 0.96484375, 0.978515625,
// 0.990234375. A new length calls for new anchors in its lane.
constexpr std::array<int32_t, 4> kCombDelays = {1838, 1526, 1241, 956}; // frames

// Reverb time: lanes 0-3 at rows 0, 48 and 97; the rows between follow the decay rule.
constexpr TableAnchor kReverbTimeAnchors[4][3] = {
    {{0, 0.134765625f}, {48, 0.953125f}, {97, 0.9921875f}},
    {{0, -0.19140625f}, {48, -0.96484375f}, {97, -0.998046875f}},
    {{0, 0.26171875f}, {48, 0.978515625f}, {97, 0.998046875f}},
    {{0, -0.359375f}, {48, -0.990234375f}, {97, -0.998046875f}},
};
// High damp: 0 at row 0 rising linearly to each lane's maximum at row 99.
constexpr TableAnchor kDampingAnchors[4][2] = {
    {{0, 0.0f}, {99, 0.95703125f}},
    {{0, 0.0f}, {99, 0.87109375f}},
    {{0, 0.0f}, {99, 0.78515625f}},
    {{0, 0.0f}, {99, 0.689453125f}},
};

// Signs alternate, with lanes 1 and 3 negative; a lane keeps one sign through its three anchors.
const ReverbLaneTable::LaneAnchors kTimeLanes = {kReverbTimeAnchors[0], kReverbTimeAnchors[1],
                                                 kReverbTimeAnchors[2], kReverbTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

const ReverbLaneTable::LaneAnchors& CV9fx006Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}

const ReverbClassData& CV9fx006Dsp::data() {
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    // Both sides have -1 for the four gains and 0.9140625 for the reflection, so left and right
    // differ only in taps and bases. Each right tap is the shorter, the first by 52 frames (73
    // against 21).
    static const ReverbClassData data{
        .knobs = {{{0, 97, 20},
                   {100, 100, 50},
                   {0, 99, 20},
                   {0, 200, 20},
                   {0, 99, 60},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, 3}}},
        .allpass = {-0.7f, -0.7f, -0.7f, -0.712f},
        .allpassDelays = {562, 323, 51, 46},
        .combDelays = kCombDelays,
        .leftGains = {-1.0f, -1.0f, -1.0f, -1.0f},
        .leftTaps = {73, 183, 315, 441},
        .rightGains = {-1.0f, -1.0f, -1.0f, -1.0f},
        .rightTaps = {21, 120, 270, 399},
        .defaultWetLevel = 40.0f,
        .feedBase = 312.0f,
        .leftBase = 156.0f,
        .rightBase = 250.0f,
        .directBase = 0.0f,
        .leftReflection = 0.9140625f,
        .rightReflection = 0.9140625f,
        .directReflection = 0.998046875f,
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    // The reference stays valid after the call because the record is static.
    return data;
}

CV9fx006Dsp::CV9fx006Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxREVDsp(memory, queueCapacity, data()) {}
