// The delay half of the dual effect types 26-33: the left input runs through a
// feedback delay on a 16,384-frame mono line with the delay damping low pass in
// its loop (the stereo delay's DampedDelay on lane 0, damping tap 1). Because the
// damping input gain is negative, the delayed signal and every repeat come out
// inverted. Knob conversions: any thread; step: render thread.
#pragma once

#include <cstdint>

#include "engine/fx/DampedDelay.h"
#include "engine/fx/FourLaneLine.h"

// Words of one delay half inside a dual type's state record.
struct DelayHalfState {
    float feedback;   // -0.998046875 .. 0.998046875
    float damping;    // Da of the delay damping table
    float inputGain;  // Db of the delay damping table
    int32_t delay;    // frames, 1..15,626 once set (0 after activation)
    int32_t position; // running position, counts down (32-bit wrap)
};

class DelayHalf {
public:
    static constexpr uint32_t kLineFrames = 16384; // floats of the line
    static constexpr float kFeedbackPerStep = 0.009667968f;
    static constexpr float kFeedbackLimit = 0.998046875f;

    // Knob conversions: delay ms 0..500 -> truncate(e x 31.25) + 1 frames;
    // feedback -99..99 -> clamp(e x 0.009667968, -0.998046875, 0.998046875).
    static int32_t delayFrames(int step) noexcept;
    static float feedback(int step) noexcept;

    // One sample: answers h, the delayed signal read before the line is written.
    static float step(MonoLine& line, DelayHalfState& s, float x) noexcept {
        const uint32_t w = static_cast<uint32_t>(s.position);
        const DampedDelayLoop loop{s.feedback, s.damping, s.inputGain};
        const float h = DampedDelay::step(line, w, s.delay, kDampTap, 0, 0, loop, x);
        s.position = static_cast<int32_t>(w - 1u);
        return h;
    }

private:
    static constexpr int32_t kDampTap = 1; // the low pass weighs the neighbouring frame
};
