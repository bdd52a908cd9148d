// The ALSA event path and hot-plugging above the kernel client: the sequencer calls are
// replaced, the event records are libasound's own.
#include "platform/midi/AlsaMidiSystem.h"
#include "FakeSequencer.h"
#include "app/midi/MidiDeviceManager.h"
#include "support/AllocationCounter.h"
#include "support/RecordingMidiListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace zem {
namespace {

using Bytes = std::vector<uint8_t>;
using test::FakeSequencer;

// A port that others may read from and subscribe to becomes an input here; one that they may write
// to becomes an output.
constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// Joins the fake sequencer, the real MIDI layer and a recording listener. Ports are keyed by
// client and port number, and those entered in the constructor are there when start() makes the
// client.
class AlsaMidiSystemTest : public testing::Test {
protected:
    AlsaMidiSystemTest() {
        sequencer.ports[{0, 1}] = kReadable;                               // the system announce port
        sequencer.ports[{20, 0}] = kReadable;                              // a keyboard
        sequencer.ports[{20, 1}] = kWritable;                              // its thru port
        sequencer.ports[{24, 0}] = kReadable | SND_SEQ_PORT_CAP_NO_EXPORT; // private
    }

    // Ports present at this call are found by createClient(); a port added later needs an
    // announcement and a drain. The plain pointer is taken before the move, since the manager then
    // owns the system and the tests still feed events to it directly.
    void start() {
        auto owned = std::make_unique<AlsaMidiSystem>(sequencer.calls());
        alsa = owned.get();
        manager = std::make_unique<MidiDeviceManager>(&listener, std::move(owned));
        ASSERT_TRUE(manager->createClient("Zem"));
    }
    // Returns null when the manager has no such input. The object stays the manager's, so look it
    // up again after a drain that may have removed it.
    MidiInputEndpoint* input(int client, int port) const {
        for (const auto& each : manager->inputs()) {
            if (each->endpoint() == alsaEndpoint(client, port)) return each.get();
        }
        return nullptr;
    }
    bool hasOutput(int client, int port) const {
        return std::any_of(manager->outputs().begin(), manager->outputs().end(), [&](const auto& output) {
            return output->destination() == alsaEndpoint(client, port);
        });
    }
    bool logged(const std::string& call) const {
        return std::find(sequencer.log.begin(), sequencer.log.end(), call) != sequencer.log.end();
    }

