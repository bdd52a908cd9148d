/*
 * Supplies the constants of one delay-plus-reverb variant; the audio work is left to the base
 * class. data() expands a few anchor rows into full reverb-time and damping tables on its first
 * call, bundles them with the gains, delays and knob ranges, and the constructor hands that shared
 * bundle to the base.
 */
#include "engine/fx/CV9fx026Dsp.h"

namespace {

// Rows count from 0, so 98 rows end at the anchor for row 97 and 100 damping rows end at row 99.
constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

// Used for the decay rule and again as the combs' own lengths, so both stay in step. Entry k
// belongs to lane k of the tables.
constexpr std::array<int32_t, 4> kCombDelays = {3216, 2641, 2000, 1585}; // frames

// Reverb time: lane 0 at every eighth row and row 97, lanes 1-3 at rows 0 and 97;
// the rows between follow the decay rule (steep at first, flat toward the end).
constexpr TableAnchor kTimeLane0[] = {
    {0, -0.029296875f},  {8, -0.5078125f},    {16, -0.6953125f}, {24, -0.78515625f},  {32, -0.837890625f},
    {40, -0.873046875f}, {48, -0.896484375f}, {56, -0.9140625f}, {64, -0.927734375f}, {72, -0.939453125f},
    {80, -0.947265625f}, {88, -0.955078125f}, {96, -0.9609375f}, {97, -0.9609375f}};
// At row 0 the magnitudes follow comb length, so the lanes fade at nearly one rate: 0.0293 over
// 3216 frames and 0.1797 over 1585 both lose about 0.0095 dB per frame. Magnitudes stay below 1,
// since a loop gain of 1 or more would never die away.
constexpr TableAnchor kTimeLane1[] = {{0, 0.0546875f}, {97, 0.974609375f}};
constexpr TableAnchor kTimeLane2[] = {{0, -0.11328125f}, {97, -0.98828125f}};
constexpr TableAnchor kTimeLane3[] = {{0, 0.1796875f}, {97, 0.998046875f}};

// High damp: 0 at row 0, straight lines through rows 50 and 99.
constexpr TableAnchor kDampingAnchors[4][3] = {
    {{0, 0.0f}, {50, 0.482421875f}, {99, 0.95703125f}},
    {{0, 0.0f}, {50, 0.4375f}, {99, 0.8671875f}},
    {{0, 0.0f}, {50, 0.380859375f}, {99, 0.75390625f}},
    {{0, 0.0f}, {50, 0.337890625f}, {99, 0.671875f}},
};

const ReverbLaneTable::LaneAnchors kTimeLanes = {kTimeLane0, kTimeLane1, kTimeLane2, kTimeLane3};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

// Hands out the sparse anchors that data() builds from, not the filled-in rows.
const ReverbLaneTable::LaneAnchors& CV9fx026Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}
const ReverbLaneTable::LaneAnchors& CV9fx026Dsp::dampingAnchors() {
    return kDampingLanes;
}

const DelayReverbClassData& CV9fx026Dsp::data() {
    // Both tables are static because the bundle keeps their addresses; as plain locals they would
    // be gone once data() returned. They are built once and shared by all instances.
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    // Row 40 of lane 0, for example, falls at 0.8 x 0.482421875, about 0.386.
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    static const DelayReverbClassData data{
        .dual = {.knobs = {{{0, 500, 250},
                            {0, 100, 0},
                            {-99, 99, 50},
                            {0, 99, 10},
                            {0, 97, 35},
                            {0, 100, 0},
                            {0, 99, 40},
                            {0, 150, 55}}},
                 .defaultWet = {30.0f, 30.0f},
                 .templateWet = {0.3f, 0.4f},
                 .delayStartsAtDefaults = false},
        .allpassTapBase = 468.0f,
        .rightTapBase = 353.0f,
        .allpass = {-0.7f, -0.7f, -0.7f},
        .directGain = 0.46f,
        .rightGain = 0.385f,
        .collector = {-0.9361111f, -1.0f, -0.9722221f, -0.9780555f},
        .allpassDelays = {709, 161, 386},
        .combDelays = kCombDelays,
        .collectorTaps = {919, 754, 571, 453},
        .inputFirst = {-0.9316406f, 0.9044838f, 0.4921875f},
        .inputSecond = {-0.4023438f, 0.3531075f, 0.5410156f},
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

CV9fx026Dsp::CV9fx026Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDLYRVBDsp(memory, queueCapacity, data()) {}
