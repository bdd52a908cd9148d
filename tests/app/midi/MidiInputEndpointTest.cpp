/*
 * Pushes raw MIDI packets into an endpoint and compares what reaches a recording listener, byte
 * for byte and with its time, against expected messages. Each parameterised case builds a fresh
 * endpoint, opens source 0x1400 and sends its packets one call at a time, so parser state has to
 * survive between calls. The size-limit tests call readPackets without opening a source. The last
 * two tests leave parsing aside and use the fake system to check teardown order, entity lookup and
 * the list of linked outputs.
 */
#include "app/midi/MidiInputEndpoint.h"
#include "app/midi/MidiOutputPort.h"
#include "engine/host/SysExFormat.h"
#include "support/AllocationCounter.h"
#include "support/FakeMidiSystem.h"
#include "support/RecordingMidiListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zem {
namespace {

using Bytes = std::vector<uint8_t>;

// Differs from every packet stamp used below, so a message timed 777 can only have taken its time
// from the clock.
constexpr uint64_t kEntryTime = 777; // what the fake clock answers
uint64_t fakeClock() noexcept {
    return kEntryTime;
}

struct Received {
    Bytes bytes;
    uint64_t time;
    bool operator==(const Received&) const = default;
};

// The expected list is in delivery order, which need not be time order, and an empty list means
// nothing may be delivered. The name becomes the gtest suffix, so it must be unique and
// alphanumeric.
struct ParserCase {
    std::string name;
    std::vector<std::pair<uint64_t, Bytes>> packets; // {stamp, bytes}
    std::vector<Received> expected;
};

class ParserTest : public testing::TestWithParam<ParserCase> {};

TEST_P(ParserTest, DeliversCompleteMessagesWithTheirStatusTime) {
    test::FakeMidiSystem system;
    test::RecordingMidiListener listener;
    MidiInputEndpoint endpoint(system, &listener, test::FakeMidiSystem::kClient, &fakeClock);
    ASSERT_TRUE(endpoint.openInput(0x1400));
    // One list per packet, so a message split over packets is also split over readPackets calls.
    for (const auto& [stamp, bytes] : GetParam().packets) {
        const MidiPacket packet{stamp, bytes};
        endpoint.readPackets(MidiPacketList(&packet, 1));
    }
    std::vector<Received> received;
    for (const auto& message : listener.messages()) {
        EXPECT_EQ(message.source, 0x1400u);
        received.push_back({message.bytes, message.hostTime});
    }
    EXPECT_EQ(received, GetParam().expected);
}

// A message carries the stamp of its status byte: the note begun at 10 and finished at 20 is timed
// 10, yet arrives after the 0xF8 that interrupted it. Data bytes without a status are dropped, as
// 0x3C 0x00 after the first full note. A new status such as 0x90, or the undefined 0xF4, discards
// an unfinished message, whereas a stray 0xF7 between 0xB0 and its data does not.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ParserTest,
    testing::Values(
        ParserCase{"NoRunningStatus", {{10, {0x90, 0x3C, 0x64, 0x3C, 0x00}}}, {{{0x90, 0x3C, 0x64}, 10}}},
        ParserCase{"RealTimeInsideNote",
                   {{10, {0x90, 0x3C}}, {20, {0xF8, 0x64}}},
                   {{{0xF8}, 20}, {{0x90, 0x3C, 0x64}, 10}}},
        ParserCase{"RealTimeInsideSysEx",
                   {{10, {0xF0, 0x7D, 0xF8, 0x10, 0xF7}}},
                   {{{0xF8}, 10}, {{0xF0, 0x7D, 0x10, 0xF7}, 10}}},
        ParserCase{
            "StatusAbandonsSysEx", {{10, {0xF0, 0x7D, 0x90, 0x3C, 0x64, 0xF7}}}, {{{0x90, 0x3C, 0x64}, 10}}},
        ParserCase{"QuarterFrameDropped", {{10, {0xF1, 0x20}}}, {}},
        ParserCase{"UndefinedAbandonsPending", {{10, {0x90, 0x3C, 0xF4, 0x64}}}, {}},
        ParserCase{"SongPosition", {{10, {0xF2, 0x10, 0x20}}}, {{{0xF2, 0x10, 0x20}, 10}}},
        ParserCase{"ProgramChange", {{10, {0xC5, 0x07}}}, {{{0xC5, 0x07}, 10}}},
        ParserCase{"ChannelPressure", {{10, {0xD2, 0x40, 0x41}}}, {{{0xD2, 0x40}, 10}}},
        ParserCase{"StrayEndOfExclusive", {{10, {0xF7, 0xB0, 0xF7, 0x07, 0x64}}}, {{{0xB0, 0x07, 0x64}, 10}}},
        ParserCase{"SysExSplitOverPackets",
                   {{10, {0xF0, 0x7D}}, {20, {0x01, 0x02}}, {30, {0x03, 0xF7}}},
                   {{{0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7}, 10}}},
        ParserCase{"StampZeroTakesEntryTime",
                   {{0, {0x80, 0x3C, 0x00, 0xFE}}},
                   {{{0x80, 0x3C, 0x00}, kEntryTime}, {{0xFE}, kEntryTime}}}),
    [](const auto& info) { return info.param.name; });