    // The order matters on destruction: the manager, declared last, goes first, while the
    // sequencer and the listener it uses still exist.
    FakeSequencer sequencer;
    test::RecordingMidiListener listener;
    AlsaMidiSystem* alsa = nullptr; // owned by the manager
    std::unique_ptr<MidiDeviceManager> manager;
};

TEST_F(AlsaMidiSystemTest, SetUpMakesThePortZemAndConnectsEveryExportedSource) {
    start();
    EXPECT_EQ(manager->client(), static_cast<uint32_t>(FakeSequencer::kClient));
    EXPECT_EQ(sequencer.log[0], "name Zem");
    EXPECT_EQ(sequencer.log[1], "create Zem");
    EXPECT_EQ(sequencer.ports.at({FakeSequencer::kClient, 0}), kWritable);
    EXPECT_TRUE(logged("connect 0 0:1")); // announcements arrive at the port "Zem"
    EXPECT_EQ(manager->virtualDestination()->endpoint(), alsaEndpoint(FakeSequencer::kClient, 0));

    // Each source has its own write-only port "Input"; the system client, our own
    // ports and private ports are no endpoints.
    ASSERT_EQ(manager->inputs().size(), 2u);
    ASSERT_NE(input(20, 0), nullptr);
    EXPECT_EQ(input(20, 0)->port(), 1u);
    EXPECT_EQ(input(20, 0)->uniqueId(), 20 * 256);
    EXPECT_EQ(sequencer.ports.at({FakeSequencer::kClient, 1}),
              static_cast<unsigned int>(SND_SEQ_PORT_CAP_WRITE));
    EXPECT_TRUE(logged("connect 1 20:0"));
    ASSERT_EQ(manager->outputs().size(), 1u);
    EXPECT_TRUE(hasOutput(20, 1));
    EXPECT_EQ(input(20, 0)->linkedOutputs().size(), 1u); // same client, same entity
}

TEST_F(AlsaMidiSystemTest, EventsBecomeCompleteMessagesWithTheirStatusBytes) {
    start();
    // A sysex event carries a pointer to its data, not a copy, so the array has to live until the
    // event is handled.
    static uint8_t dump[] = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
    std::vector<snd_seq_event_t> events(6, FakeSequencer::event(20, 0, 1));
    // These macros fill in the type and the data; the addresses set by event() stay as they are.
    snd_seq_ev_set_noteon(&events[0], 0, 0x3C, 0x64);
    snd_seq_ev_set_controller(&events[1], 0, 7, 100);
    snd_seq_ev_set_pgmchange(&events[2], 5, 7);
    // ALSA counts the bend from -8192 to 8191, with 0 as the centre. MIDI adds 8192, giving
    // 0x2000, which splits into the 7-bit halves 0x00 and 0x40, low half first.
    snd_seq_ev_set_pitchbend(&events[3], 0, 0);
    snd_seq_ev_set_sysex(&events[4], sizeof dump, dump);
    events[5].type = SND_SEQ_EVENT_PORT_SUBSCRIBED; // no MIDI message: dropped
    // A second note-on on the same channel still carries its status byte.
    snd_seq_event_t again = events[0];
    events.push_back(again);

    const uint64_t before = HostClock::now();
    for (const auto& event : events) alsa->handleEvent(event);
    const auto messages = listener.messages();
    // Seven events went in; the subscription event gives no message.
    ASSERT_EQ(messages.size(), 6u);
    const std::vector<Bytes> expected{{0x90, 0x3C, 0x64},
                                      {0xB0, 0x07, 0x64},
                                      {0xC5, 0x07},
                                      {0xE0, 0x00, 0x40},
                                      {0xF0, 0x7D, 0x01, 0x02, 0xF7},
                                      {0x90, 0x3C, 0x64}};
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].bytes, expected[i]) << i;
        EXPECT_EQ(messages[i].source, alsaEndpoint(20, 0));
        EXPECT_GE(messages[i].hostTime, before); // stamped on entry
    }
}

TEST_F(AlsaMidiSystemTest, WhatOthersSendToZemReachesTheListenerFromTheVirtualDestination) {
    start();
    // From client 64, port 3, to our port 0. The listener is told the address of our own virtual
    // destination as the source, not that of the sender.
    snd_seq_event_t event = FakeSequencer::event(64, 3, 0);
    snd_seq_ev_set_noteoff(&event, 2, 0x40, 0);
    alsa->handleEvent(event);
    ASSERT_EQ(listener.messages().size(), 1u);
    EXPECT_EQ(listener.messages()[0].bytes, (Bytes{0x82, 0x40, 0x00}));
    EXPECT_EQ(listener.messages()[0].source, alsaEndpoint(FakeSequencer::kClient, 0));

    // An event for a port of ours that has no endpoint is dropped.
    event.dest.port = 9;
    alsa->handleEvent(event);
    EXPECT_EQ(listener.messages().size(), 1u);
}

