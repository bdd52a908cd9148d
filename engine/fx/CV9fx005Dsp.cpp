/*
 * Gives CV9fxREVDsp the data for a reverb whose shortest comb is only 745 frames. The constructor
 * asks data() for the record, which on first use expands the anchors into the two lane tables and
 * stores pointers to them beside the fixed values.
 */
#include "engine/fx/CV9fx005Dsp.h"

namespace {

constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

constexpr std::array<int32_t, 4> kCombDelays = {1625, 885, 745, 1401}; // frames

// Reverb time: lanes 0-3 at rows 0, 48 and 97; the rows between follow the decay rule.
constexpr TableAnchor kReverbTimeAnchors[4][3] = {
    {{0, 0.171875f}, {48, 0.9609375f}, {97, 0.99609375f}},
    {{0, -0.39453125f}, {48, -0.994140625f}, {97, -0.998046875f}},
    {{0, -0.439453125f}, {48, -0.998046875f}, {97, -0.998046875f}},
    {{0, 0.21875f}, {48, 0.970703125f}, {97, 0.998046875f}},
};
// High damp: 0 at row 0 rising linearly to each lane's maximum at row 99.
constexpr TableAnchor kDampingAnchors[4][2] = {
    {{0, 0.0f}, {99, 0.95703125f}},
    {{0, 0.0f}, {99, 0.705078125f}},
    {{0, 0.0f}, {99, 0.662109375f}},
    {{0, 0.0f}, {99, 0.888671875f}},
};

// Lane 2, the shortest comb, is at -0.998046875 at row 48 and again at row 97, so these anchors
// give it no further rise, whereas lane 0 still goes from 0.9609375 to 0.99609375.
const ReverbLaneTable::LaneAnchors kTimeLanes = {kReverbTimeAnchors[0], kReverbTimeAnchors[1],
                                                 kReverbTimeAnchors[2], kReverbTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

const ReverbLaneTable::LaneAnchors& CV9fx005Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}

const ReverbClassData& CV9fx005Dsp::data() {
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    // Damping takes no comb delays, as its rows are a straight line between two anchors: lane 2
    // passes 0.220703125 at row 33, a third of its maximum.
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    // The all-pass coefficients stay below 1 in magnitude, the largest being 0.75; a recursive
    // all-pass needs that to be stable.
    static const ReverbClassData data{
        .knobs = {{{0, 97, 15},
                   {100, 100, 50},
                   {0, 99, 30},
                   {0, 200, 30},
                   {0, 99, 76},
                   {0, 100, 50},
                   {-12, 12, 4},
                   {-12, 12, 2}}},
        .allpass = {-0.65f, -0.65f, -0.75f, -0.715f},
        .allpassDelays = {220, 187, 107, 124},
        .combDelays = kCombDelays,
        .leftGains = {-1.0f, -0.633f, -0.7125f, -0.778f},
        .leftTaps = {504, 697, 624, 439},
        .rightGains = {-0.775f, -0.7175f, -0.5f, -0.6655f},
        .rightTaps = {439, 673, 650, 919},
        .defaultWetLevel = 40.0f,
        .feedBase = 94.0f,
        .leftBase = 19.0f,
        .rightBase = 41.0f,
        .directBase = 0.0f,
        .leftReflection = 0.998046875f,
        .rightReflection = 0.962890625f,
        .directReflection = 0.884765625f,
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

// data() is static, so it can be called here before the base is constructed.
CV9fx005Dsp::CV9fx005Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxREVDsp(memory, queueCapacity, data()) {}
