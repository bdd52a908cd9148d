// Set-up calls, channel switching, saturation and output limits of the
// sample-rate converter.
#include "engine/resample/CFsConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/resample/DeviceBuffers.h"
#include "engine/resample/FakeConvEngine.h"

namespace {

using namespace resample;

// Row 0 of the interpolation table peaks at the window's centre value, so at
// the engine rate the output is the saturated input scaled by it.
constexpr float kCentreTap = 0.99985015f;
// Engine samples between an input sample and its output at the engine rate:
// the reset fill minus the tap where row 0 peaks plus one phase step.
constexpr int kIdentityDelay = 44;
// Interpolation in float over 24 taps.
constexpr float kFloatTolerance = 1e-5f;

// Plain gain up to the knee, then the cube of the excess is taken off; copysign gives that cube
// the input's sign, which keeps the curve odd. For 0.5 the excess is 0.07735 and its cube 0.00046,
// giving 0.6186. The curve peaks at 1.0 for an input of 1.0 and falls again beyond it.
float referenceSaturate(float x) {
    const float over = std::max(std::fabs(x) - 0.42264974f, 0.0f);
    return 1.2383127f * (x - std::copysign(over * over * over, x));
}

// The engine is told a fixed rate and block of its own, while the device's block size reaches it
// only as the host block size.
TEST(CFsConverterSetup, TellsTheEngineItsRateAndBlock) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    // The constructor itself has made this one call, before any set-up call from the host.
    EXPECT_EQ(engine.blockSizeCalls, 1);
    EXPECT_EQ(engine.lastBlockSize, kEngineBlockFrames);
    EXPECT_EQ(engine.lastHostBlockSize, kEngineBlockFrames);
    EXPECT_EQ(converter.getBlockSize(), kEngineBlockFrames);

    converter.setSampleRate(48000.0f);
    EXPECT_EQ(engine.lastSampleRate, 31250.0f);
    EXPECT_EQ(converter.getSampleRate(), 48000.0f);

    // Sizes are held between kEngineBlockFrames and kMaxSliceFrames, so 10 and -5 rise to the
    // lower limit and 100000 drops to the upper one. The engine must be told the held value, not
    // the one asked for.
    const struct {
        int32_t asked;
        int32_t held;
    } blockCases[] = {
        {512, 512}, {10, kEngineBlockFrames}, {-5, kEngineBlockFrames}, {100000, kMaxSliceFrames}};
    for (const auto& c : blockCases) {
        converter.setBlockSize(c.asked);
        EXPECT_EQ(converter.getBlockSize(), c.held) << c.asked;
        EXPECT_EQ(engine.lastHostBlockSize, c.held) << c.asked;
        EXPECT_EQ(engine.lastBlockSize, kEngineBlockFrames);
    }
}

TEST(CFsConverterSetup, UnusableRatesAreHeldInRange) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(0.0f);
    EXPECT_EQ(converter.getSampleRate(), kMinDeviceRate);
    converter.setSampleRate(1.0e9f);
    EXPECT_EQ(converter.getSampleRate(), kMaxDeviceRate);
    // A usable rate goes in first, so that keeping it after the NaN can be told apart from falling
    // back to either limit. NaN needs its own handling because it compares false with both limits
    // and would pass through a plain clamp.
    converter.setSampleRate(44100.0f);
    converter.setSampleRate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(converter.getSampleRate(), 44100.0f);

    // Whatever the rate, rendering stays bounded and finite.
    engine.signal = [](int, int64_t n) { return static_cast<float>(std::sin(0.01 * n)); };
    for (float rate : {0.0f, -44100.0f, 1.0e9f}) {
        converter.setSampleRate(rate);
        DeviceBuffers out(2, kMaxSliceFrames);
        converter.setNumChannels(2);
        converter.processReplacing(nullptr, out.pointers(), kMaxSliceFrames);
        for (float y : out.channel(0)) {
            ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 1.0f) << rate;
        }
    }
}

// Null outputs and frame counts of zero or less must return before the engine is touched, in both
// the replacing and the accumulating form. A begin call or a rendered block here would move the
// engine on without any output to show for it.
TEST(CFsConverterSetup, NoOutputsOrNoFramesRenderNothing) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(44100.0f);
    converter.setNumChannels(2);
    DeviceBuffers out(2, 64);
    converter.processReplacing(nullptr, nullptr, 64);
    converter.processReplacing(nullptr, out.pointers(), 0);
    converter.processReplacing(nullptr, out.pointers(), -64);
    converter.process(nullptr, nullptr, 64);
    EXPECT_EQ(engine.blocks, 0);
    EXPECT_EQ(engine.beginCalls, 0);
}