TEST_F(AlsaMidiSystemTest, AnnouncedPortsComeAndGoAfterTheDrain) {
    start();
    sequencer.ports[{21, 0}] = kReadable;
    sequencer.ports[{22, 0}] = kReadable | kWritable;
    sequencer.ports[{23, 0}] = kWritable | SND_SEQ_PORT_CAP_NO_EXPORT;
    // Announcements are queued by handleEvent() and acted on by drainAnnouncements(). The ports
    // must be in the sequencer by then: 25:0 is not, and so it adds nothing.
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, 21, 0));
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, 22, 0));
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, 23, 0));
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, FakeSequencer::kClient, 1));
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, 25, 0)); // gone already
    EXPECT_EQ(input(21, 0), nullptr); // nothing before the drain
    EXPECT_TRUE(listener.messages().empty());

    alsa->drainAnnouncements();
    ASSERT_NE(input(21, 0), nullptr);
    EXPECT_FALSE(hasOutput(21, 0));
    ASSERT_NE(input(22, 0), nullptr);
    EXPECT_TRUE(hasOutput(22, 0));
    EXPECT_FALSE(hasOutput(23, 0));
    // The virtual destination, 20:0, 21:0 and 22:0 make four inputs; 20:1 and 22:0 make two
    // outputs. The private 23:0 and our own port add none.
    EXPECT_EQ(manager->inputs().size(), 4u);
    EXPECT_EQ(manager->outputs().size(), 2u);
    // Kept now, because the input is gone by the time its port number is needed again.
    const MidiPortRef port21 = input(21, 0)->port();
    EXPECT_TRUE(logged("connect " + std::to_string(port21) + " 21:0"));

    // An exit removes whatever matches, and the port takes no more events.
    sequencer.ports.erase({21, 0});
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_EXIT, 21, 0));
    alsa->drainAnnouncements();
    EXPECT_EQ(input(21, 0), nullptr);
    EXPECT_TRUE(logged("disconnect " + std::to_string(port21) + " 21:0"));
    EXPECT_TRUE(logged("delete " + std::to_string(port21)));
    // Stands for an event still on its way when its port was deleted; it must be dropped, not
    // passed to the listener.
    snd_seq_event_t note = FakeSequencer::event(21, 0, static_cast<int>(port21));
    snd_seq_ev_set_noteon(&note, 0, 60, 100);
    alsa->handleEvent(note);
    EXPECT_TRUE(listener.messages().empty());

    // A change is an exit and a start.
    sequencer.ports[{22, 0}] = kReadable;
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_CHANGE, 22, 0));
    alsa->drainAnnouncements();
    EXPECT_NE(input(22, 0), nullptr);
    EXPECT_FALSE(hasOutput(22, 0));
}

TEST_F(AlsaMidiSystemTest, AFullAnnouncementRingDropsAndCounts) {
    start();
    // The ring takes 256 announcements until it is drained, so 300 in a row lose 44. The clients
    // run from 40 to 89, and none of them is in the sequencer.
    for (int i = 0; i < 300; ++i) {
        alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, 40 + i % 50, 0));
    }
    EXPECT_EQ(alsa->droppedAnnouncements(), 44u);
    alsa->drainAnnouncements(); // none of them has a port: nothing is added
    EXPECT_EQ(manager->inputs().size(), 2u);
    alsa->handleEvent(FakeSequencer::announcement(SND_SEQ_EVENT_PORT_START, 20, 1));
    alsa->drainAnnouncements(); // room again; the known destination is not added twice
    EXPECT_EQ(alsa->droppedAnnouncements(), 44u);
    EXPECT_EQ(manager->outputs().size(), 1u);
}

