// What the converter delivers at device rates: the engine's tone at its own
// frequency and level, for block sizes up to and beyond one slice, without
// allocating while it renders.
#include "engine/resample/CFsConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/resample/DeviceBuffers.h"
#include "engine/resample/FakeConvEngine.h"
#include "support/AllocationCounter.h"

namespace {

using namespace resample;

struct ToneCase {
    float rate;     // Hz, device
    int32_t frames; // per device block
    double toneHz;  // rendered by the engine at 31,250 Hz
};

// Upward zero crossings, placed between samples by linear interpolation;
// answers the frequency in Hz from the first to the last crossing.
double measureFrequency(const std::vector<float>& signal, double rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t n = 1; n < signal.size(); ++n) {
        if (signal[n - 1] < 0.0f && signal[n] >= 0.0f) {
            const double at = static_cast<double>(n - 1) + signal[n - 1] / (signal[n - 1] - signal[n]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

class CFsConverterTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(CFsConverterTone, SineKeepsItsFrequencyAndLevel) {
    const ToneCase c = GetParam();
    constexpr double kAmplitude = 0.5;
    // Frequency: one second of crossings located to a small fraction of a sample.
    constexpr double kFrequencyToleranceHz = 0.05;
    // Level: the saturated peak of 0.5 (0.6186) through a passband within 0.2%.
    constexpr double kPeak = 0.6186;
    constexpr double kPeakTolerance = 0.003;

    FakeConvEngine engine;
    engine.signal = [&c](int ch, int64_t n) {
        const double phase = 2.0 * std::numbers::pi * c.toneHz * n / kEngineRate;
        return static_cast<float>(kAmplitude * std::sin(phase + 0.3 * ch));
    };
    CFsConverter converter(&engine);
    converter.setSampleRate(c.rate);
    converter.setBlockSize(c.frames);
    converter.setNumChannels(2);
    converter.reset();

    const auto total = static_cast<size_t>(c.rate * 1.2);
    std::vector<float> left;
    left.reserve(total + c.frames);
    DeviceBuffers out(2, c.frames);
    while (left.size() < total) {
        converter.processReplacing(nullptr, out.pointers(), c.frames);
        left.insert(left.end(), out.channel(0).begin(), out.channel(0).end());
    }
    // Skip the start, where the history still holds the reset silence.
    const std::vector<float> settled(left.begin() + static_cast<long>(c.rate * 0.1), left.end());

    EXPECT_NEAR(measureFrequency(settled, c.rate), c.toneHz, kFrequencyToleranceHz);
    float peak = 0.0f;
    for (float y : settled) {
        peak = std::max(peak, std::fabs(y));
    }
    EXPECT_NEAR(peak, kPeak, kPeakTolerance);
}

INSTANTIATE_TEST_SUITE_P(Rates, CFsConverterTone,
                         // Tones that do not divide the device rate, so the samples sweep every
                         // phase of the cycle and the sampled peak meets the true one.
                         ::testing::Values(ToneCase{44100.0f, 256, 997.0}, ToneCase{44100.0f, 4096, 1009.0},
                                           ToneCase{44100.0f, 10000, 441.7}, ToneCase{44100.0f, 333, 5003.0},
                                           ToneCase{48000.0f, 512, 997.0}, ToneCase{48000.0f, 4096, 441.7},
                                           ToneCase{48000.0f, 9000, 3001.0}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             return std::to_string(static_cast<int>(info.param.rate)) + "Hz_" +
                                    std::to_string(info.param.frames) + "frames_" +
                                    std::to_string(static_cast<int>(info.param.toneHz)) + "Hz";
                         });

// Below the saturation knee the curve is a plain gain, so the output must be
// the engine's tone itself, scaled by the curve and the centre tap and
// delayed by 44 engine samples (the reset fill minus the centre tap's reach).
TEST(CFsConverterIdealTone, MatchesTheIdealResampledTone) {
    constexpr double kAmplitude = 0.4; // below the knee of 0.4226
    constexpr double kGain = 1.2383127 * 0.99985015;
    constexpr double kDelay = 44.0; // engine samples
    // The 24-tap kernel's passband ripple and the blend between the 16 phase
    // rows keep the error near 1e-3 up to 5 kHz; dropping the blend gives 3e-2.
    constexpr double kTolerance = 2.5e-3;
    for (float rate : {44100.0f, 48000.0f}) {
        for (double toneHz : {997.0, 5003.0}) {
            FakeConvEngine engine;
            engine.signal = [toneHz](int, int64_t n) {
                return static_cast<float>(kAmplitude *
                                          std::sin(2.0 * std::numbers::pi * toneHz * n / kEngineRate));
            };
            CFsConverter converter(&engine);
            converter.setSampleRate(rate);
            converter.setNumChannels(1);
            converter.reset();
            const double r = kEngineRate / rate;
            double worst = 0.0;
            int64_t frame = 0;
            DeviceBuffers out(1, 700);
            for (int block = 0; block < 40; ++block) {
                converter.processReplacing(nullptr, out.pointers(), 700);
                for (int s = 0; s < 700; ++s, ++frame) {
                    const double position = frame * r - kDelay; // engine samples
                    if (position < kTaps) {
                        continue; // still reading the reset silence
                    }
                    const double expected =
                        kGain * kAmplitude *
                        std::sin(2.0 * std::numbers::pi * toneHz * position / kEngineRate);
                    worst = std::max(worst, std::fabs(out.channel(0)[s] - expected));
                }
            }
            EXPECT_LT(worst, kTolerance) << rate << " Hz, tone " << toneHz;
        }
    }
}

// Device blocks beyond one slice, down to the lowest device rate (where one
// slice needs more engine samples than the history holds), render whole,
// bounded, and without a single allocation.
TEST(CFsConverterLargeBlock, RendersWithoutAllocating) {
    for (float rate : {44100.0f, 48000.0f, kMinDeviceRate}) {
        FakeConvEngine engine;
        engine.signal = [](int, int64_t n) {
            return static_cast<float>(0.5 * std::sin(0.07 * static_cast<double>(n)));
        };
        CFsConverter converter(&engine);
        converter.setSampleRate(rate);
        converter.setBlockSize(kMaxSliceFrames);
        converter.setNumChannels(2);
        constexpr int32_t kFrames = 3 * kMaxSliceFrames + 777;
        DeviceBuffers out(2, kFrames, 9.0f);
        VstMidiEvent event;
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = kFrames - 1;
        event.midiData[0] = static_cast<char>(0x90);
        VstEvent* list[] = {&event};
        VstEvents events;
        events.numEvents = 1;
        events.events = list;

        int64_t allocations = 0;
        {
            AllocationCounter counter;
            for (int block = 0; block < 3; ++block) {
                converter.processEvents(&events);
                converter.processReplacing(nullptr, out.pointers(), kFrames);
                converter.process(nullptr, out.pointers(), kFrames);
            }
            allocations = int64_t(counter.allocations());
        }
        EXPECT_EQ(allocations, 0) << rate;
        EXPECT_FALSE(engine.badRenderCall);
        const double consumed = kEngineRate / rate * 6.0 * kFrames;
        EXPECT_NEAR(static_cast<double>(engine.samplesRendered), consumed, kEngineBlockFrames) << rate;
        bool moved = false;
        for (int ch = 0; ch < 2; ++ch) {
            for (float y : out.channel(ch)) {
                ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 2.0f) << rate;
                moved = moved || y != 0.0f;
            }
        }
        EXPECT_TRUE(moved) << rate;
    }
}

} // namespace
