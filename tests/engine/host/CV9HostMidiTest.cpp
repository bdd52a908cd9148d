/*
 * Checks what incoming MIDI does to the host: which messages enter the event ring, which listener
 * events follow and which become track automation. processMidiEvent filters and books a message at
 * once, while the reports about notes, wheels and bends wait in the ring until DrainEventQueue
 * runs. Tests therefore send, drain and compare, or count the waiting entries before draining. The
 * last test runs the MIDI path on a second thread against parameter edits on the main thread.
 */
#include "engine/host/CV9Host.h"
#include "support/LoopbackOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace zem;
using zem::test::LoopbackOwner;
using zem::test::RecordingListener;

namespace {

// Multi mode: track t listens on channel t.
struct MidiFixture : ::testing::Test {
    LoopbackOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    MidiFixture() {
        owner.host = host.get();
        // The mode is set before the listener is added, so the events of the mode change do not
        // end up in the recording.
        host->setMode(kHostModeMulti, 0);
        host->addListener(&listener);
    }
    void send(int status, int d1, int d2 = 0) { host->processMidiEvent(status, d1, d2, 0); }
    // Clearing first drops what was reported while sending, such as trackChannelMessage, and
    // leaves just the events that the drain produces.
    std::vector<std::string> drained() {
        listener.clear();
        host->DrainEventQueue();
        return listener.events();
    }
};

} // namespace

TEST_F(MidiFixture, NoteOnWithVelocityZeroIsANoteOff) {
    send(0x92, 60, 90);
    EXPECT_EQ(drained(), (std::vector<std::string>{"trackNoteOn 2 60", "trackNoteVelocity 2 90"}))
        << "track 2 is not the current track: no noteOn report";
    // The release message carries velocity 0; the 90 reported as released comes from the pair
    // stored when the key was struck. noteOff is reported although track 2 is not the current one.
    send(0x92, 60, 0);
    EXPECT_EQ(drained(),
              (std::vector<std::string>{"trackNoteOff 2 60", "trackVelocityReleased 2 90", "noteOff 60 0"}));
    EXPECT_EQ(host->noteBookkeeping().channelHeld[2], 0);
}

TEST_F(MidiFixture, CurrentTrackNotesWheelsAndBendAreReported) {
    send(0x90, 64, 100);
    send(0xE0, 5, 70);
    send(0xB0, 1, 33); // modulation needs the track's control-change receive switch (on by default)
    EXPECT_EQ(drained(),
              (std::vector<std::string>{"trackNoteOn 0 64", "trackNoteVelocity 0 100", "noteOn 64 100",
                                        "pitchBendChanged 5 70", "modulationWheelChanged 1 33"}));
}

TEST_F(MidiFixture, StrikingAKeyTwiceReleasesTheFirstVelocity) {
    send(0x91, 40, 50);
    send(0x91, 40, 70);
    drained();
    EXPECT_EQ(listener.eventsNamed("trackVelocityReleased"),
              (std::vector<std::string>{"trackVelocityReleased 1 50"}));
    // Both strikes count as held, but the pair keeps a single velocity, the latest one.
    EXPECT_EQ(host->noteBookkeeping().keyHeld[1][40], 2);
    EXPECT_EQ(host->noteBookkeeping().pairs[1][40].velocity, 70);
}

TEST_F(MidiFixture, ReleasingOneOfTwoKeysWithTheSameVelocityClearsBothPairs) {
    send(0x90, 60, 80);
    send(0x90, 62, 80);
    // Releasing key 60 clears the pairs on the track that hold its velocity, 80, and so also the
    // pair of key 62. The held counts are kept per key and do not follow.
    send(0x80, 60, 0);
    drained();
    EXPECT_EQ(host->noteBookkeeping().pairs[0][62].velocity, 0);
    EXPECT_EQ(host->noteBookkeeping().pairs[0][62].count, 0);
    EXPECT_EQ(host->noteBookkeeping().keyHeld[0][62], 1) << "the other key stays held";
}

TEST_F(MidiFixture, NotesOnChannelsWithoutTracksAreIgnored) {
    send(0x9C, 60, 80); // channel 13: no track there in the initial multi
    EXPECT_TRUE(drained().empty());
    EXPECT_EQ(host->noteBookkeeping().channelHeld[12], 0);
}

TEST_F(MidiFixture, AFullRingIsDrainedBeforeTheNextEntry) {
    // Each bend message takes one entry, and the mask keeps the data byte within seven bits. This
    // fills the ring exactly; the next message has to make room.
    for (int i = 0; i < HostEventRing::kCapacity; ++i) send(0xE5, i & 0x7F, 64);
    EXPECT_EQ(host->getHostEventCount(), 1024);
    send(0xE5, 1, 2);
    EXPECT_EQ(host->getHostEventCount(), 1) << "the 1,024 waiting entries were acted on first";
}

TEST_F(MidiFixture, RpnAndNrpnSelectWhatDataEntryMeans) {
    struct Case {
        int select[4]; // controller, value, controller, value
        int expectedCount;
    };
    // The cases run on one channel and keep its state, so the last one also shows that an RPN
    // select replaces the NRPN 1/2 chosen before it; otherwise data entry would still write an
    // entry.
    const Case cases[] = {
        {{101, 0, 100, 0}, 1}, // pitch-bend range
        {{99, 6, 98, 0}, 0},   // NRPN MSB above 5: nothing
        {{99, 1, 98, 2}, 1},   // NRPN 1/2
        {{101, 0, 100, 1}, 0}, // RPN 0/1: nothing
    };
    for (const Case& c : cases) {
        // Emptying the ring sets the count to 0 for each case. A result of 0 also shows that the
        // select controllers write no entry themselves.
        host->DrainEventQueue();
        send(0xB3, c.select[0], c.select[1]);
        send(0xB3, c.select[2], c.select[3]);
        send(0xB3, 6, 9);
        EXPECT_EQ(host->getHostEventCount(), c.expectedCount) << c.select[0] << "=" << c.select[1];
    }
}

