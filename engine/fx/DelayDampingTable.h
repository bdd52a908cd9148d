// High-damp table of the feedback delays (the stereo and cross delays and the
// delay halves of the dual types): per step 0-99 the coefficient of the one-pole
// low pass in the loop and the loop's input gain. Constant data; any thread.
#pragma once

struct DelayDamping {
    float coefficient; // Da: weight of the neighbouring frame, 0 .. 0.318359375
    float inputGain;   // Db: weight of the clipped loop input, -0.966796875 .. -0.541015625
};

constexpr int kDelayDampingSteps = 100; // high-damp steps 0-99

// Row of a step; the step is clamped to 0-99.
DelayDamping delayDamping(int step) noexcept;
