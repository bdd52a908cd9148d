/*
 * Expands a few anchor rows per lane into full coefficient tables and reads them back with clamped
 * indices. Both builders interpolate between anchors, round to the grid and hold each magnitude at
 * or above the one before it. The decay builder interpolates a ratio of decay times and converts
 * the result to feedback, while the linear builder interpolates the magnitudes directly. The sign
 * is left out of this work and applied when an entry is stored.
 */
#include "engine/fx/ReverbLaneTable.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/FxConstants.h"

namespace {

constexpr double kDecayDb = 60.0;

// Loop gain per unit of feedback for a 60 dB decay in `seconds`.
double feedbackForDecay(double seconds, int32_t delayFrames) {
    // The loss over all passes through the comb within the given time must add up to 60 dB. At
    // 31,250 frames per second, 3125 frames and 0.3 s make three passes of 20 dB, so the loop gain
    // is 0.1 and the feedback 0.1 / 0.9649 = 0.1036.
    const double loopGain =
        std::pow(10.0, -(kDecayDb / 20.0) * delayFrames / (zem::fx::kEngineRate * seconds));
    return loopGain / ReverbLaneTable::kCombLoopScale;
}

double roundToGrid(double magnitude) {
    // The limit is itself a grid point, so rounding after the clamp cannot pass it; 0.7 gives
    // 358.4 steps and so 358/512.
    const double limited = std::clamp(magnitude, 0.0, static_cast<double>(ReverbLaneTable::kLimit));
    return std::nearbyint(limited * 512.0) / 512.0;
}

// Value at `row` of the piecewise-linear curve through (anchor row, y).
template <class Y> double interpolate(std::span<const TableAnchor> anchors, int row, Y y) {
    for (std::size_t j = 0; j + 1 < anchors.size(); ++j) {
        const TableAnchor& a = anchors[j];
        const TableAnchor& b = anchors[j + 1];
        if (row <= b.row) {
            if (b.row == a.row) return y(j + 1);
            const double t = static_cast<double>(row - a.row) / (b.row - a.row);
            return y(j) + (y(j + 1) - y(j)) * t;
        }
    }
    // Rows past the last anchor, and lanes with a single anchor, take the last value.
    return y(anchors.size() - 1);
}

} // namespace

double ReverbLaneTable::combDecaySeconds(double g, int32_t delayFrames) noexcept {
    const double loopGain = std::fabs(g) * kCombLoopScale;
    // A comb without feedback has no tail, and log10 must not be given 0.
    if (loopGain <= 0.0) return 0.0;
    return -(kDecayDb / 20.0) * delayFrames / (zem::fx::kEngineRate * std::log10(loopGain));
}

ReverbLaneTable ReverbLaneTable::decay(const LaneAnchors& anchors,
                                       const std::array<int32_t, kLanes>& combDelays, int rows) {
    ReverbLaneTable table;
    table.rows_ = std::clamp(rows, 1, kMaxRows);
    for (int lane = 0; lane < kLanes; ++lane) {
        const std::span<const TableAnchor> lanes = anchors[lane];
        if (lanes.empty()) continue;
        const int32_t delay = combDelays[lane];
        // Ratio of the time each anchor gives to the time it aims at.
        std::array<double, kMaxRows> ratio{};
        for (std::size_t j = 0; j < lanes.size() && j < ratio.size(); ++j) {
            const double magnitude = std::fabs(lanes[j].value);
            // A capped entry does not tell which longer time was wanted, so the earlier ratio
            // carries on, or the plain aim for a first anchor.
            if (magnitude >= kLimit) {
                ratio[j] = j == 0 ? 1.0 : ratio[j - 1];
            } else {
                ratio[j] = combDecaySeconds(magnitude, delay) / targetDecaySeconds(lanes[j].row);
            }
        }
        const float sign = std::signbit(lanes.front().value) ? -1.0f : 1.0f;
        double previous = 0.0;
        for (int row = 0; row < table.rows_; ++row) {
            const double r = interpolate(lanes, row, [&](std::size_t j) { return ratio[j]; });
            const double magnitude =
                std::max(previous, roundToGrid(feedbackForDecay(targetDecaySeconds(row) * r, delay)));
            previous = magnitude;
            table.values_[lane][row] = sign * static_cast<float>(magnitude);
        }
    }
    return table;
}

ReverbLaneTable ReverbLaneTable::linear(const LaneAnchors& anchors, int rows) {
    ReverbLaneTable table;
    table.rows_ = std::clamp(rows, 1, kMaxRows);
    for (int lane = 0; lane < kLanes; ++lane) {
        const std::span<const TableAnchor> lanes = anchors[lane];
        if (lanes.empty()) continue;
        // Taken from the last anchor because a lane may start at 0, whose sign says nothing about
        // the later rows.
        const float sign = std::signbit(lanes.back().value) ? -1.0f : 1.0f;
        double previous = 0.0;
        for (int row = 0; row < table.rows_; ++row) {
            const double y =
                interpolate(lanes, row, [&](std::size_t j) { return std::fabs(lanes[j].value); });
            const double magnitude = std::max(previous, roundToGrid(y));
            previous = magnitude;
            table.values_[lane][row] = sign * static_cast<float>(magnitude);
        }
    }
    return table;
}

float ReverbLaneTable::at(int lane, int row) const noexcept {
    lane = std::clamp(lane, 0, kLanes - 1);
    row = std::clamp(row, 0, rows_ - 1);
    return values_[lane][row];
}