// At the engine rate the converter passes each sample through the saturation
// and the centre tap only, delayed by a fixed count.
TEST(CFsConverterSaturation, EngineRateOutputIsTheSaturatedInput) {
    FakeConvEngine engine;
    // The fixed seed makes a failure repeatable. The range of 1.6 covers the straight part, the
    // bend above the knee and the falling part beyond 1.0.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.6f, 1.6f);
    // The signal reads this vector without a bounds check, so it must outlast what the engine
    // renders. The blocks below ask for 8,683 samples in all, which leaves ample room for the
    // engine working ahead in whole blocks.
    std::vector<float> input(20000);
    for (float& x : input) {
        x = noise(random);
    }
    engine.signal = [&input](int ch, int64_t n) { return ch == 0 ? input[n] : 0.0f; };

    CFsConverter converter(&engine);
    // With device and engine rates equal, the read position advances by exactly one engine sample
    // per frame, so the same table row serves throughout and each output depends on a single
    // input.
    converter.setSampleRate(31250.0f);
    converter.setNumChannels(2);
    converter.reset();
    std::vector<float> output;
    // Uneven sizes, down to a single frame, are joined into one stream, so a sample lost or
    // repeated at a block boundary would shift everything after it and fail the comparison.
    for (int frames : {100, 1, 333, 4096, 57, 4096}) {
        DeviceBuffers out(2, frames);
        converter.processReplacing(nullptr, out.pointers(), frames);
        output.insert(output.end(), out.channel(0).begin(), out.channel(0).end());
    }
    // These outputs still come from the silence that reset() put into the history; output 44 is
    // the first to carry input 0.
    for (int n = 0; n < kIdentityDelay; ++n) {
        ASSERT_NEAR(output[n], 0.0f, kFloatTolerance) << n;
    }
    for (size_t n = kIdentityDelay; n < output.size(); ++n) {
        const float expected =
            std::clamp(referenceSaturate(input[n - kIdentityDelay]) * kCentreTap, -1.0f, 1.0f);
        ASSERT_NEAR(output[n], expected, kFloatTolerance) << n;
    }
}

// Constant inputs pick out single points of the curve: 0.2 lies on the straight part, 0.5 just
// above the knee, 1.0 at the peak, and 1.2 and 1.5 where the output falls back to 0.904 and 0.309.
TEST(CFsConverterSaturation, CurveValues) {
    const struct {
        float input;
        float output; // before the centre tap
        float tolerance;
    } cases[] = {{0.0f, 0.0f, 1e-6f},   {0.5f, 0.6186f, 1e-4f}, {-0.5f, -0.6186f, 1e-4f},
                 {1.0f, 1.0f, 1e-5f},   {-1.0f, -1.0f, 1e-5f},  {1.2f, 0.904f, 1e-3f},
                 {1.5f, 0.309f, 1e-3f}, {0.2f, 0.24766f, 1e-4f}};
    for (const auto& c : cases) {
        FakeConvEngine engine;
        engine.signal = [&c](int, int64_t) { return c.input; };
        CFsConverter converter(&engine);
        converter.setSampleRate(31250.0f);
        converter.setNumChannels(1);
        DeviceBuffers out(1, 256);
        converter.processReplacing(nullptr, out.pointers(), 256);
        // Only the last frame is read, when the constant has long replaced the starting silence
        // under the whole kernel.
        EXPECT_NEAR(out.channel(0)[255], c.output * kCentreTap, c.tolerance) << c.input;
    }
}

// Engine output far outside the curve's range, infinite or not a number
// still gives finite output within -1..1 at any rate.
TEST(CFsConverterSaturation, HostileEngineOutputStaysBounded) {
    const float inf = std::numeric_limits<float>::infinity();
    // The signal steps through these seven values, so any seven samples in a row hold both
    // infinities and a NaN, and the 24-tap kernel spans them together. Infinities of opposite sign
    // would sum to NaN, and a plain clamp on the output would let that through.
    const float values[] = {3.0f, -3.0f, 1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (float rate : {31250.0f, 44100.0f, 96000.0f}) {
        FakeConvEngine engine;
        // Adding the channel number offsets the two channels by one value, so they never receive
        // the same one at the same time.
        engine.signal = [&values](int ch, int64_t n) { return values[(n + ch) % std::size(values)]; };
        CFsConverter converter(&engine);
        converter.setSampleRate(rate);
        converter.setNumChannels(2);
        DeviceBuffers out(2, 2000);
        for (int block = 0; block < 4; ++block) {
            converter.processReplacing(nullptr, out.pointers(), 2000);
            for (int ch = 0; ch < 2; ++ch) {
                for (float y : out.channel(ch)) {
                    ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 1.0f) << rate;
                }
            }
        }
    }
}

class CFsConverterChannels : public ::testing::Test {
protected:
    void SetUp() override {
        converter.setSampleRate(44100.0f);
        converter.setNumChannels(2);
    }

    // Declared before the converter, which is built with a pointer to it: members are constructed
    // in this order and destroyed in reverse, so the engine exists for the converter's whole life.
    FakeConvEngine engine;
    CFsConverter converter{&engine};
};

