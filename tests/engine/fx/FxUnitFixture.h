// Test fixture driving one effect unit block by block with four input and four
// output channels of 32 samples.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

#include "engine/fx/CV9fx.h"

class FxUnitFixture : public testing::Test {
protected:
    static constexpr int kFrames = 32;
    // Blocks after which every gain has settled: 0.995^3200 is below 1e-6.
    static constexpr int kSettleBlocks = 100;
    // A settled gain differs from its target by the float rounding of the smoothing
    // (about 1e-5 relative); two gains in series double that.
    static constexpr float kSettledTolerance = 3e-5f;

    explicit FxUnitFixture(std::unique_ptr<CV9fx> made = std::make_unique<CV9fx>()) : unit(std::move(made)) {}

    void fillConstant(int channel, float value) { in[channel].fill(value); }
    void fillNoise(int channel, float amplitude) {
        std::uniform_real_distribution<float> dist(-amplitude, amplitude);
        for (float& v : in[channel]) v = dist(rng);
    }
    void run(bool enabled = true) { unit->process(inputs, outputs, kFrames, enabled); }
    void runBlocks(int blocks, bool enabled = true) {
        for (int b = 0; b < blocks; ++b) run(enabled);
    }

    std::unique_ptr<CV9fx> unit;
    std::mt19937 rng{20240611};
    std::array<std::array<float, kFrames>, 4> in{};
    std::array<std::array<float, kFrames>, 4> out{};
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
};
