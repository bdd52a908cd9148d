/*
 * Drives the audio engine by hand on an offline driver and checks its latency, slices, buffer
 * sizes, incoming MIDI, load and allocations. A test calls make, then mostly startUp with a buffer
 * size. After that driver->pull runs the render callback and queue.advance moves the main queue's
 * time, so delayed re-checks run only when a test lets them. Results are read from the engine's
 * getters, the driver's log of calls and open requests, and what the listener recorded. The last
 * test does without the fixture and works on the process-wide object behind create, instance and
 * destroy.
 */
#include "AudioIOFixture.h"

#include "support/AllocationCounter.h"

#include <algorithm>
#include <array>

namespace zem::test {
namespace {

using AudioIOTest = AudioIOFixture;

struct LatencyCase {
    float rate; // Hz
    int32_t frames;
    uint64_t latency; // ns
};

class AudioIOLatencyTest : public AudioIOFixture, public ::testing::WithParamInterface<LatencyCase> {};

// Truncation comes before doubling. 128 frames at 48,000 Hz last 2,666,666.67 ns, which the
// listener gets as 2,666,666 and the latency doubles to 5,333,332; doubling first would give
// 5,333,333.
TEST_P(AudioIOLatencyTest, TwiceTheTruncatedDurationReachesTheListener) {
    const LatencyCase c = GetParam();
    make(c.rate);
    startUp(c.frames);
    ASSERT_EQ(driver->openRequests().size(), 1u);
    EXPECT_EQ(driver->openRequests()[0].frames, uint32_t(c.frames)); // frames / rate seconds asked
    EXPECT_EQ(io->getLatency(), c.latency);
    ASSERT_FALSE(listener.durations.empty());
    EXPECT_EQ(uint64_t(listener.durations.back()) * 2, c.latency);
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioIOLatencyTest,
                         ::testing::Values(LatencyCase{48000.0f, 128, 5333332},
                                           LatencyCase{44100.0f, 1024, 46439908}));

TEST_F(AudioIOTest, SetListenerTellsTheDurationOnceAndTheSameSizeTellsNothingMore) {
    make();
    EXPECT_EQ(io->getLatency(), 46439908u); // applied at construction, with no one to tell
    io->setListener(&listener);
    ASSERT_EQ(listener.durations.size(), 1u);
    EXPECT_EQ(uint64_t(listener.durations[0]), 23219954u);
    // 1,024 frames is the size already in use, as the latency above shows, so the listener must
    // not hear the same duration twice.
    io->setBufferFrames(1024);
    EXPECT_EQ(listener.durations.size(), 1u);
}

// A device that insists on 256 frames must not send the engine into a loop of reopening because
// 128 was asked. The open requests are therefore counted only after two waits of 3 s and a
// repeated request for the same size. The latency follows the granted 256, not the 128 asked for.
TEST_F(AudioIOTest, AGrantOtherThanTheRequestReopensOnce) {
    driverSetup = [](OfflineAudioDriver& d) { d.setGrantedFrames([](uint32_t) { return 256u; }); };
    make();
    startUp(128);
    queue.advance(3.0);
    io->setBufferFrames(128);
    queue.advance(3.0);
    EXPECT_EQ(driver->openRequests().size(), 1u);
    EXPECT_EQ(io->getLatency(), 2 * uint64_t(256.0 / 44100.0 * 1e9));
}

// A pull larger than 4,096 frames is split: 5,000 becomes 4,096 + 904. The second slice's host
// time is later by the first one's length, 4,096 / 44,100 s = 92,879,818 ns after truncation.
TEST_F(AudioIOTest, FiveThousandFramesAreTwoSlicesInterleavedWithTheirHostTimes) {
    make();
    startUp(1024);
    const std::span<const float> out = driver->pull(5000, 1000);
    ASSERT_EQ(listener.slices.size(), 2u);
    EXPECT_EQ(listener.slices[0].frames, 4096u);
    EXPECT_EQ(listener.slices[1].frames, 904u);
    EXPECT_EQ(listener.slices[0].hostTime, 1000u);
    EXPECT_EQ(listener.slices[1].hostTime - listener.slices[0].hostTime, 92879818u);
    for (const auto& slice : listener.slices) {
        EXPECT_TRUE(slice.outputsCleared);
        EXPECT_EQ(slice.inputs, 0u);
    }
    // The probed frames are the edges of both slices. Frame 4999 is k = 903 of slice 1, so channel
    // 1 must hold 1 + 1 + 1,806 + 10,000 = 11,808. A second slice written over the first, or
    // swapped channels, would give another number.
    for (uint32_t frame : {0u, 1u, 4095u, 4096u, 4999u}) {
        const uint32_t slice = frame < 4096 ? 0 : 1, k = frame - slice * 4096;
        for (uint32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(out[c + 2 * frame], 1.0f + float(c) + 2.0f * float(k) + 10000.0f * float(slice))
                << "frame " << frame << " channel " << c;
        }
    }
}

// The callback must overwrite the whole buffer even when there is nothing to play, or the device
// would repeat stale samples. Filling with 7 beforehand makes a skipped write visible. The 64
// floats are 32 frames of two interleaved channels.
TEST_F(AudioIOTest, NothingRendersIntoZeros) {
    make();
    std::array<float, 64> buffer;
    // No graph, not running, no listener.
    buffer.fill(7.0f);
    AudioIO::RenderCallback(io.get(), buffer.data(), 32, 1);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == 0.0f; }));
    ASSERT_TRUE(io->buildGraph());
    io->start();
    const std::span<const float> out = driver->pull(32); // running, still no listener
    // The count shows that the callback did run, so the zeros below cannot come from a pull that
    // never reached the engine.
    EXPECT_EQ(driver->callbackCount(), 1u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    io->setListener(&listener);
    io->stopGraph();
    buffer.fill(7.0f);
    AudioIO::RenderCallback(io.get(), buffer.data(), 32, 1);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == 0.0f; }));
    // The listener was set while the graph ran, but no pull followed before stopGraph, so the
    // direct callback above must not have reached it.
    EXPECT_TRUE(listener.slices.empty());
}

