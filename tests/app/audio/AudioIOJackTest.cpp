// The real backend on a JACK server with the dummy driver: no sound card needed.
#include "AudioIOFixture.h"

#include "platform/audio/JackServerLock.h"
#include "platform/audio/RtAudioBackend.h"

#include <QProcess>
#include <QStandardPaths>
#include <RtAudio.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace zem::test {
namespace {

using Clock = std::chrono::steady_clock;

// Polls condition until it holds or seconds have passed; answers the last result.
template <class Condition>
bool waitFor(Condition condition, double seconds, const std::function<void()>& between = {}) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        if (between) {
            between();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Counts callbacks and their frames on the render thread.
class CountingListener : public AudioIOListener {
public:
    void render(uint64_t, std::span<const float* const>, std::span<float* const> outputs,
                uint32_t frames) override {
        for (float* out : outputs) {
            std::fill(out, out + frames, 0.25f);
        }
        lastFrames.store(frames);
        slices.fetch_add(1);
    }
    void receiveMidiAtOffset(std::span<const uint8_t>, uint32_t) override {}
    void receiveMidiAtTime(uint32_t, std::span<const uint8_t>, uint64_t) override {}
    void ioBufferDurationChanged(double) override {}
    void sampleRateChanged(double rate) override { rates.push_back(rate); }

    std::atomic<uint64_t> slices{0};
    std::atomic<uint32_t> lastFrames{0};
    std::vector<double> rates;
};

std::string failuresOf(const AudioIO& io) {
    std::string text;
    for (const std::string& failure : io.outputStatus().failures) {
        text += failure + "; ";
    }
    return text;
}

class JackServer {
public:
    JackServer(const std::string& name, int rate) {
        const QString jackd = QStandardPaths::findExecutable("jackd");
        if (jackd.isEmpty()) {
            failure = "jackd is not installed";
            return;
        }
        process.setProgram(jackd);
        process.setArguments({"--no-realtime", "-n", QString::fromStdString(name), "-d", "dummy", "-r",
                              QString::number(rate), "-p", "256"});
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForStarted(5000)) {
            failure = "jackd did not start: " + process.errorString().toStdString();
            return;
        }
        // The server is up once a client can see its ports.
        const bool up = waitFor(
            [&] {
                try {
                    RtAudio probe(RtAudio::UNIX_JACK);
                    probe.showWarnings(false);
                    return probe.getDeviceCount() > 0;
                } catch (...) {
                    return false;
                }
            },
            5.0);
        if (!up) {
            failure = "jackd did not accept clients: " + process.readAll().toStdString();
        }
    }
    ~JackServer() { kill(); }

    // Ends the server as a signal does. SIGTERM lets it leave JACK's registry of
    // servers, which has few slots and keeps those of servers killed outright.
    void kill() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    std::string failure; // empty when the server runs

private:
    QProcess process;
};

class AudioIOJackTest : public ::testing::Test {
protected:
    // Declared first, so it is released after every server and client of the test.
    JackServerLock lock;

    void SetUp() override {
        if (!lock.isHeld()) {
            // Another test process kept JACK busy for a minute: two servers and their
            // clients at once would only test JACK's registry, not this code.
            GTEST_SKIP() << "another process holds the JACK test lock";
        }
        name = "zem-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        if (const char* old = std::getenv("JACK_DEFAULT_SERVER")) {
            previous = old;
        }
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    }
    void TearDown() override {
        io.reset();
        server.reset();
        if (previous) {
            setenv("JACK_DEFAULT_SERVER", previous->c_str(), 1);
        } else {
            unsetenv("JACK_DEFAULT_SERVER");
        }
    }
    // Starts a server; false (and the test skips) when jackd cannot run here.
    bool startServer(int rate) {
        server = std::make_unique<JackServer>(name, rate);
        return server->failure.empty();
    }
    void makeEngine() {
        io = std::make_unique<AudioIO>(std::make_unique<RtAudioBackend>("jack"), false, 44100.0f,
                                       AudioIOServices{&queue, &center, &settings, nullptr});
        io->setListener(&listener);
        io->setBufferFrames(1024);
    }

    static inline int serial = 0;
    std::string name;
    std::optional<std::string> previous;
    std::unique_ptr<JackServer> server;
    ManualMainQueue queue;
    NotificationCenter center;
    TestAudioSettings settings;
    CountingListener listener;
    std::unique_ptr<AudioIO> io;
};

TEST_F(AudioIOJackTest, PlaysIn256FrameCallbacksWithTheServersLatency) {
    if (!startServer(44100)) {
        GTEST_SKIP() << server->failure;
    }
    makeEngine();
    ASSERT_TRUE(io->buildGraph()) << failuresOf(*io);
    io->start();
    queue.drain(); // the route change of the open
    EXPECT_EQ(io->outputStatus().system, "JACK");
    EXPECT_EQ(io->outputStatus().frames, 256u);
    EXPECT_EQ(io->getLatency(), 11609976u);
    EXPECT_TRUE(listener.rates.empty());
    ASSERT_TRUE(waitFor([&] { return listener.slices.load() >= 20; }, 5.0));
    EXPECT_EQ(listener.lastFrames.load(), 256u);
}

TEST_F(AudioIOJackTest, AServerAt48kHzTakesTheFallback) {
    if (!startServer(48000)) {
        GTEST_SKIP() << server->failure;
    }
    makeEngine();
    ASSERT_TRUE(io->buildGraph()) << failuresOf(*io);
    io->start();
    EXPECT_EQ(listener.rates, std::vector<double>{48000.0});
    EXPECT_EQ(io->sampleRate(), 48000.0);
    ASSERT_TRUE(waitFor([&] { return listener.slices.load() >= 5; }, 5.0)) << listener.slices.load();
}

TEST_F(AudioIOJackTest, AKilledServerInterruptsAndANewOneBringsTheSoundBack) {
    if (!startServer(44100)) {
        GTEST_SKIP() << server->failure;
    }
    makeEngine();
    std::vector<int> types;
    ObserverToken token =
        center.addObserver(kAudioSessionInterruptionNotification, [&](const Notification& n) {
            types.push_back(n.userInfo.integer(kAudioSessionInterruptionTypeKey).value_or(-1));
        });
    ASSERT_TRUE(io->buildGraph()) << failuresOf(*io);
    io->start();
    ASSERT_TRUE(waitFor([&] { return listener.slices.load() > 0; }, 5.0));

    server->kill();
    const auto turn = [&] { queue.advance(0.05); };
    ASSERT_TRUE(waitFor([&] { return !types.empty(); }, 5.0, turn));
    EXPECT_EQ(types[0], kAudioSessionInterruptionBegan);
    EXPECT_FALSE(io->isGraphRunning());

    ASSERT_TRUE(startServer(44100)) << server->failure;
    const uint64_t before = listener.slices.load();
    ASSERT_TRUE(waitFor([&] { return listener.slices.load() > before + 5; }, 5.0, turn));
    EXPECT_EQ(types.back(), kAudioSessionInterruptionEnded);
    EXPECT_TRUE(io->isGraphRunning());
}

} // namespace
} // namespace zem::test
