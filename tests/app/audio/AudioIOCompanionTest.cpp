/*
 * Posts the notifications of the application and the audio session and checks what the engine does
 * to its graph and its device. Time stands still until a test advances the manual queue, so the
 * check for a lost device and the retries come at exact moments. The base class records the type
 * of each interruption from after the start-up; the loss tests build on it to follow a device from
 * loss to reopening.
 */
#include "AudioIOFixture.h"

#include "platform/audio/AudioSession.h"

namespace zem::test {
namespace {

class AudioIOCompanionTest : public AudioIOFixture {
protected:
    void SetUp() override {
        make();
        startUp(1024);
        interruptions =
            center.addObserver(kAudioSessionInterruptionNotification, [this](const Notification& n) {
                types.push_back(n.userInfo.integer(kAudioSessionInterruptionTypeKey).value_or(-1));
            });
    }
    void post(const char* name) { center.post(name); }

    std::vector<int> types;
    // Declared after the vector, so it is destroyed first, while what its handler writes to still
    // exists.
    ObserverToken interruptions;
};

TEST_F(AudioIOCompanionTest, TheBackgroundWithoutPermissionStopsAndReleasesAndTheForegroundRestarts) {
    // The engine started with 1024 frames; the return to the foreground must read the setting
    // again and open with 256.
    settings.latency = 256;
    post(kApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(io->companion().inForeground());
    EXPECT_FALSE(io->isGraphRunning());
    EXPECT_FALSE(driver->isOpen()); // the device is released
    queue.advance(10.0);
    EXPECT_FALSE(driver->isOpen()); // closed on purpose: not retried
    EXPECT_TRUE(types.empty());

    post(kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(io->companion().inForeground());
    EXPECT_TRUE(io->isGraphRunning());
    EXPECT_EQ(io->ioBufferSize(), 256);
    EXPECT_EQ(driver->openRequests().back().frames, 256u);
}

TEST_F(AudioIOCompanionTest, BackgroundAudioKeepsTheSoundAndEachReturnReadsTheSettingAgain) {
    // Permission is given to the engine while the stored setting stays false, so it is the
    // engine's own flag that keeps the device open here.
    io->setBackgroundAudioEnabled(true);
    post(kApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(io->isGraphRunning());
    EXPECT_TRUE(driver->isOpen());

    settings.background = false;
    post(kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(io->companion().enableBackgroundAudio());
    settings.background = true;
    post(kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(io->companion().enableBackgroundAudio());
    EXPECT_TRUE(io->isGraphRunning());
}

TEST_F(AudioIOCompanionTest, ARoutingDisconnectionInTheForegroundLeavesTheSoundRunning) {
    io->companion().routingConnectionChanged();
    center.post(AudioRoutingController::kConnectionsChangedNotification);
    EXPECT_TRUE(io->isGraphRunning());
    EXPECT_FALSE(io->companion().routingConnected());
    EXPECT_FALSE(io->companion().canBackgroundAudio());
    ASSERT_NE(io->companion().auWrapper(), nullptr);
    EXPECT_EQ(io->companion().auWrapper()->name, "Zem Gen");
    EXPECT_EQ(io->companion().auWrapper()->title, "Zem App Output");
    EXPECT_EQ(io->companion().routingController()->port(), io->companion().auWrapper());
}

TEST_F(AudioIOCompanionTest, AnEndedInterruptionRestartsEvenAStoppedGraph) {
    // Stopped by hand first: the end of an interruption starts the graph without regard to whether
    // it ran before.
    io->stopGraph();
    center.post(kAudioSessionInterruptionNotification, nullptr,
                UserInfo{{kAudioSessionInterruptionTypeKey, kAudioSessionInterruptionBegan}});
    EXPECT_FALSE(io->isGraphRunning());
    center.post(kAudioSessionInterruptionNotification, nullptr,
                UserInfo{{kAudioSessionInterruptionTypeKey, kAudioSessionInterruptionEnded}});
    EXPECT_TRUE(io->isGraphRunning());
}

struct LossCase {
    const char* name;
    bool stoppedBefore;
};

class AudioIOLossTest : public AudioIOCompanionTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(AudioIOLossTest, ALostDeviceIsAnInterruptionUntilItOpensAgain) {
    if (GetParam().stoppedBefore) {
        io->stopGraph();
    }
    // The failure is set before the loss, so reopening fails too and the interruption lasts until
    // the failure is lifted.
    driver->setOpenFailure("unplugged");
    driver->loseDevice();
    queue.advance(AudioSession::kCheckInterval);
    EXPECT_EQ(types, std::vector<int>{kAudioSessionInterruptionBegan});
    EXPECT_FALSE(io->isGraphRunning());
    EXPECT_FALSE(driver->isOpen());

    const size_t opens = driver->openRequests().size();
    queue.advance(AudioSession::kRetryInterval);
    EXPECT_EQ(driver->openRequests().size(), opens + 1); // retried, still gone
    EXPECT_EQ(types.size(), 1u);

    driver->setOpenFailure(std::nullopt);
    // Just short of the interval nothing may happen; the next 0.01 s completes it and the device
    // opens.
    queue.advance(AudioSession::kRetryInterval - 0.01);
    EXPECT_FALSE(io->isGraphRunning());
    queue.advance(0.01);
    EXPECT_EQ(types, (std::vector<int>{kAudioSessionInterruptionBegan, kAudioSessionInterruptionEnded}));
    EXPECT_TRUE(io->isGraphRunning());
    // Dropping the earlier slices leaves just the one that the pull below brings, proof that the
    // listener gets sound requests again.
    listener.slices.clear();
    driver->pull(256);
    EXPECT_EQ(listener.slices.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Running, AudioIOLossTest,
                         ::testing::Values(LossCase{"Running", false}, LossCase{"StoppedBefore", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioIOCompanionTest, ALostDeviceIsNotBroughtBackInTheBackground) {
    driver->setOpenFailure("unplugged");
    driver->loseDevice();
    queue.advance(AudioSession::kCheckInterval);
    post(kApplicationDidEnterBackgroundNotification);
    // The device could open again from here, but the background must hold off the retries for the
    // whole 10 s.
    driver->setOpenFailure(std::nullopt);
    queue.advance(10.0);
    EXPECT_FALSE(driver->isOpen());
    post(kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(io->isGraphRunning());
}

TEST_F(AudioIOCompanionTest, EveryOpenTellsTheRouteChangeSoTheLatencyIsReadAgain) {
    driver->setGrantedFrames([](uint32_t) { return 512u; });
    // The new grant takes effect when the device is opened, and the loss forces that: one check
    // interval to notice it, one retry interval to open again.
    driver->loseDevice();
    queue.advance(AudioSession::kCheckInterval + AudioSession::kRetryInterval);
    // 512 frames at 44100 Hz are 11,609,977 ns once cut to whole nanoseconds, and the latency is
    // twice that: 23,219,954 ns.
    EXPECT_EQ(io->getLatency(), 2 * uint64_t(512.0 / 44100.0 * 1e9));
    EXPECT_TRUE(io->isGraphRunning());
}

TEST(AudioIOCompanionAloneTest, WithoutAnEngineEveryHandlerDoesNothing) {
    NotificationCenter center;
    TestAudioSettings settings;
    AudioIOCompanion companion(center, settings);
    center.post(kApplicationDidEnterBackgroundNotification);
    center.post(kApplicationWillEnterForegroundNotification);
    center.post(kAudioSessionInterruptionNotification, nullptr,
                UserInfo{{kAudioSessionInterruptionTypeKey, 0}});
    center.post(kAudioSessionRouteChangeNotification);
    EXPECT_FALSE(companion.retrieveIAAConnection());
    EXPECT_FALSE(companion.isIAAConnected());
    EXPECT_FALSE(companion.canBackgroundAudio());
    // The flag lives in the companion, so it works without an engine and is enough to allow
    // background audio.
    companion.setEnableBackgroundAudio(true);
    EXPECT_TRUE(companion.canBackgroundAudio());
}

} // namespace
} // namespace zem::test
