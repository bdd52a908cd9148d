// One feedback delay with a one-pole damping low pass in its loop, on a lane of a
// LaneDelayLine (render thread). At running position n:
//   d = R[n + delay]                                   R: the lane read
//   u = clamp(input + d x feedback x inputGain, -1, 0.99999809)
//   W[n] = damping x R[n + dampTap] + inputGain x u    W: the lane written
// and d is the delayed signal heard. The stereo delay reads the lane it writes,
// the cross delay the other side's lane; the dual types' delay halves run it on a
// mono line (both lanes 0, dampTap 1). Delays and taps must not be 0 modulo the
// line length, so the read never meets the frame being written.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/fx/FourLaneLine.h"

struct DampedDelayLoop {
    float feedback;  // -0.998046875 .. 0.998046875
    float damping;   // Da of the damping table
    float inputGain; // Db of the damping table (negative: every repeat inverts)
};

class DampedDelay {
public:
    static constexpr float kClipLow = -1.0f;
    static constexpr float kClipHigh = 0.99999809f; // float bits 0x3F7FFFE0

    template <int Lanes>
    static float step(LaneDelayLine<Lanes>& line, uint32_t position, int32_t delay, int32_t dampTap,
                      int readLane, int writeLane, const DampedDelayLoop& loop, float input) noexcept {
        const float delayed = line.read(position, delay, readLane);
        const float u = std::clamp(input + delayed * loop.feedback * loop.inputGain, kClipLow, kClipHigh);
        line.write(position, writeLane,
                   loop.damping * line.read(position, dampTap, readLane) + loop.inputGain * u);
        return delayed;
    }
};