TEST_F(AudioIOTest, TheCurrentSizeOnlyRereadsTheDuration) {
    make();
    startUp(256);
    // The auto here makes a copy, so the comparison below is against the log as it was before the
    // call.
    const auto calls = driver->calls();
    const size_t pending = queue.pendingCount();
    io->setBufferFrames(256);
    EXPECT_EQ(driver->calls(), calls);
    EXPECT_EQ(queue.pendingCount(), pending); // no re-check scheduled
}

TEST_F(AudioIOTest, AnotherSizeWhileRunningRestartsTheStreamInOrder) {
    make();
    startUp(256);
    const size_t before = driver->calls().size();
    io->setBufferFrames(512);
    // Only the calls made by setBufferFrames are kept. The old stream has to be closed and stopped
    // before the new size is opened, and start comes last.
    const std::vector<std::string> after(driver->calls().begin() + long(before), driver->calls().end());
    EXPECT_EQ(after, (std::vector<std::string>{"close", "stop", "open 44100 512", "start"}));
    EXPECT_TRUE(io->isGraphRunning());
    queue.drain();
    EXPECT_EQ(io->getLatency(), 2 * uint64_t(512.0 / 44100.0 * 1e9));
}

// The accepted range is 16 to 8,192 with both ends included. Anything outside it falls back to 128
// instead of being clamped to the nearer end, so 8,193 gives 128 and not 8,192.
TEST_F(AudioIOTest, SizesNoStreamCanUseBecome128) {
    make();
    for (const auto& [asked, kept] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 128}, {-5, 128}, {15, 128}, {16, 16}, {8192, 8192}, {8193, 128}, {1 << 30, 128}}) {
        io->setBufferFrames(asked);
        EXPECT_EQ(io->ioBufferSize(), kept) << asked;
    }
}

// Each apply of the duration is followed by one delayed re-check, not by a repeating timer. The
// first regrant goes unnoticed because no re-check is left. applyBufferDuration then tells 512 at
// once, its re-check within the next second tells 1,024, and five further seconds add nothing.
TEST_F(AudioIOTest, TheRecheckASecondLaterTellsAChangeOnce) {
    make();
    startUp(256);
    queue.advance(1.5); // the re-checks of the start-up have run
    const size_t told = listener.durations.size();
    driver->regrantFrames(512);
    queue.advance(1.0);
    EXPECT_EQ(listener.durations.size(), told); // no re-check is pending any more
    io->applyBufferDuration();                  // asks 256 again, is granted 512 now
    const size_t afterApply = listener.durations.size();
    EXPECT_EQ(afterApply, told + 1);
    driver->regrantFrames(1024);
    queue.advance(1.0);
    EXPECT_EQ(listener.durations.size(), afterApply + 1);
    EXPECT_EQ(io->getLatency(), 2 * uint64_t(1024.0 / 44100.0 * 1e9));
    queue.advance(5.0);
    EXPECT_EQ(listener.durations.size(), afterApply + 1);
}

