/*
 * Describes a reverb with widely spread comb lengths, 2112 to 5514 frames, for the CV9fxREVDsp
 * base to run. ReverbLaneTable turns the anchors into full tables, and data() gathers them with
 * the fixed gains and delays. The constructor fetches that record first, so the tables exist
 * before the base part of the object does.
 */
#include "engine/fx/CV9fx003Dsp.h"

namespace {

// The last anchor sits on the last row: 98 rows end at 97, and the 100 damping rows at 99. A
// changed count needs its anchors moved too.
constexpr int kReverbTimeRows = 98;
constexpr int kDampingRows = 100;

// The longest, 5514 frames, would last about 125 ms at 44.1 kHz. The lengths also go into the
// decay rule, so editing one affects the reverb-time table as well.
constexpr std::array<int32_t, 4> kCombDelays = {5514, 2112, 4923, 2536}; // frames

// Reverb time: lanes 0-3 at rows 0, 48 and 97; the rows between follow the decay rule.
constexpr TableAnchor kReverbTimeAnchors[4][3] = {
    {{0, -0.001953125f}, {48, -0.810546875f}, {97, -0.9140625f}},
    {{0, 0.099609375f}, {48, 0.94140625f}, {97, 0.986328125f}},
    {{0, -0.00390625f}, {48, -0.830078125f}, {97, -0.92578125f}},
    {{0, 0.0625f}, {48, 0.923828125f}, {97, 0.9765625f}},
};
// High damp: 0 at row 0 rising linearly to each lane's maximum at row 99.
constexpr TableAnchor kDampingAnchors[4][2] = {
    {{0, 0.0f}, {99, 0.95703125f}},
    {{0, 0.0f}, {99, 0.591796875f}},
    {{0, 0.0f}, {99, 0.853515625f}},
    {{0, 0.0f}, {99, 0.904296875f}},
};

const ReverbLaneTable::LaneAnchors kTimeLanes = {kReverbTimeAnchors[0], kReverbTimeAnchors[1],
                                                 kReverbTimeAnchors[2], kReverbTimeAnchors[3]};
const ReverbLaneTable::LaneAnchors kDampingLanes = {kDampingAnchors[0], kDampingAnchors[1],
                                                    kDampingAnchors[2], kDampingAnchors[3]};

} // namespace

const ReverbLaneTable::LaneAnchors& CV9fx003Dsp::reverbTimeAnchors() {
    return kTimeLanes;
}

const ReverbClassData& CV9fx003Dsp::data() {
    static const ReverbLaneTable reverbTime =
        ReverbLaneTable::decay(kTimeLanes, kCombDelays, kReverbTimeRows);
    // Lane 1 has the shortest comb and the lowest maximum; a third of the way up, at row 33, its
    // line passes 0.197265625.
    static const ReverbLaneTable damping = ReverbLaneTable::linear(kDampingLanes, kDampingRows);
    // Designated initialisers must keep the member order of ReverbClassData. The table pointers
    // stay valid because both tables have static storage.
    static const ReverbClassData data{
        .knobs = {{{0, 97, 38},
                   {100, 100, 50},
                   {0, 99, 40},
                   {0, 200, 120},
                   {0, 99, 46},
                   {0, 100, 50},
                   {-12, 12, -2},
                   {-12, 12, 0}}},
        .allpass = {-0.83f, -0.6965f, -0.7f, -0.71f},
        .allpassDelays = {1866, 2686, 1562, 1488},
        .combDelays = kCombDelays,
        .leftGains = {-0.740169f, -0.886517f, -0.833708f, -0.930618f},
        .leftTaps = {953, 1113, 2241, 746},
        .rightGains = {-0.946067f, -0.702247f, -1.0f, -0.702247f},
        .rightTaps = {919, 764, 615, 473},
        .defaultWetLevel = 40.0f,
        .feedBase = 0.0f,
        .leftBase = 0.0f,
        .rightBase = 0.0f,
        .directBase = 0.0f,
        .leftReflection = 0.8359375f,
        .rightReflection = 0.814453125f,
        .directReflection = 0.998046875f,
        .reverbTime = &reverbTime,
        .damping = &damping,
    };
    return data;
}

CV9fx003Dsp::CV9fx003Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxREVDsp(memory, queueCapacity, data()) {}