TEST_F(CFsConverterChannels, CountLimitsWhichChannelsExist) {
    EXPECT_TRUE(converter.isChannelActive(0));
    EXPECT_TRUE(converter.isChannelActive(1));
    EXPECT_FALSE(converter.isChannelActive(2));
    EXPECT_FALSE(converter.isChannelActive(-1));
    // Switching on a channel at or above the count has no effect, and the request is not
    // remembered for a later, larger count.
    converter.setChannelActive(5, true);
    EXPECT_FALSE(converter.isChannelActive(5));
    // A count above the limit is cut to kMaxChannels. Raising the count does not switch channels
    // on; each one needs its own setChannelActive call.
    converter.setNumChannels(40);
    EXPECT_EQ(converter.getNumChannels(), kMaxChannels);
    EXPECT_FALSE(converter.isChannelActive(5)); // still off from the count of 2
    converter.setChannelActive(5, true);
    EXPECT_TRUE(converter.isChannelActive(5));
    EXPECT_FALSE(converter.isChannelActive(kMaxChannels));
}

TEST_F(CFsConverterChannels, InactiveChannelIsClearedAndActiveOneUntouchedByIt) {
    engine.signal = [](int, int64_t) { return 0.5f; };
    converter.setChannelActive(1, false);
    // The fill of 7 shows that the inactive channel is actively written with zeros, since a buffer
    // merely skipped would keep it.
    DeviceBuffers out(2, 512, 7.0f); // only two buffers: nothing beyond them is written
    converter.processReplacing(nullptr, out.pointers(), 512);
    for (float y : out.channel(1)) {
        ASSERT_EQ(y, 0.0f);
    }
    EXPECT_NEAR(out.channel(0)[511], 0.6186f, 1e-3f);
}

// If the channel resumed with the history it held when switched off, its first samples would carry
// the old 0.9 level. The engine falls silent while the channel is off, so any sound afterwards
// must be old.
TEST_F(CFsConverterChannels, SwitchingOnAgainPlaysNoStaleHistory) {
    float level = 0.9f;
    engine.signal = [&level](int, int64_t) { return level; };
    DeviceBuffers out(2, 256);
    converter.processReplacing(nullptr, out.pointers(), 256);
    // Confirms that sound did reach this channel, without which the silence checked at the end
    // would prove nothing. An input of 0.9 saturates to about 0.98.
    ASSERT_GT(out.channel(1)[255], 0.5f);

    converter.setChannelActive(1, false);
    level = 0.0f;
    converter.processReplacing(nullptr, out.pointers(), 256);
    converter.setChannelActive(1, true);
    converter.processReplacing(nullptr, out.pointers(), 256);
    for (float y : out.channel(1)) {
        ASSERT_NEAR(y, 0.0f, 1e-6f);
    }
}

TEST_F(CFsConverterChannels, ResetClearsTheRecentHistory) {
    float level = 0.5f;
    engine.signal = [&level](int, int64_t) { return level; };
    DeviceBuffers out(2, 256);
    converter.processReplacing(nullptr, out.pointers(), 256);
    // The engine goes silent before the reset, so anything heard afterwards was left over from the
    // first block. The check starts at the first frame, where such a remainder would show.
    level = 0.0f;
    converter.reset();
    converter.processReplacing(nullptr, out.pointers(), 256);
    for (float y : out.channel(0)) {
        ASSERT_NEAR(y, 0.0f, 1e-6f);
    }
}

TEST_F(CFsConverterChannels, AccumulatingFormAddsWhatTheReplacingFormWrites) {
    engine.signal = [](int ch, int64_t n) { return static_cast<float>(0.4 * std::sin(0.05 * n + ch)); };
    // Rendering moves an engine forward, so one converter could not produce the same stretch of
    // signal twice. A second pair with the same signal, settings and block sizes stays in step
    // with the first.
    FakeConvEngine twinEngine;
    twinEngine.signal = engine.signal;
    CFsConverter twin(&twinEngine);
    twin.setSampleRate(44100.0f);
    twin.setNumChannels(2);

    // Running two blocks without a reset also compares the position and history carried from the
    // first into the second.
    for (int frames : {300, 6000}) {
        DeviceBuffers replaced(2, frames);
        // The starting value of 0.25 must survive under the added signal; a form that overwrote
        // the buffer would miss the expected sum by that amount.
        DeviceBuffers added(2, frames, 0.25f);
        converter.processReplacing(nullptr, replaced.pointers(), frames);
        twin.process(nullptr, added.pointers(), frames);
        for (int ch = 0; ch < 2; ++ch) {
            for (int s = 0; s < frames; ++s) {
                ASSERT_FLOAT_EQ(added.channel(ch)[s], replaced.channel(ch)[s] + 0.25f);
            }
        }
    }
    // One begin and one end per device block, also when it is split.
    EXPECT_EQ(twinEngine.beginCalls, 2);
    EXPECT_EQ(twinEngine.endCalls, 2);
    EXPECT_FALSE(twinEngine.badRenderCall);
}

} // namespace