// The status byte alone decides how many of the three bytes are passed on. 0xC0 with 0x3C and 0x64
// arrives as C0 3C, since program change and channel pressure carry one data byte. System messages
// that need data, such as 0xF2, are dropped, and so are data bytes in the status position.
TEST_F(AudioIOTest, InterAppMidiKeepsWhatTheStatusSays) {
    make();
    io->setListener(&listener);
    struct Case {
        uint8_t status;
        size_t length; // 0: dropped
    };
    std::vector<Case> cases;
    for (int status : {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF7, 0xF9, 0xFD, 0x00, 0x40, 0x7F}) {
        cases.push_back({uint8_t(status), 0});
    }
    for (int status : {0x80, 0x93, 0xBF, 0xE0, 0xEF}) {
        cases.push_back({uint8_t(status), 3});
    }
    for (int status : {0xC0, 0xCF, 0xD0, 0xDF}) {
        cases.push_back({uint8_t(status), 2});
    }
    for (int status : {0xF6, 0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF}) {
        cases.push_back({uint8_t(status), 1});
    }
    for (const Case& c : cases) {
        listener.midi.clear();
        io->HandleInterAppMidi(c.status, 0x3C, 0x64, 17);
        if (c.length == 0) {
            EXPECT_TRUE(listener.midi.empty()) << int(c.status);
            continue;
        }
        ASSERT_EQ(listener.midi.size(), 1u) << int(c.status);
        const std::vector<uint8_t> full{c.status, 0x3C, 0x64};
        EXPECT_EQ(listener.midi[0].bytes, std::vector<uint8_t>(full.begin(), full.begin() + long(c.length)));
        EXPECT_EQ(listener.midi[0].offset, 17u);
    }
    listener.midi.clear();
    // SysEx comes through its own callback, whole and at offset 0. The empty call after it must
    // leave no message, so the count stays at one.
    const std::vector<uint8_t> sysEx{0xF0, 0x42, 0x30, 0xF7};
    io->InterAppSysExCallback(sysEx);
    io->InterAppSysExCallback({});
    ASSERT_EQ(listener.midi.size(), 1u);
    EXPECT_EQ(listener.midi[0].bytes, sysEx);
    EXPECT_EQ(listener.midi[0].offset, 0u);
}

TEST_F(AudioIOTest, BuildingPublishesTheUnitTwice) {
    make();
    ASSERT_TRUE(io->buildGraph());
    ASSERT_EQ(io->publishedUnits().size(), 2u);
    EXPECT_EQ(io->publishedUnits()[0].type, componentCode("aurg"));
    EXPECT_EQ(io->publishedUnits()[1].type, componentCode("auri"));
    for (const AudioComponentDescription& d : io->publishedUnits()) {
        EXPECT_EQ(d.subType, componentCode("Zem_"));
        EXPECT_EQ(d.manufacturer, componentCode("ovra"));
        EXPECT_EQ(d.name, "Zem");
        EXPECT_EQ(d.version, 0u);
    }
    EXPECT_TRUE(io->buildGraph()); // open already: nothing published again
    EXPECT_EQ(io->publishedUnits().size(), 2u);
    EXPECT_FALSE(io->companion().isIAAConnected());
}

// The device offers only 48,000 Hz although 44,100 was asked. The listener has to learn the new
// rate before the graph runs, or its first slices would be rendered for the wrong rate. Durations
// and host times then follow the granted rate: 1,024 frames give 2 × 21,333,333 ns.
TEST_F(AudioIOTest, ARefusedRateOpensAtTheDevicesOwnAndRetunesTheListenerFirst) {
    driverSetup = [](OfflineAudioDriver& d) { d.setDeviceRates({{48000}, 48000}); };
    make();
    startUp(1024);
    EXPECT_EQ(listener.rates, std::vector<double>{48000.0});
    EXPECT_EQ(listener.runningAtRateChange, std::vector<bool>{false});
    EXPECT_EQ(io->sampleRate(), 48000.0);
    EXPECT_EQ(io->getLatency(), 2 * uint64_t(1024.0 / 48000.0 * 1e9));
    driver->pull(5000, 1000);
    ASSERT_EQ(listener.slices.size(), 2u);
    EXPECT_EQ(listener.slices[1].hostTime - listener.slices[0].hostTime, 85333333u); // 4,096 at 48 kHz
    io->setBufferFrames(256); // a reopen at the same rate tells nothing
    EXPECT_EQ(listener.rates.size(), 1u);
}

