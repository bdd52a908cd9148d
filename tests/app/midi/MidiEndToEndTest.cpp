// A note played into the port "Zem" is heard: the real environment on the sine set in
// program mode, the real MIDI manager and the audio I/O engine on the offline driver at
// 44,100 Hz and 128 frames. Through the ALSA event path (the sequencer calls replaced,
// the event records libasound's own) it always runs; through the kernel's sequencer it
// needs /dev/snd/seq.
#include "app/bridge/AppEnvironment.h"

#include "../../platform/midi/FakeSequencer.h"
#include "../audio/AudioIOFixture.h"
#include "app/midi/MidiDeviceManager.h"
#include "platform/clock/HostClock.h"
#include "platform/midi/AlsaMidiSystem.h"
#include "support/SineSoundSet.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace zem::test {
namespace {

constexpr float kRate = 44100.0f;
constexpr uint32_t kFrames = 128;

// Hands everything on to the environment and notes that something came.
class ForwardingListener : public MidiInputListener {
public:
    explicit ForwardingListener(MidiInputListener& target) : target(target) {}
    void receiveMidiAtTime(uint32_t endpoint, std::span<const uint8_t> bytes, uint64_t hostTime) override {
        target.receiveMidiAtTime(endpoint, bytes, hostTime);
        received.fetch_add(1);
    }
    MidiInputListener& target;
    std::atomic<int> received{0};
};

// Frequency from the rising zero crossings between 0.3 s and the end.
double measuredFrequency(const std::vector<float>& x) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = size_t(0.3 * kRate) + 1; i < x.size(); ++i) {
        if (x[i - 1] <= 0.0f && x[i] > 0.0f) {
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * kRate / (last - first) : 0.0;
}

uint64_t ticksForFrames(double frames) {
    const HostClockTimebase base = HostClock::timebase();
    return uint64_t(frames * 1e9 / kRate * base.denom / base.numer);
}

class MidiEndToEndTest : public AudioIOFixture {
protected:
    void SetUp() override {
        make(kRate);
        environment = std::make_unique<AppEnvironment>(kRate, BridgeServices{nullptr, &queue, &center, {}},
                                                       [this] { return io->getLatency(); });
        ASSERT_NE(environment->getHost(), nullptr);
        environment->getHost()->setSoundSet(sine.set());
        environment->getHost()->setMode(kHostModeProgram, 0);
        io->setListener(environment.get());
        io->setBufferFrames(int32_t(kFrames));
        ASSERT_TRUE(io->buildGraph());
        io->start();
        queue.drain();
        forwarder = std::make_unique<ForwardingListener>(*environment);
    }
    void TearDown() override {
        resetMidiDeviceManagerForTesting();
        io.reset();
    }

    void createManager(std::unique_ptr<MidiSystem> system) {
        createMidiDeviceManager("Zem", forwarder.get(), std::move(system));
        ASSERT_NE(midiDeviceManager(), nullptr);
        ASSERT_TRUE(midiDeviceManager()->clientCreated());
        ASSERT_NE(midiDeviceManager()->virtualDestination(), nullptr);
    }

    // Pulls slices on a timeline of host ticks; the left channel is kept.
    void pullFrom(uint64_t start, double seconds, std::vector<float>& left) {
        const auto slices = size_t(std::ceil(seconds * kRate / kFrames));
        for (size_t s = 0; s < slices; ++s) {
            const std::span<const float> out =
                driver->pull(kFrames, start + ticksForFrames(double(s * kFrames)));
            for (size_t k = 0; k < out.size(); k += 2) left.push_back(out[k]);
        }
    }

    // Plays the note by `send`, which answers once the listener has it, and checks that
    // nothing sounds before it, that it sounds one MIDI latency after its arrival, and
    // that the second from its onset holds the sine set's middle C.
    void expectNoteHeard(const std::function<void()>& send) {
        // Silence before the note, on a timeline that ends before it arrives.
        const uint64_t beforeAll = HostClock::now();
        std::vector<float> before;
        pullFrom(beforeAll - ticksForFrames(kRate), 0.5, before);
        for (float v : before) ASSERT_EQ(v, 0.0f) << "sound before the note";

        const uint64_t sent = HostClock::now();
        send();
        const uint64_t arrived = HostClock::now();
        ASSERT_EQ(forwarder->received.load(), 1);

        std::vector<float> after;
        pullFrom(sent, 1.1, after);
        const auto onset = size_t(
            std::find_if(after.begin(), after.end(), [](float v) { return v != 0.0f; }) - after.begin());
        ASSERT_LT(onset, after.size()) << "the note is never heard";
        // Each message plays one MIDI latency after its arrival stamp, to within a slice.
        const uint64_t latency = environment->getMidiLatency();
        ASSERT_GT(latency, 0u);
        const uint64_t heard = sent + ticksForFrames(double(onset));
        EXPECT_GE(heard + ticksForFrames(kFrames), sent + latency);
        EXPECT_LE(heard, arrived + latency + ticksForFrames(kFrames));

        const std::vector<float> tone(after.begin() + std::ptrdiff_t(onset),
                                      after.begin() +
                                          std::ptrdiff_t(std::min(after.size(), onset + size_t(kRate))));
        ASSERT_EQ(tone.size(), size_t(kRate));
        EXPECT_NEAR(measuredFrequency(tone), SineSoundSet::kFrequency, 0.05);
        float peak = 0;
        for (float v : tone) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.01f);
        EXPECT_LT(peak, 1.0f);
    }

    static inline const SineSoundSet sine{};
    FakeSequencer sequencer; // outlives the manager, which TearDown deletes
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<ForwardingListener> forwarder;
};

TEST_F(MidiEndToEndTest, ANoteIntoZemThroughTheAlsaEventPathIsHeardAtItsPitch) {
    auto owned = std::make_unique<AlsaMidiSystem>(sequencer.calls());
    AlsaMidiSystem* alsa = owned.get();
    createManager(std::move(owned));
    const int zemPort = alsaEndpointPort(midiDeviceManager()->virtualDestination()->endpoint());
    expectNoteHeard([&] {
        // As the MIDI thread hands it on: a note-on from another program to "Zem".
        snd_seq_event_t note = FakeSequencer::event(64, 0, zemPort);
        snd_seq_ev_set_noteon(&note, 0, 60, 100);
        std::thread midiThread([&] { alsa->handleEvent(note); });
        midiThread.join();
    });
}

TEST_F(MidiEndToEndTest, ANoteIntoZemThroughTheSequencerIsHeardAtItsPitch) {
    snd_seq_t* client = nullptr;
    if (snd_seq_open(&client, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq missing)";
    snd_seq_set_client_name(client, "Zem test keyboard");
    // Readable by its owner only: not a source the manager would connect as well.
    const int port = snd_seq_create_simple_port(
        client, "Out", SND_SEQ_PORT_CAP_READ, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    createManager(std::make_unique<AlsaMidiSystem>());
    // By the manager's own client id, not by name: a Zem on the desktop is another client.
    const MidiEndpointRef zem = midiDeviceManager()->virtualDestination()->endpoint();
    ASSERT_EQ(snd_seq_connect_to(client, port, alsaEndpointClient(zem), alsaEndpointPort(zem)), 0);
    expectNoteHeard([&] {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_ev_set_noteon(&event, 0, 60, 100);
        ASSERT_GE(snd_seq_event_output_direct(client, &event), 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (forwarder->received.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    snd_seq_close(client);
}

} // namespace
} // namespace zem::test
