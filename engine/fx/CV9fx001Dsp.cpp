/*
 * Holds the numbers that make one particular reverb out of the shared CV9fxREVDsp code.
 * ReverbLaneTable expands a few anchor rows into a reverb-time table and a damping table, and
 * data() ties both to the fixed delays, gains and taps. The constructor passes that record to the
 * base class, so no audio is processed here.
 */
#include "engine/fx/CV9fx001Dsp.h"

namespace {

constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

// Index i is lane i of the anchors. The same constant feeds the decay rule and .combDelays, so
// table and delay lengths stay in step.
constexpr std::array<int32_t, 4> kCombDelays = {4595, 4026, 3774, 1975}; // frames

// Reverb time: lanes 0-3 at rows 0, 48 and 97; the rows between follow the decay rule.
constexpr TableAnchor kReverbTimeAnchors[4][3] = {
    {{0, -0.005859375f}, {48, -0.84375f}, {97, -0.931640625f}},
    {{0, 0.01171875f}, {48, 0.865234375f}, {97, 0.9453125f}},
    {{0, -0.015625f}, {48, -0.875f}, {97, -0.94921875f}},
    {{0, 0.115234375f}, {48, 0.947265625f}, {97, 0.98828125f}},
};
// High damp: 0 at row 0 rising linearly to each lane's maximum at row 99.
constexpr TableAnchor kDampingAnchors[4][2] = {
    {{0, 0.0f}, {99, 0.95703125f}},
    {{0, 0.0f}, {99, 0.89453125f}},
    {{0, 0.0f}, {99, 0.8671875f}},
    {{0, 0.0f}, {99, 0.626953125f}},
};

// The sign belongs to the lane (0 and 2 are negative) and the magnitude follows the comb: at row
// 48 the 4595-frame comb has 0.84375 and the 1975-frame one 0.947265625, since a shorter loop goes
// round more often in the same time.
const ReverbLaneTable::LaneAnchors kTimeLanes = {kReverbTimeAnchors[0], kReverbTimeAnchors[1],
                                                 kReverbTimeAnchors[2], kReverbTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

const ReverbLaneTable::LaneAnchors& CV9fx001Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}

const ReverbClassData& CV9fx001Dsp::data() {
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    // The record keeps the addresses of both tables, so they are made before it. The first knob's
    // 2 and 99 span 98 values, as many as kReverbTimeRows.
    static const ReverbClassData data{
        .knobs = {{{2, 99, 35},
                   {0, 100, 50},
                   {0, 99, 40},
                   {0, 200, 55},
                   {0, 99, 46},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, -5}}},
        .allpass = {-0.8032f, -0.6965f, -0.725f, -0.7f},
        .allpassDelays = {646, 732, 1013, 1123},
        .combDelays = kCombDelays,
        .leftGains = {-0.936111f, -1.0f, -0.972222f, -0.694444f},
        .leftTaps = {1037, 1515, 1041, 746},
        .rightGains = {-0.935556f, -0.995555f, -0.988889f, -0.694444f},
        .rightTaps = {746, 1854, 823, 1562},
        .defaultWetLevel = 40.0f,
        .feedBase = 469.0f,
        .leftBase = 354.0f,
        .rightBase = 446.0f,
        .directBase = 0.0f,
        .leftReflection = 0.8359375f,
        .rightReflection = 0.814453125f,
        .directReflection = 0.998046875f,
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

CV9fx001Dsp::CV9fx001Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxREVDsp(memory, queueCapacity, data()) {}
