/*
 * Tests the object that sits between the audio engine, the MIDI sources and the plug-in: how it
 * turns buffer durations into a MIDI latency, when queued messages reach the plug-in, and whether
 * notes sound at the right pitch. Messages go in through queueMidi or the listener interfaces and
 * wait until render, which hands those that are due to the plug-in and then asks it for audio.
 * Timing tests use a plug-in that logs what it receives, so order and frame offsets can be
 * compared as text. Sound tests use the real plug-in and examine the rendered samples.
 */
#include "app/bridge/AppEnvironment.h"

#include "app/bridge/BridgeFixtures.h"
#include "platform/foundation/MainQueue.h"
#include "support/SineSoundSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zem {
namespace {

using test::FakeClock;
using test::RecordingVst;

// Well away from zero, because a stamp of zero means "play at once".
constexpr uint64_t kStart = 1'000'000'000'000; // ticks
// 256 frames at 44,100 Hz, truncated to whole nanoseconds, doubled.
constexpr uint64_t kBufferNanoseconds = 5'804'988;
constexpr uint64_t kLatencyNanoseconds = 2 * kBufferNanoseconds; // 11,609,976

// The environment is declared after the clock, queue, center and log it uses, so it is destroyed
// before them. Both lambdas capture this, so the fixture has to stay at one address.
struct EnvironmentFixture {
    FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    std::vector<std::string> log;
    uint64_t audioLatency = 0; // what the audio I/O engine would answer, ns
    std::unique_ptr<AppEnvironment> environment;
    std::vector<float> left = std::vector<float>(4096), right = std::vector<float>(4096);

    explicit EnvironmentFixture(bool recording = true) {
        BridgeServices services;
        services.clock = &clock;
        services.mainQueue = &queue;
        services.center = &center;
        // Without a factory the environment makes its own plug-in, which the sound tests need
        // because the recording one does not render.
        if (recording) services.pluginFactory = [this] { return std::make_unique<RecordingVst>(log); };
        environment =
            std::make_unique<AppEnvironment>(44100.0f, std::move(services), [this] { return audioLatency; });
    }

    // The buffers hold 4,096 frames, the most a test may ask for. With channels = 1 the span
    // simply leaves out the right output.
    void render(uint64_t time, uint32_t frames, std::size_t channels = 2) {
        float* outputs[2] = {left.data(), right.data()};
        environment->render(time, {}, std::span<float* const>(outputs, channels), frames);
    }
};

TEST(AppEnvironmentLatency, IsTwiceTheBufferDurationInHostClockTicks) {
    EnvironmentFixture f;
    EXPECT_EQ(f.environment->getMidiLatency(), 0u); // no audio I/O engine yet

    f.audioLatency = kLatencyNanoseconds;
    f.environment->ioBufferDurationChanged(double(kBufferNanoseconds));
    EXPECT_EQ(f.environment->getMidiLatency(), 11'609'976u); // time base 1/1

    f.clock.base = {125, 3}; // 125/3 ns per tick
    f.environment->ioBufferDurationChanged(double(kBufferNanoseconds));
    // Nanoseconds become ticks by multiplying with 3 before dividing by 125: 34,829,928 / 125
    // gives 278,639 whole ticks.
    EXPECT_EQ(f.environment->getMidiLatency(), 11'609'976u * 3 / 125);

    // A time base with a zero numerator would divide by zero; the latency has to become 0 instead.
    f.clock.base = {0, 1};
    f.environment->ioBufferDurationChanged(double(kBufferNanoseconds));
    EXPECT_EQ(f.environment->getMidiLatency(), 0u);

    f.clock.base = {1, 1};
    f.environment->setLatencySource({}); // none: 0
    EXPECT_EQ(f.environment->getMidiLatency(), 0u);
}

TEST(AppEnvironmentMidi, StampedMessagesPlayOneLatencyLaterAndStampZeroAtOnce) {
    EnvironmentFixture f;
    f.audioLatency = kLatencyNanoseconds;
    f.environment->ioBufferDurationChanged(double(kBufferNanoseconds));
    const uint64_t second = kStart + 5'804'988; // the next 256-frame slice, truncated

    const std::vector<uint8_t> screen{0x90, 60, 100}, input{0x91, 62, 90}, audio{0x92, 64, 80},
        zero{0xB0, 1, 9};
    f.environment->queueMidi(kStart, screen);
    MidiInputListener& midiInput = *f.environment;
    AudioIOListener& audioIO = *f.environment;
    // The first argument, 7 here and 0 in the next call, leaves no trace in the log; only the
    // bytes and the stamp count.
    midiInput.receiveMidiAtTime(7, input, kStart);
    audioIO.receiveMidiAtTime(0, audio, kStart);
    f.environment->queueMidi(0, zero);
    f.environment->queueMidi(kStart, {});                                   // empty: ignored
    f.environment->receiveMidiAtOffset(std::vector<uint8_t>{0xC0, 3}, 300); // unchanged offset
    f.environment->receiveMidiAtOffset({}, 0);
    f.log.clear();

    f.render(kStart, 256);
    f.render(second, 256);
    // Stamped "now", played two buffers (511.99 frames) later: the end of the second slice.
    EXPECT_EQ(f.log, (std::vector<std::string>{"midi b0 01 09 @0", "render 256", "midi c0 03 00 @44",
                                               "midi 90 3c 64 @255", "midi 91 3e 5a @255",
                                               "midi 92 40 50 @255", "render 256"}));
}

TEST(AppEnvironmentRender, OneOutputOrNoFramesRendersNothingAndKeepsTheQueues) {
    EnvironmentFixture f;
    f.environment->queueMidi(0, std::vector<uint8_t>{0x90, 60, 100});
    f.environment->receiveMidiAtOffset(std::vector<uint8_t>{0x80, 60, 0}, 0);
    f.log.clear();
    f.render(kStart, 256, 1);
    f.render(kStart, 0, 2);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.environment->getWrapper().pendingTimedCount(), 1u);
    EXPECT_EQ(f.environment->getWrapper().pendingOffsetCount(), 1u);
    f.render(kStart, 256);
    // Two messages and one render: both refused calls left the queues as they were.
    EXPECT_EQ(f.log.size(), 3u);
    EXPECT_EQ(f.environment->takeMidiActivity(), 1);
}