// Start-up tells the user; the layer itself (and libasound) say nothing.
TEST_F(AlsaMidiSystemTest, WithoutASequencerMidiInputIsOffSilently) {
    // Makes opening the sequencer fail. createClient() must then return false and leave both lists
    // empty.
    sequencer.failOpen = true;
    auto owned = std::make_unique<AlsaMidiSystem>(sequencer.calls());
    MidiDeviceManager offline(&listener, std::move(owned));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(offline.createClient("Zem"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(offline.clientCreated());
    EXPECT_TRUE(offline.inputs().empty());
    EXPECT_TRUE(offline.outputs().empty());
}

// Counts what it is given without allocating.
class CountingListener : public MidiInputListener {
public:
    // The counters are atomic because the race test calls this on its MIDI thread. Relaxed order
    // is enough there, as the totals are read after that thread has been joined. A message without
    // a time stamp is left out of the count.
    void receiveMidiAtTime(uint32_t source, std::span<const uint8_t> bytes, uint64_t hostTime) override {
        if (hostTime != 0) count.fetch_add(1, std::memory_order_relaxed);
        if (source == alsaEndpoint(20, 0)) fromKeyboard.fetch_add(1, std::memory_order_relaxed);
        if (source == alsaEndpoint(23, 0)) fromChurn.fetch_add(1, std::memory_order_relaxed);
        if (source != alsaEndpoint(20, 0) && source != alsaEndpoint(23, 0)) strays.fetch_add(1);
        bytesSeen.fetch_add(bytes.size(), std::memory_order_relaxed);
    }
    std::atomic<size_t> count{0}, fromKeyboard{0}, fromChurn{0}, strays{0}, bytesSeen{0};
};

TEST(AlsaMidiSystemAllocationTest, FeedingEventsAllocatesNothing) {
    FakeSequencer sequencer;
    sequencer.ports[{20, 0}] = kReadable;
    CountingListener listener;
    auto owned = std::make_unique<AlsaMidiSystem>(sequencer.calls());
    AlsaMidiSystem* alsa = owned.get();
    MidiDeviceManager manager(&listener, std::move(owned));
    ASSERT_TRUE(manager.createClient("Zem"));

    static uint8_t dump[] = {0xF0, 0x7D, 0x10, 0x20, 0x30, 0xF7};
    snd_seq_event_t events[4] = {FakeSequencer::event(20, 0, 1), FakeSequencer::event(20, 0, 1),
                                 FakeSequencer::event(20, 0, 1), FakeSequencer::event(20, 0, 1)};
    snd_seq_ev_set_noteon(&events[0], 3, 60, 100);
    snd_seq_ev_set_controller(&events[1], 3, 1, 64);
    snd_seq_ev_set_sysex(&events[2], sizeof dump, dump);
    events[3].type = SND_SEQ_EVENT_CLOCK;
    {
        // Counting starts after the set-up, which may allocate, so it covers the event path down
        // to the listener.
        AllocationCounter counter;
        for (int i = 0; i < 1000; ++i) alsa->handleEvent(events[i % 4]);
        EXPECT_EQ(counter.allocations(), 0u);
    }
    // The loop sends each of the four events 250 times. All of them, the clock included, must
    // arrive with a time stamp.
    EXPECT_EQ(listener.count.load(), 1000u);
}

// Run under ThreadSanitizer too: the MIDI thread dispatches while the main thread adds
// and removes endpoints.
TEST(AlsaMidiSystemRaceTest, EventsReachTheirEndpointOrAreDroppedAfterItsRemoval) {
    FakeSequencer sequencer;
    sequencer.ports[{20, 0}] = kReadable; // stays: its input gets our port 1
    sequencer.ports[{23, 0}] = kReadable; // comes and goes: always our port 2
    CountingListener listener;
    auto owned = std::make_unique<AlsaMidiSystem>(sequencer.calls());
    AlsaMidiSystem* alsa = owned.get();
    MidiDeviceManager manager(&listener, std::move(owned));
    ASSERT_TRUE(manager.createClient("Zem"));
    // The two sources and the virtual destination.
    ASSERT_EQ(manager.inputs().size(), 3u);

    constexpr int kEvents = 10000;
    std::atomic<bool> feeding{true};
    std::thread midiThread([&] {
        snd_seq_event_t keyboard = FakeSequencer::event(20, 0, 1);
        snd_seq_event_t churn = FakeSequencer::event(23, 0, 2);
        snd_seq_ev_set_noteon(&keyboard, 0, 60, 100);
        snd_seq_ev_set_noteon(&churn, 1, 62, 100);
        // Even turns send the keyboard's note, odd turns the other port's, 5000 of each.
        for (int i = 0; i < kEvents; ++i) alsa->handleEvent(i % 2 == 0 ? keyboard : churn);
        feeding = false;
    });
    // These go straight to the manager, so the removals and additions do not depend on the
    // announcement ring.
    const MidiNotification removed{kMidiObjectRemoved, alsaEndpoint(23, 0), kMidiObjectSource};
    const MidiNotification added{kMidiObjectAdded, alsaEndpoint(23, 0), kMidiObjectSource};
    int cycles = 0;
    // Goes on while events are being fed, and makes at least ten rounds even if the MIDI thread
    // finishes early.
    while (feeding || cycles < 10) {
        manager.handleNotification(&removed);
        manager.handleNotification(&added);
        ++cycles;
    }
    midiThread.join();

    // The keyboard's input is not touched by the loop, so all 5000 of its notes must arrive. Notes
    // for 23:0 may be dropped while its endpoint is missing, so there is just an upper limit.
    EXPECT_EQ(listener.fromKeyboard.load(), static_cast<size_t>(kEvents / 2));
    EXPECT_LE(listener.fromChurn.load(), static_cast<size_t>(kEvents / 2));
    EXPECT_EQ(listener.strays.load(), 0u);
    // A note-on has three bytes, so this total shows that no message arrived cut short or joined
    // to another.
    EXPECT_EQ(listener.bytesSeen.load(), 3 * (listener.fromKeyboard.load() + listener.fromChurn.load()));
}

} // namespace
} // namespace zem
