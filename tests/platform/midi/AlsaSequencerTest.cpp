// The MIDI layer on the kernel's sequencer: needs /dev/snd/seq (a desktop with snd-seq
// loaded) and skips without it.
#include "app/midi/MidiDeviceManager.h"
#include "platform/midi/AlsaMidiSystem.h"
#include "support/RecordingMidiListener.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace zem {
namespace {

// Bounds each wait, so an event that never comes ends as a failed expectation and not as a hung
// run.
constexpr auto kWaitLimit = std::chrono::seconds(2);

// Each test has two sequencer clients in one process: testClient, a raw ALSA handle that plays the
// outside device, and the one that manager opens. Events pass between them through the kernel, and
// listener records what manager hands on.
class AlsaSequencerTest : public testing::Test {
protected:
    void SetUp() override {
        // Opened first, because a failure here means the machine has no sequencer. The skip
        // returns from SetUp at once and the test body does not run, but TearDown still does, with
        // manager null.
        if (snd_seq_open(&testClient, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            // TearDown closes the handle only if it is not null.
            testClient = nullptr;
            GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq missing)";
        }
        snd_seq_set_client_name(testClient, "Zem test client");
        testClientId = snd_seq_client_id(testClient);
        manager = std::make_unique<MidiDeviceManager>(&listener, std::make_unique<AlsaMidiSystem>());
        ASSERT_TRUE(manager->createClient("Zem"));
        ASSERT_NE(manager->virtualDestination(), nullptr);
    }
    void TearDown() override {
        // The manager goes while listener, whose address it was given, still exists. After a skip
        // it is already null and the reset does nothing.
        manager.reset();
        if (testClient != nullptr) snd_seq_close(testClient);
    }

    // Runs the main loop (and so the announcement drain) until done holds, 2 s at most.
    static bool waitFor(const std::function<bool()>& done) {
        // A steady clock, so a change of the system time can neither stretch nor cut the wait.
        const auto end = std::chrono::steady_clock::now() + kWaitLimit;
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last look, in case the condition became true during the final sleep.
        return done();
    }
    bool hasInput(MidiEndpointRef source) const {
        for (const auto& input : manager->inputs()) {
            if (input->endpoint() == source) return true;
        }
        return false;
    }
    // The event names no receiver: it goes to whoever is subscribed to fromPort. It is marked
    // direct, so no queue delays it, and output_direct bypasses the output buffer, so no drain
    // call is needed.
    void sendNoteOn(int fromPort) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, fromPort);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        // Channel 0, note 0x3C, velocity 0x64: as MIDI bytes 0x90 0x3C 0x64, which the tests
        // expect back.
        snd_seq_ev_set_noteon(&event, 0, 0x3C, 0x64);
        ASSERT_GE(snd_seq_event_output_direct(testClient, &event), 0);
    }

    snd_seq_t* testClient = nullptr;
    int testClientId = -1;
    test::RecordingMidiListener listener;
    std::unique_ptr<MidiDeviceManager> manager;
};

TEST_F(AlsaSequencerTest, ClientZemHasThePortZem) {
    const MidiEndpointRef own = manager->virtualDestination()->endpoint();
    snd_seq_client_info_t* client = nullptr;
    snd_seq_client_info_alloca(&client);
    // Asked through testClient, so the answer is what another program would see.
    ASSERT_EQ(snd_seq_get_any_client_info(testClient, alsaEndpointClient(own), client), 0);
    EXPECT_STREQ(snd_seq_client_info_get_name(client), "Zem");
    EXPECT_EQ(static_cast<uint32_t>(alsaEndpointClient(own)), manager->client());

    snd_seq_port_info_t* port = nullptr;
    snd_seq_port_info_alloca(&port);
    ASSERT_EQ(snd_seq_get_any_port_info(testClient, alsaEndpointClient(own), alsaEndpointPort(own), port), 0);
    EXPECT_STREQ(snd_seq_port_info_get_name(port), "Zem");
    // WRITE lets others send to the port and SUBS_WRITE lets them subscribe it to theirs.
    // Comparing under the mask demands both bits and tolerates further ones.
    const unsigned int writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    EXPECT_EQ(snd_seq_port_info_get_capability(port) & writable, writable);
    const unsigned int type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
    EXPECT_EQ(snd_seq_port_info_get_type(port) & type, type);
}

TEST_F(AlsaSequencerTest, ALaterPortIsAnnouncedConnectedAndLetGo) {
    // READ together with SUBS_READ makes this a port that others may subscribe to, which the
    // manager needs to take it as a source.
    const int port =
        snd_seq_create_simple_port(testClient, "Keys", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    const MidiEndpointRef source = alsaEndpoint(testClientId, port);
    ASSERT_TRUE(waitFor([&] { return hasInput(source); }));

    // Connected: what the port sends to its subscribers arrives from it.
    sendNoteOn(port);
    ASSERT_TRUE(waitFor([&] { return !listener.messages().empty(); }));
    // The source is the device's port here, unlike a note sent to the virtual destination, which
    // carries that destination's endpoint.
    EXPECT_EQ(listener.messages()[0].source, source);
    EXPECT_EQ(listener.messages()[0].bytes, (std::vector<uint8_t>{0x90, 0x3C, 0x64}));

    snd_seq_delete_simple_port(testClient, port);
    EXPECT_TRUE(waitFor([&] { return !hasInput(source); }));
}

TEST_F(AlsaSequencerTest, ANoteSentToZemReachesTheListenerOnce) {
    // Readable but not subscribable by others, so the manager does not take it as a source.
    const int port =
        snd_seq_create_simple_port(testClient, "Out", SND_SEQ_PORT_CAP_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    const MidiEndpointRef zem = manager->virtualDestination()->endpoint();
    // By the manager's own client id, not by name: a Zem on the desktop is not this one.
    ASSERT_EQ(snd_seq_connect_to(testClient, port, alsaEndpointClient(zem), alsaEndpointPort(zem)), 0);
    sendNoteOn(port);
    ASSERT_TRUE(waitFor([&] { return !listener.messages().empty(); }));
    // The wait above ends at the first message. A second copy could come slightly later, so the
    // test allows 100 ms and one more pass of the main loop before it counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCoreApplication::processEvents();
    const auto messages = listener.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].bytes, (std::vector<uint8_t>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(messages[0].source, zem);
    EXPECT_NE(messages[0].hostTime, 0u);
}

} // namespace
} // namespace zem
