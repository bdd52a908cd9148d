// Four-lane coefficient tables of the reverb-style effects (reverb time -> comb
// feedback, high damp -> comb damping), one row per parameter step, values in
// multiples of 1/512. Built on the main thread when the effect classes are made
// (once per type); read by the DSP objects when a parameter changes.
//
// A table is given by anchor rows per lane and filled by one rule:
// - decay tables: row r aims at a 60 dB decay of the lane's comb of (r + 2) x 0.1 s,
//   i.e. a loop gain of 10^(-3 delay / (31,250 x time)); the ratio between the time
//   an anchor entry really gives and that aim is interpolated linearly between
//   anchors, so every anchor is reproduced exactly and the rows between follow the
//   same curve. An anchor at the 511/512 limit keeps the ratio of the anchor before it.
// - linear tables: straight lines between the anchors.
// Both round each entry to the nearest 1/512, limit magnitudes to 511/512, carry
// the anchor's sign and never decrease in magnitude along a lane.
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct TableAnchor {
    int row;
    float value; // signed; the lane's sign is taken from its anchors
};

class ReverbLaneTable {
public:
    static constexpr int kLanes = 4;
    static constexpr int kMaxRows = 100;
    static constexpr float kGrid = 1.0f / 512.0f;
    static constexpr float kLimit = 511.0f / 512.0f;
    // Comb loop gain per unit of feedback at DC with no damping: 511/512 x 0.966796875.
    static constexpr double kCombLoopScale = 0.998046875 * 0.966796875;

    using LaneAnchors = std::array<std::span<const TableAnchor>, kLanes>;

    // anchors of each lane in rising row order, first at row 0, last at rows - 1.
    // combDelays: frames of the comb each lane's feedback is for.
    static ReverbLaneTable decay(const LaneAnchors& anchors, const std::array<int32_t, kLanes>& combDelays,
                                 int rows);
    static ReverbLaneTable linear(const LaneAnchors& anchors, int rows);

    // Decay time in s aimed at by row r of a decay table.
    static double targetDecaySeconds(int row) noexcept { return (row + 2) * 0.1; }
    // 60 dB decay time in s of a comb of delay frames whose feedback magnitude is g.
    static double combDecaySeconds(double g, int32_t delayFrames) noexcept;

    int rows() const noexcept { return rows_; }
    // row clamped to 0..rows - 1, lane to 0..3.
    float at(int lane, int row) const noexcept;

private:
    std::array<std::array<float, kMaxRows>, kLanes> values_{};
    int rows_ = 0;
};