class ParserLimitTest : public testing::Test {
protected:
    void feed(const Bytes& bytes) {
        const MidiPacket packet{5, bytes};
        endpoint.readPackets(MidiPacketList(&packet, 1));
    }
    // The size includes both framing bytes, so it must be at least 2. The filler 0x11 is below
    // 0x80 and therefore counts as data, not status.
    static Bytes sysEx(size_t totalBytes) {
        Bytes bytes(totalBytes, 0x11);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        return bytes;
    }

    // The endpoint is declared last so that it is destroyed first, while the system and listener
    // it was given still exist.
    test::FakeMidiSystem system;
    test::RecordingMidiListener listener;
    MidiInputEndpoint endpoint{system, &listener, test::FakeMidiSystem::kClient, &fakeClock};
};

TEST_F(ParserLimitTest, TheLargestDumpPassesAndALongerOneIsDroppedWithoutGrowing) {
    feed(sysEx(kSysExMaxFileBytes));
    ASSERT_EQ(listener.messages().size(), 1u);
    EXPECT_EQ(listener.messages()[0].bytes.size(), kSysExMaxFileBytes);
    listener.clear();

    // Built before the counter starts, so that the vector's own allocation is not counted.
    const Bytes tooLong = sysEx(300000);
    {
        AllocationCounter counter;
        feed(tooLong);
        EXPECT_EQ(counter.allocations(), 0u);
    }
    EXPECT_TRUE(listener.messages().empty());
    // A normal note must still get through, which shows that the dropped dump left the parser
    // usable.
    feed({0x90, 0x3C, 0x64});
    EXPECT_EQ(listener.bytes(), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
}

TEST_F(ParserLimitTest, NoListenerStillAdvancesTheState) {
    MidiInputEndpoint silent(system, nullptr, test::FakeMidiSystem::kClient, &fakeClock);
    const Bytes bytes{0x90, 0x3C};
    const MidiPacket packet{5, bytes};
    silent.readPackets(MidiPacketList(&packet, 1));
    // A note-on needs two data bytes and only one has come, so the parser waits for the second
    // even though nobody listens.
    EXPECT_EQ(silent.state(), MidiParserState::SecondData);
}

TEST(MidiInputEndpointTest, DeletionDisconnectsBeforeThePortGoes) {
    test::FakeMidiSystem system;
    {
        MidiInputEndpoint input(system, nullptr, test::FakeMidiSystem::kClient, &fakeClock);
        ASSERT_TRUE(input.openInput(0x1400));
        EXPECT_EQ(input.uniqueId(), 0x1400);
        // Forgets the entries made by opening, leaving only what the destructor logs at the end of
        // this scope.
        system.log.clear();
    }
    // 5120 is 0x1400 in decimal.
    EXPECT_EQ(system.log, (std::vector<std::string>{"disconnect 5120", "disposePort 0"}));
    EXPECT_TRUE(system.receivers.empty());
}

TEST(MidiInputEndpointTest, LinksAnOutputOnceAndUnlinksEveryOccurrence) {
    test::FakeMidiSystem system;
    system.addSource(0x1400, 20);
    system.addDestination(0x1401, 20);
    MidiInputEndpoint input(system, nullptr, test::FakeMidiSystem::kClient, &fakeClock);
    input.openInput(0x1400);
    MidiOutputPort output(system, test::FakeMidiSystem::kClient, 0x1401);
    EXPECT_TRUE(input.belongsToEntity(20));
    EXPECT_FALSE(input.belongsToEntity(21));
    EXPECT_TRUE(output.belongsToEntity(20));
    input.linkOutput(&output);
    // The repeated link must add nothing, so one unlink is enough to empty the list.
    input.linkOutput(&output);
    EXPECT_EQ(input.linkedOutputs().size(), 1u);
    input.unlinkOutput(&output);
    EXPECT_TRUE(input.linkedOutputs().empty());
}

} // namespace
} // namespace zem