TEST_F(AudioIOTest, WithoutADeviceNothingStartsAndTheReasonIsKept) {
    driverSetup = [](OfflineAudioDriver& d) { d.setOpenFailure("no sound card"); };
    make();
    io->setListener(&listener);
    EXPECT_FALSE(io->buildGraph());
    io->start();
    EXPECT_FALSE(io->isGraphRunning());
    driver->pull(256);
    EXPECT_EQ(driver->callbackCount(), 0u);
    const AudioOutputStatus status = io->outputStatus();
    EXPECT_FALSE(status.open);
    EXPECT_EQ(status.failures, std::vector<std::string>{"Offline: no sound card"});
    queue.advance(10.0);
    // buildGraph, start and ten seconds of queue time together made a single open request, so
    // start does not retry the device either.
    EXPECT_EQ(driver->openRequests().size(), 1u); // not retried on its own
    EXPECT_EQ(io->getCPULoad(), 0.0);

    driver->setOpenFailure(std::nullopt); // Preferences' OK
    EXPECT_TRUE(io->reopen());
    io->start();
    EXPECT_TRUE(io->isGraphRunning());
    EXPECT_TRUE(io->outputStatus().open);
    EXPECT_EQ(io->outputStatus().system, "Offline");
}

// The load is render time divided by the time the slice lasts: 441 frames at 44,100 Hz are 10 ms,
// so a cost of 5 ms reads 0.5. The cost is counted in fake ticks, which keeps the result
// independent of the machine's speed.
TEST_F(AudioIOTest, LoadIsCallbackTimeOverSliceTime) {
    make();
    startUp(441); // 10 ms slices
    EXPECT_EQ(io->getMaxCPULoad(), 0.0);
    listener.clockTicks = &fakeTicks;
    listener.renderCost = 5000000; // 5 ms of each 10 ms
    for (int i = 0; i < 100; ++i) {
        driver->pull(441);
    }
    EXPECT_NEAR(io->getCPULoad(), 0.5, 1e-3);
    listener.renderCost = 9000000;
    driver->pull(441);
    listener.renderCost = 1000000;
    driver->pull(441);
    // The maximum covers the slices since the previous call, here 0.5, 0.9 and 0.1, and reading it
    // resets it. Two reads in a row therefore give 0.9 and 0.
    EXPECT_NEAR(io->getMaxCPULoad(), 0.9, 1e-3);
    EXPECT_NEAR(io->getMaxCPULoad(), 0.0, 1e-9); // nothing since the previous call
    // The last slice alone would read 0.1. A value above 0.3 shows that the current load still
    // carries earlier slices.
    EXPECT_GT(io->getCPULoad(), 0.3);
    io->audioSession().setActive(false);
    EXPECT_EQ(io->getCPULoad(), 0.0);
}

TEST_F(AudioIOTest, RenderingAllocatesNothing) {
    make();
    startUp(128);
    driver->pull(8); // first touches
    AllocationCounter counter;
    for (uint32_t frames : {128u, 5000u, 1u, 4096u, 8192u}) {
        driver->pull(frames);
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // One slice each for 8, 128, 1 and 4,096 frames and two each for 5,000 and 8,192, eight in
    // all. The listener records them while the counter is live, so its own log must not allocate
    // either.
    EXPECT_EQ(listener.slices.size(), 1u + 1u + 2u + 1u + 1u + 2u);
}

TEST_F(AudioIOTest, TheHostTransportPropertyChangesNothing) {
    make();
    startUp(256);
    const auto calls = driver->calls();
    io->UnitPropertyChanged(AudioIO::UnitProperty::hostTransportState);
    io->UnitPropertyChanged(AudioIO::UnitProperty::interAppConnected); // never connected here
    EXPECT_EQ(driver->calls(), calls);
    EXPECT_TRUE(io->isGraphRunning());
}

// The state tested here belongs to the process, not to the test. Once destroy has run, create
// answers null, so another test in the same process that needs create's object would fail if it
// ran after this one.
TEST(AudioIOSingletonTest, CreateAnswersTheFirstObjectAndNothingAfterDestroy) {
    ManualMainQueue queue;
    NotificationCenter center;
    TestAudioSettings settings;
    const AudioIOServices services{&queue, &center, &settings, nullptr};
    EXPECT_EQ(AudioIO::instance(), nullptr);
    AudioIO* first = AudioIO::create(false, 44100.0f, std::make_unique<OfflineAudioDriver>(), services);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AudioIO::instance(), first);
    // The second call's input flag, rate and driver have no effect: the first object comes back
    // with input off and 44,100 Hz.
    EXPECT_EQ(AudioIO::create(true, 48000.0f, std::make_unique<OfflineAudioDriver>(), services), first);
    EXPECT_FALSE(first->inputEnabled());
    EXPECT_EQ(first->sampleRate(), 44100.0);
    AudioIO::destroy();
    EXPECT_EQ(AudioIO::instance(), nullptr);
    EXPECT_EQ(AudioIO::create(false, 44100.0f, std::make_unique<OfflineAudioDriver>(), services), nullptr);
    AudioIO::destroy(); // twice: harmless
}

} // namespace
} // namespace zem::test