TEST_F(MidiFixture, BadMidiNeverWritesAnEntry) {
    // System messages, a first byte without a status bit, channel pressure, the data entry low
    // byte and an unmapped controller: none of them may take a place in the ring.
    const int messages[][3] = {{0xF8, 0, 0},  {0xF0, 0x43, 0x10}, {0xFF, 0xFF, 0xFF}, {0x40, 0x40, 0x40},
                               {0xD0, 64, 0}, {0xB0, 38, 5},      {0xB0, 42, 5}};
    for (const auto& m : messages) send(m[0], m[1], m[2]);
    EXPECT_EQ(host->getHostEventCount(), 0);
    send(0x90, 0xFF, 0xFF); // data bytes above 127 are masked
    EXPECT_EQ(drained(),
              (std::vector<std::string>{"trackNoteOn 0 127", "trackNoteVelocity 0 127", "noteOn 127 127"}));
}

TEST_F(MidiFixture, ChannelActivityIsReportedForTracksOnTheChannel) {
    send(0x93, 60, 100);
    // No drain is needed here: channel activity is reported from within processMidiEvent.
    EXPECT_EQ(listener.eventsNamed("trackChannelMessage"),
              (std::vector<std::string>{"trackChannelMessage 3"}));
    listener.clear();
    send(0xF8, 0, 0);
    EXPECT_TRUE(listener.events().empty()) << "system messages report nothing";
}

TEST_F(MidiFixture, BankSelectLatchesForTheNextProgramChangeOnly) {
    send(0xB0, 32, 5);
    host->DrainEventQueue();
    EXPECT_EQ(host->bankSelectLatch(0).bank.load(), 5);
    EXPECT_EQ(host->bankSelectLatch(0).pending.load(), 1);
    // The program change uses up the pending flag, so a later one without a new bank select does
    // not apply this bank again.
    send(0xC0, 7);
    host->DrainEventQueue();
    EXPECT_EQ(host->bankSelectLatch(0).pending.load(), 0);
    // A channel that has received no bank select holds -1, which cannot be mistaken for bank 0.
    EXPECT_EQ(host->bankSelectLatch(9).bank.load(), -1);
}

TEST_F(MidiFixture, ControllersMapOntoTrackAutomation) {
    // Drops automation recorded while the host was set up, so the sizes below count just this
    // test's messages.
    owner.automated.clear();
    send(0xB1, 74, 127); // VDF cutoff of track 1
    ASSERT_EQ(owner.automated.size(), 1u);
    // One index comes before the tracks and each track has fifteen, so position 6 of track 1 is 1
    // + 15 + 6 = 22.
    EXPECT_EQ(owner.automated[0].index, 1 + 15 * 1 + 6);
    EXPECT_FLOAT_EQ(owner.automated[0].value, 1.0f) << "127 x 0.7890625 = 100";
    send(0xB1, 91, 64);
    EXPECT_FLOAT_EQ(owner.automated.back().value, 0.5f) << "64 x 0.7890625 = 50.5, whole part 50";
    EXPECT_EQ(owner.automated.back().index, 1 + 15 + 12);
    send(0xB1, 70, 64); // not mapped
    EXPECT_EQ(owner.automated.size(), 2u);
}

TEST_F(MidiFixture, NoteEventEnablesGateTheEightNoteEvents) {
    host->setNoteEventEnable1(1);
    host->setNoteEventEnable3(1);
    send(0x90, 61, 99);
    const auto events = drained();
    // Just the first two events are compared, because the usual note events follow them. Event 1
    // carries the key and event 3 the velocity; event 2 was not enabled and must not appear
    // between them.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
              (std::vector<std::string>{"noteEvent1 0 61", "noteEvent3 0 99"}));
}

// Passes automation back into the host without recording it (both threads call it).
class SilentLoopbackOwner : public zem::test::FakeOwner {
public:
    void setParameterAutomated(int32_t index, float value) override { host->setParameter(index, value); }
    CGVTHost* host = nullptr;
};

TEST(MidiThreads, ControllerStreamRacesMainThreadEdits) {
    SilentLoopbackOwner owner;
    auto host = std::make_unique<CV9Host>(&owner);
    owner.host = host.get();
    host->setMode(kHostModeMulti, 0);
    std::thread render([&] {
        for (int i = 0; i < 3000; ++i) {
            // The low bit of i picks both the channel's parity and the controller, so odd channels
            // send 74 and even ones 91. Every third note message below has velocity 0 and is a
            // release.
            host->processMidiEvent(0xB0 | (i & 7), (i & 1) ? 74 : 91, i & 0x7F, 0);
            host->processMidiEvent(0x90 | (i & 7), 60, (i % 3) ? 80 : 0, 0);
            if ((i & 15) == 0) host->DrainEventQueue();
        }
    });
    for (int edit = 0; edit < 2000; ++edit) {
        host->setTrackParameter(edit & 7, 0, 0, edit & 63, 0);
        host->setTrackParameter(edit & 7, 11, edit & 7, 0, 0);
    }
    // The join must come before the reads and before the host is destroyed, since the thread uses
    // it by reference. The last eight edits are 1992 to 1999; 1992 is a multiple of 8, so track t
    // got edit 1992 + t, which gives levels 8 to 15.
    render.join();
    // The controllers only move offsets: the levels are the main thread's last edits.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(host->getTrackParameter(t, 0, 0, 0), (1992 + t) & 63) << t;
}
