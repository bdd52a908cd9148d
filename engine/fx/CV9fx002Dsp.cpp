/*
 * Supplies the constants of one reverb to CV9fxREVDsp, which receives them through the
 * constructor. The first data() call expands the anchor rows to full tables, using the comb delays
 * for the reverb-time one, and later calls return the same record. The combs are close in length,
 * 3211 to 3976 frames, so the lanes' reverb-time gains lie close together too.
 */
#include "engine/fx/CV9fx002Dsp.h"

namespace {

constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

// Lane order, not size order: lane 2 is longer than lane 1, and its row 48 magnitude is the
// smaller, 0.8828125 against 0.88671875. Reordering the delays means reordering the anchors as
// well.
constexpr std::array<int32_t, 4> kCombDelays = {3976, 3457, 3550, 3211}; // frames

// Reverb time: lanes 0-3 at rows 0, 48 and 97; the rows between follow the decay rule.
constexpr TableAnchor kReverbTimeAnchors[4][3] = {
    {{0, -0.01171875f}, {48, -0.8671875f}, {97, -0.9453125f}},
    {{0, 0.021484375f}, {48, 0.88671875f}, {97, 0.95703125f}},
    {{0, -0.01953125f}, {48, -0.8828125f}, {97, -0.955078125f}},
    {{0, 0.029296875f}, {48, 0.896484375f}, {97, 0.9609375f}},
};
// High damp: 0 at row 0 rising linearly to each lane's maximum at row 99.
constexpr TableAnchor kDampingAnchors[4][2] = {
    {{0, 0.0f}, {99, 0.95703125f}},
    {{0, 0.0f}, {99, 0.890625f}},
    {{0, 0.0f}, {99, 0.904296875f}},
    {{0, 0.0f}, {99, 0.859375f}},
};

const ReverbLaneTable::LaneAnchors kTimeLanes = {kReverbTimeAnchors[0], kReverbTimeAnchors[1],
                                                 kReverbTimeAnchors[2], kReverbTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

// Hands out the bare anchors, not the expanded table, so calling it builds nothing.
const ReverbLaneTable::LaneAnchors& CV9fx002Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}

const ReverbClassData& CV9fx002Dsp::data() {
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    // Row 33 is a third of the way to row 99, so on the straight line lane 3 has about 0.2865
    // there, a third of 0.859375.
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    static const ReverbClassData data{
        .knobs = {{{0, 97, 28},
                   {0, 100, 50},
                   {0, 99, 40},
                   {0, 200, 30},
                   {0, 99, 46},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, -3}}},
        .allpass = {-0.7f, -0.7f, -0.68f, -0.71f},
        .allpassDelays = {816, 1936, 1346, 1205},
        .combDelays = kCombDelays,
        .leftGains = {-0.740169f, -0.886517f, -0.833708f, -0.930618f},
        .leftTaps = {953, 764, 2241, 487},
        .rightGains = {-0.946067f, -0.702247f, -1.0f, -0.702247f},
        .rightTaps = {919, 1020, 615, 1822},
        .defaultWetLevel = 40.0f,
        .feedBase = 1384.0f,
        .leftBase = 132.0f,
        .rightBase = 199.0f,
        .directBase = 0.0f,
        .leftReflection = 0.8359375f,
        .rightReflection = 0.814453125f,
        .directReflection = 0.998046875f,
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

CV9fx002Dsp::CV9fx002Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxREVDsp(memory, queueCapacity, data()) {}
