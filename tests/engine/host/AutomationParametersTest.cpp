/*
 * Checks the automation table of a live host in both directions: a normalised value between 0 and
 * 1 goes in and the stored track value is read back, or a stored value goes in and the normalised
 * value and its text come out. Index 0 is the master volume; after it come 15 entries for each of
 * eight tracks, so an index is 1 + 15 * track + entry. The host begins in combination mode, and
 * the tests switch modes to show that an index acts on the tracks of the current mode.
 */
#include "engine/host/AutomationParameters.h"
#include "engine/host/CV9Host.h"
#include "engine/host/TrackParameters.h"
#include "support/LoopbackOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace zem;
using zem::test::LoopbackOwner;

namespace {

// The owner is declared before the host because members are built in that order and the host takes
// the owner's address when it is made. The link back can only be set in the constructor body, once
// both exist.
struct AutomationHost : ::testing::Test {
    LoopbackOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    AutomationHost() { owner.host = host.get(); }
    // Reads through the track interface, not through getParameter, so a mistake in the conversion
    // back cannot hide one in the conversion being tested.
    int32_t track(int t, int id) { return host->getTrackParameter(t, id, 0, 0); }
};

// ---- Normalised value -> stored value --------------------------------------------------

struct SetCase {
    const char* what;
    int32_t index;
    float x;
    int track;
    int32_t id;
    int32_t expected;
};

// Indexes 1, 2, 3 and 6 are entries 0, 1, 2 and 5 of the first track. The last track's dry/wet
// entry is 1 + 15 * 7 + 12 = 118, which would show a wrong stride. The balance is stored around
// zero, so 0 to 1 spans -50 to 50.
TEST_F(AutomationHost, SetParameterConvertsEachEntry) {
    const SetCase cases[] = {
        {"level full", 1, 1.0f, 0, kTrackLevel, 99},
        {"level half: trunc(50 - 0.005)", 1, 0.5f, 0, kTrackLevel, 49},
        {"level zero", 1, 0.0f, 0, kTrackLevel, 0},
        {"pan half is the centre", 2, 0.5f, 0, kTrackPan, 50},
        {"OSC balance half is 0", 6, 0.5f, 0, kTrackOscBalanceOffset, 0},
        {"OSC balance full", 6, 1.0f, 0, kTrackOscBalanceOffset, 50},
        {"OSC balance zero", 6, 0.0f, 0, kTrackOscBalanceOffset, -50},
        {"track 8 dry/wet", automationIndex(7, 12), 1.0f, 7, 25, 50},
        {"mute on", 3, 1.0f, 0, kTrackMute, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host->setParameter(c.index, c.x);
        EXPECT_EQ(track(c.track, c.id), c.expected);
    }
}

TEST_F(AutomationHost, MasterVolumeAndIndexesOutsideTheTableAreInert) {
    // A known level other than 0 or 99 shows up any stray write of 1.0 to the first track, which
    // would store 99.
    host->setTrackParameter(0, kTrackLevel, 0, 33, 0);
    // The last valid index is 15 * 8 = 120, so 121 is the first one past the table.
    for (int32_t index : {0, -1, -120, 121, 1000}) {
        SCOPED_TRACE(index);
        host->setParameter(index, 1.0f);
        EXPECT_EQ(host->getParameter(index), 0.0f);
        EXPECT_EQ(host->getParameterDisplay(index), "");
    }
    EXPECT_EQ(track(0, kTrackLevel), 33);
    // Index 0 has a name although its value and display stay empty; indexes outside the table have
    // no name either.
    EXPECT_EQ(host->getParameterName(0), "Master Volume");
    EXPECT_EQ(host->getParameterName(-1), "");
    EXPECT_EQ(host->getParameterName(121), "");
}

TEST_F(AutomationHost, SendsMoveOnlyInMultiMode) {
    const int32_t send1 = automationIndex(0, 13); // index 14
    ASSERT_EQ(send1, 14);
    const uint8_t before = host->multiRecord().tracks[0].bytes[TrackRecord::kSend1];
    const uint8_t combinationBefore = host->combinationRecord().tracks[0].bytes[TrackRecord::kSend1];
    // The value written is the opposite of what is stored, so a write that got through would have
    // to change the byte.
    host->setParameter(send1, before == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(host->multiRecord().tracks[0].bytes[TrackRecord::kSend1], before);
    EXPECT_EQ(host->combinationRecord().tracks[0].bytes[TrackRecord::kSend1], combinationBefore);
    // Outside multi mode a send reads as 0 as well as refusing writes.
    EXPECT_EQ(host->getParameter(send1), 0.0f);

    // The same index now reaches the send, and 1.0 becomes 99 as it does for a level.
    host->setMode(kHostModeMulti, 1);
    host->setParameter(send1, 1.0f);
    EXPECT_EQ(track(0, kTrackSend1), 99);
    EXPECT_FLOAT_EQ(host->getParameter(send1), 1.0f);
    EXPECT_EQ(host->getParameterDisplay(send1), "99");
}

// ---- Stored value -> normalised value and display ---------------------------------------

struct DisplayCase {
    const char* what;
    int32_t id;
    int32_t value;
    // Position 0 to 14 within the track's 15 entries, turned into a full index by automationIndex.
    int32_t entry;
    float normalised;
    const char* display;
};

// Pan divides by 100 and shows its distance from 50, so 37 gives 0.37 and L13. Level divides by
// 99. The balance is shifted first, so -25 gives (-25 + 50) / 100 = 0.25, while its text keeps the
// signed value.
TEST_F(AutomationHost, GetParameterAndDisplayFollowTheStoredValue) {
    const DisplayCase cases[] = {
        {"pan centre", kTrackPan, 50, 1, 0.5f, "CNT"},
        {"pan left", kTrackPan, 37, 1, 0.37f, "L13"},
        {"pan right", kTrackPan, 63, 1, 0.63f, "R13"},
        {"pan hard left", kTrackPan, 0, 1, 0.0f, "L50"},
        {"level", kTrackLevel, 99, 0, 1.0f, "99"},
        {"OSC balance negative", kTrackOscBalanceOffset, -25, 5, 0.25f, "-25"},
        {"OSC balance centre", kTrackOscBalanceOffset, 0, 5, 0.5f, "0"},
        {"insert switch on", kTrackInsertSwitch, 1, 4, 1.0f, "ON"},
        {"insert switch off", kTrackInsertSwitch, 0, 4, 0.0f, "OFF"},
        {"mute on", kTrackMute, 1, 2, 1.0f, "ON"},
        {"mute off", kTrackMute, 0, 2, 0.0f, "OFF"},
    };
    // The second track checks the stride as well: entry 0 of track 5 is index 76.
    for (int t : {0, 5}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " track " + std::to_string(t));
            host->setTrackParameter(t, c.id, 0, c.value, 0);
            const int32_t index = automationIndex(t, c.entry);
            EXPECT_NEAR(host->getParameter(index), c.normalised, 1e-6);
            EXPECT_EQ(host->getParameterDisplay(index), c.display);
        }
    }
}

TEST_F(AutomationHost, EachModeReadsItsOwnTracks) {
    host->setTrackParameter(2, kTrackLevel, 0, 10, 0); // combination
    host->setMode(kHostModeMulti, 1);
    host->setTrackParameter(2, kTrackLevel, 0, 90, 0);
    // This is index 31 in both modes; only the current mode decides whether it reads 10 or 90.
    const int32_t level2 = automationIndex(2, 0);
    EXPECT_EQ(host->getParameterDisplay(level2), "90");
    host->setMode(kHostModeCombination, 1);
    EXPECT_EQ(host->getParameterDisplay(level2), "10");
    EXPECT_NEAR(host->getParameter(level2), 10.0f / 99.0f, 1e-6);
}

// ---- Names and counts ---------------------------------------------------------------------

TEST(AutomationNames, The121NamesFollowTrackAndEntry) {
    LoopbackOwner owner;
    CV9Host host(&owner);
    EXPECT_EQ(host.getParameterCount(0), 121);
    EXPECT_EQ(host.getParameterCount(1), 0);
    EXPECT_EQ(host.getProgramCount(), 100);

    const char* entries[15] = {"Level",           "Pan",         "Mute",       "Solo",
                               "IFX Switch",      "OSC Balance", "VDF Cutoff", "Resonance",
                               "VDF EG Int",      "Attack Time", "Decay Time", "Release Time",
                               "Dry/Wet Balance", "Send1",       "Send2"};
    // The set starts with the master volume's name, so it reaches 121 only if the 120 track names
    // differ from it and from one another.
    std::set<std::string> seen{host.getParameterName(0)};
    for (int t = 0; t < 8; ++t)
        for (int k = 0; k < 15; ++k) {
            const std::string name = host.getParameterName(automationIndex(t, k));
            EXPECT_EQ(name, "Track" + std::to_string(t + 1) + " " + entries[k]);
            seen.insert(name);
        }
    EXPECT_EQ(seen.size(), 121u);
    EXPECT_EQ(host.getParameterName(1), "Track1 Level");
    EXPECT_EQ(host.getParameterName(120), "Track8 Send2");
}

} // namespace
