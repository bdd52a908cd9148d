/*
 * Supplies a second set of delay-plus-reverb constants, with much shorter combs, to the same base
 * class. The anchors are expanded into tables when data() first runs, and the constructor passes
 * the resulting bundle on; no samples are processed here.
 */
#include "engine/fx/CV9fx027Dsp.h"

namespace {

constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

// Feeds both the decay rule and the comb lengths in the bundle. Changing a delay therefore
// reshapes the rows between the time anchors, while rows 0 and 97 stay as written.
constexpr std::array<int32_t, 4> kCombDelays = {1378, 1204, 1003, 858}; // frames

// Reverb time: every lane at rows 0 and 97 (the 511/512 limit); the rows between
// follow the decay rule.
constexpr TableAnchor kTimeAnchors[4][2] = {
    {{0, -0.224609375f}, {97, -0.998046875f}},
    {{0, 0.271484375f}, {97, 0.998046875f}},
    {{0, -0.33984375f}, {97, -0.998046875f}},
    {{0, 0.40625f}, {97, 0.998046875f}},
};

// High damp: 0 at row 0, straight lines through rows 50 and 99.
constexpr TableAnchor kDampingAnchors[4][3] = {
    {{0, 0.0f}, {50, 0.482421875f}, {99, 0.95703125f}},
    {{0, 0.0f}, {50, 0.35546875f}, {99, 0.705078125f}},
    {{0, 0.0f}, {50, 0.333984375f}, {99, 0.662109375f}},
    {{0, 0.0f}, {50, 0.447265625f}, {99, 0.888671875f}},
};

const ReverbLaneTable::LaneAnchors kTimeLanes = {kTimeAnchors[0], kTimeAnchors[1], kTimeAnchors[2],
                                                 kTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

const ReverbLaneTable::LaneAnchors& CV9fx027Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}
const ReverbLaneTable::LaneAnchors& CV9fx027Dsp::dampingAnchors() {
    return kDampingLanes;
}

const DelayReverbClassData& CV9fx027Dsp::data() {
    // Must outlive the bundle, which stores pointers to both tables; hence static, and declared
    // ahead of it.
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    // Lane 1 at row 30, for example, falls at 0.6 x 0.35546875, about 0.213.
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    static const DelayReverbClassData data{
        .dual = {.knobs = {{{0, 500, 250},
                            {0, 100, 0},
                            {-99, 99, 50},
                            {0, 99, 10},
                            {0, 48, 15},
                            {0, 100, 0},
                            {0, 99, 30},
                            {0, 150, 30}}},
                 .defaultWet = {30.0f, 30.0f},
                 .templateWet = {0.3f, 0.4f},
                 .delayStartsAtDefaults = false},
        .allpassTapBase = 432.0f,
        .rightTapBase = 353.0f,
        .allpass = {-0.7f, -0.7f, -0.7f},
        .directGain = 0.1865f,
        .rightGain = 0.2657f,
        .collector = {-1.0f, -1.0f, -1.0f, -1.0f},
        .allpassDelays = {347, 34, 130},
        .combDelays = kCombDelays,
        .collectorTaps = {49, 160, 424, 642},
        .inputFirst = {-0.9316406f, 0.9044838f, 0.4921875f},
        .inputSecond = {-0.5527344f, 0.6608963f, 0.3789062f},
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

CV9fx027Dsp::CV9fx027Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDLYRVBDsp(memory, queueCapacity, data()) {}