TEST(AppEnvironmentSound, ANoteFromTheScreenSoundsWithinTwoSlices) {
    static const test::SineSoundSet sine;
    EnvironmentFixture f(false);
    CV9Host* host = f.environment->getHost();
    ASSERT_NE(host, nullptr);
    host->setSoundSet(sine.set());
    host->setMode(kHostModeProgram, 0);

    f.environment->queueMidi(0, std::vector<uint8_t>{0x90, 60, 100});
    float peak = 0.0f;
    bool finite = true;
    for (int slice = 0; slice < 2; ++slice) {
        // Multiplying before dividing keeps the whole nanoseconds; slice 1 starts 23,219,954 ns
        // after slice 0.
        f.render(kStart + uint64_t(slice) * 1'000'000'000 * 1024 / 44100, 1024);
        for (std::size_t i = 0; i < 1024; ++i) {
            // NaN needs its own check, since it compares false with everything and std::max would
            // pass over it here.
            finite = finite && std::isfinite(f.left[i]) && std::isfinite(f.right[i]);
            peak = std::max({peak, std::fabs(f.left[i]), std::fabs(f.right[i])});
        }
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(peak, 0.01f);
    EXPECT_EQ(f.environment->takeMidiActivity(), 1);
}

// The note's pitch in Hz, from the rising zero crossings of the left channel after the
// attack, rendered at whatever rate the environment now runs.
double measuredPitch(EnvironmentFixture& f, double rate) {
    f.environment->queueMidi(0, std::vector<uint8_t>{0x90, 69, 100});
    std::vector<float> signal;
    for (int slice = 0; slice < 24; ++slice) {
        // The time can stay the same for every slice because the notes are stamped zero and do not
        // wait for it.
        f.render(kStart, 1024);
        signal.insert(signal.end(), f.left.begin(), f.left.begin() + 1024);
    }
    f.environment->queueMidi(0, std::vector<uint8_t>{0x80, 69, 0});
    // One more slice delivers the note-off; otherwise this note would be held into the next
    // measurement.
    f.render(kStart, 1024);
    int crossings = 0;
    std::size_t first = 0, last = 0;
    // The first quarter, 6,144 of 24,576 samples, is skipped as the attack.
    for (std::size_t i = signal.size() / 4; i + 1 < signal.size(); ++i) {
        if (signal[i] <= 0.0f && signal[i + 1] > 0.0f) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    // n crossings enclose n - 1 periods: 101 crossings spread over 10,023 samples at 44,100 Hz
    // give about 440 Hz. With fewer than two the distance would be zero.
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * rate / double(last - first);
}

TEST(AppEnvironmentSound, ADeviceRateOtherThanAskedKeepsThePitch) {
    static const test::SineSoundSet sine;
    EnvironmentFixture f(false);
    CV9Host* host = f.environment->getHost();
    ASSERT_NE(host, nullptr);
    host->setSoundSet(sine.set());
    host->setMode(kHostModeProgram, 0);

    const double asked = measuredPitch(f, 44100.0);
    f.environment->sampleRateChanged(48000.0);
    EXPECT_EQ(f.environment->getSampleRate(), 48000.0f);
    const double granted = measuredPitch(f, 48000.0);
    ASSERT_GT(asked, 0.0);
    // Without the rate change the same note would measure 48,000 / 44,100 higher (+147 cents).
    EXPECT_NEAR(granted / asked, 1.0, 0.005);
}

} // namespace
} // namespace zem
