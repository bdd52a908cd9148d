// Idle skipping of the effect unit: with it on and off, the same input gives the same output
// bit for bit, through bursts, tails ringing out and long stretches of exact silence, and the
// skipping does engage once the unit has come to rest.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "engine/fx/CV9fx.h"

namespace {

constexpr int kFrames = 32;

TEST(CV9fxIdle, SkippingZeroBlocksChangesNoOutputSample) {
    const struct {
        const char* name;
        int routing;
        int fx1, fx2; // effect types
        bool enabled;
    } cases[] = {
        {"serial, hall into delay", 2, 1, 10, true},
        {"serial with side input, chorus and room", 1, 12, 3, true},
        {"parallel, plate and phaser", 0, 5, 16, true},
        {"parallel, not enabled", 0, 1, 1, false},
        {"serial, no effect", 2, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CV9fx skipping, reference;
        reference.setIdleSkipping(false);
        for (CV9fx* unit : {&skipping, &reference}) {
            unit->setParameterValue(2, 8, c.routing, 0);
            unit->setParameterValue(2, 0, c.fx1, 0);
            unit->setParameterValue(2, 1, c.fx2, 0);
        }
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::array<std::array<float, kFrames>, 4> in{}, outA{}, outB{};
        const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
        float* a[4] = {outA[0].data(), outA[1].data(), outA[2].data(), outA[3].data()};
        float* b[4] = {outB[0].data(), outB[1].data(), outB[2].data(), outB[3].data()};
        int differ = 0;
        bool engaged = false;
        // Bursts of noise, each followed by silence long enough for the tails to end and the
        // slots to stop; the last silence is broken by one sample in the middle of a block.
        for (int burst = 0; burst < 3; ++burst) {
            for (int block = 0; block < 1400; ++block) {
                for (auto& channel : in) channel.fill(0.0f);
                if (block < 40)
                    for (auto& channel : in)
                        for (float& v : channel) v = noise(rng);
                if (burst == 2 && block == 1300) in[0][17] = 0.25f;
                if (burst == 1 && block == 1200) in[2][3] = -0.0f; // not an exact zero block
                skipping.process(inputs, a, kFrames, c.enabled);
                reference.process(inputs, b, kFrames, c.enabled);
                for (int ch = 0; ch < 4; ++ch)
                    differ += std::memcmp(a[ch], b[ch], sizeof(float) * kFrames) != 0;
                engaged = engaged || skipping.isIdle();
                EXPECT_EQ(skipping.isActive(0), reference.isActive(0));
                EXPECT_EQ(skipping.isActive(1), reference.isActive(1));
            }
        }
        EXPECT_EQ(differ, 0);
        EXPECT_TRUE(engaged);
        EXPECT_FALSE(reference.isIdle());
    }
}

} // namespace
