/*
 * Checks when queued MIDI reaches the plugin. A RecordingVst takes the engine's place and writes
 * each message with its frame, and each render, as text into the fixture's log, so one list of
 * strings shows both content and order. Messages enter through a timed queue, stamped with host
 * time, or an offset queue, counted in frames from the next slice; a render call hands over what
 * falls due in its slice and keeps later messages. Further tests cover channel activity, full
 * queues and render calls that must leave the queues alone.
 */
#include "app/bridge/VstiWrapper.h"

#include "app/bridge/BridgeFixtures.h"
#include "platform/foundation/MainQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zem {
namespace {

using test::FakeClock;
using test::RecordingVst;

// Far enough above 0 that a stamp 2 s before the first slice does not wrap around in unsigned
// arithmetic. Stamp 0 itself is not treated as 1,000 s late; it means as soon as possible.
constexpr uint64_t kStart = 1'000'000'000'000; // ticks (ns at 1/1) of the first slice
constexpr uint64_t kSecond = 1'000'000'000;    // ticks

// The plugin writes into log, and the wrapper is given the clock, queue and center, so all of them
// are declared ahead of the wrapper and outlive it. The plugin factory captures this, so a fixture
// must stay where it was built.
struct WrapperFixture {
    FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    std::vector<std::string> log;
    std::unique_ptr<VstiWrapper> wrapper;
    std::array<float, 8192> left{}, right{};

    WrapperFixture() {
        BridgeServices services;
        services.clock = &clock;
        services.mainQueue = &queue;
        services.center = &center;
        services.pluginFactory = [this] { return std::make_unique<RecordingVst>(log); };
        wrapper = std::make_unique<VstiWrapper>(44100.0f, std::move(services));
    }

    // Slice k starts k * frames / 44,100 s after kStart.
    void renderSlices(int count, uint32_t frames) {
        float* outputs[2] = {left.data(), right.data()};
        for (int k = 0; k < count; ++k) {
            // Multiplying before dividing rounds each start time only once, so errors do not add
            // up from slice to slice. The cast makes the product 64-bit: for slice 1, 441 frames
            // times kSecond is 441,000,000,000, and dividing by 44,100 gives 10,000,000 ticks.
            const uint64_t time = kStart + uint64_t(k) * frames * kSecond / 44100;
            wrapper->render(time, outputs, frames);
        }
    }
};

struct Queued {
    enum Kind { Timed, Offset } kind;
    std::vector<uint8_t> bytes;
    uint64_t when; // host time (Timed) or frame offset (Offset)
};

struct QueueCase {
    const char* name;
    std::vector<Queued> queued;
    uint32_t frames;
    int slices;
    std::vector<std::string> expected;
    std::size_t stillPending = 0; // timed records left after the slices
};

const uint64_t kTenMs = 10'000'000; // 441 frames at 44,100 Hz

// Log lines show three bytes in hex and the frame in decimal, so 60 and 100 appear as 3c and 64,
// and a two-byte message is padded with 00. Offset messages precede timed ones even when their
// frame is later. Frames are rounded down: a stamp 25 ms ahead lies 5 ms into the third 10 ms
// slice, 220.5 frames, logged as @220. Offset 5,000 outlasts four slices of 1,024 and lands at
// 5,000 - 4,096 = 904.
const QueueCase kQueueCases[] = {
    {"stamp 0 plays at frame 0 of the next slice",
     {{Queued::Timed, {0x90, 60, 100}, 0}},
     441,
     1,
     {"midi 90 3c 64 @0", "render 441"}},
    {"a stamp 2.5 slices ahead waits two slices and plays at half the third",
     {{Queued::Timed, {0x90, 60, 100}, kStart + 5 * kTenMs / 2}},
     441,
     3,
     {"render 441", "render 441", "midi 90 3c 64 @220", "render 441"}},
    {"offset messages in order, then timed ones, each alone, before the render",
     {{Queued::Timed, {0x90, 60, 100}, 0},
      {Queued::Offset, {0xB0, 7, 100}, 10},
      {Queued::Offset, {0xC0, 5}, 0},
      {Queued::Timed, {0x80, 60, 0}, kStart + kTenMs / 2}},
     441,
     1,
     {"midi b0 07 64 @10", "midi c0 05 00 @0", "midi 90 3c 64 @0", "midi 80 3c 00 @220", "render 441"}},
    {"offset 5,000 in 1,024-frame slices plays in the fifth at 904",
     {{Queued::Offset, {0x90, 60, 100}, 5000}},
     1024,
     5,
     {"render 1024", "render 1024", "render 1024", "render 1024", "midi 90 3c 64 @904", "render 1024"}},
    {"a stamp 30 hours ahead stays queued",
     {{Queued::Timed, {0x90, 60, 100}, kStart + 30 * 3600 * kSecond}},
     4096,
     2,
     {"render 4096", "render 4096"},
     1},
    {"a note-on more than 1 s late is dropped; late note-offs and a fresher note-on play at 0",
     {{Queued::Timed, {0x90, 60, 100}, kStart - 2 * kSecond},
      {Queued::Timed, {0x80, 60, 0}, kStart - 2 * kSecond},
      {Queued::Timed, {0x90, 61, 0}, kStart - 2 * kSecond},
      {Queued::Timed, {0x90, 62, 100}, kStart - kSecond / 2}},
     441,
     1,
     {"midi 80 3c 00 @0", "midi 90 3d 00 @0", "midi 90 3e 64 @0", "render 441"}},
    {"empty and four-byte messages never pass; a three-byte F0 fragment does",
     {{Queued::Timed, {}, 0},
      {Queued::Timed, {0x90, 1, 2, 3}, 0},
      {Queued::Offset, {}, 0},
      {Queued::Offset, {0xF0, 1, 2, 3}, 0},
      {Queued::Timed, {0xF0, 1, 2}, 0}},
     441,
     1,
     {"midi f0 01 02 @0", "render 441"}},
};

// A note-on with velocity 0 counts as a note-off, which is why the late 90 3d 00 still plays while
// the equally late 90 3c 64 does not: a lost release could leave a note sounding. Messages refused
// for lateness or length do not count as dropped MIDI, so that counter stays 0 in each case.
TEST(VstiWrapperQueues, DueMessagesReachThePluginAtTheirFramesBeforeEachRender) {
    for (const QueueCase& c : kQueueCases) {
        SCOPED_TRACE(c.name);
        WrapperFixture f;
        ASSERT_NE(f.wrapper->getHost(), nullptr);
        // Whatever the plugin recorded while the wrapper was built is not part of the case.
        f.log.clear();
        for (const Queued& q : c.queued) {
            if (q.kind == Queued::Timed)
                f.wrapper->queueMidiAtTime(q.bytes, q.when);
            else
                f.wrapper->queueMidiAtOffset(q.bytes, uint32_t(q.when));
        }
        f.renderSlices(c.slices, c.frames);
        EXPECT_EQ(f.log, c.expected);
        EXPECT_EQ(f.wrapper->pendingTimedCount(), c.stillPending);
        EXPECT_EQ(f.wrapper->pendingOffsetCount(), 0u);
        EXPECT_EQ(f.wrapper->droppedMidiCount(), 0u);
    }
}

TEST(VstiWrapperQueues, ChannelActivityFollowsTheMessagesThatReachedThePlugin) {
    struct ActivityCase {
        std::vector<uint8_t> bytes;
        uint16_t mask;
    };
    // The bit number is the low half of the status byte: 0xC3 gives 1 << 3 = 8, and 0xBF gives 1
    // << 15, the top bit of the mask. System messages from 0xF0 up have no channel and set
    // nothing, and neither do messages with too few or too many bytes for their status.
    const ActivityCase cases[] = {
        {{0xC3, 5}, 1 << 3},
        {{0xD4, 20}, 1 << 4},
        {{0x80, 60, 0}, 1 << 0},
        {{0x95, 60, 100}, 1 << 5},
        {{0xA6, 60, 9}, 1 << 6},
        {{0xBF, 7, 100}, 1 << 15},
        {{0xE2, 0, 64}, 1 << 2},
        {{0xF0, 1, 2}, 0},
        {{0x93, 60, 100, 0}, 0},
        {{0x91, 60}, 0},
        {{0xC1}, 0},
        {{0xF8}, 0},
    };
    for (const ActivityCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        WrapperFixture f;
        f.wrapper->queueMidiAtTime(c.bytes, 0);
        f.renderSlices(1, 64);
        EXPECT_EQ(f.wrapper->takeMidiActivity(), c.mask);
        EXPECT_EQ(f.wrapper->takeMidiActivity(), 0); // taken and cleared
    }
    WrapperFixture f; // bits of several channels gather until taken
    f.wrapper->queueMidiAtTime(std::vector<uint8_t>{0xC3, 1}, 0);
    f.wrapper->queueMidiAtOffset(std::vector<uint8_t>{0x99, 36, 90}, 0);
    f.renderSlices(1, 64);
    // Both queues feed the same mask: 8 + 512 = 520.
    EXPECT_EQ(f.wrapper->takeMidiActivity(), (1 << 3) | (1 << 9));
}

TEST(VstiWrapperQueues, FullQueuesDropAndCountWhatDoesNotFit) {
    WrapperFixture f;
    const std::vector<uint8_t> note{0x90, 60, 100};
    // Both loops run once more than the capacity, so each queue refuses one message and the shared
    // counter reaches 2. Offset 100,000 lies far beyond the 256-frame slice rendered later, so the
    // offset messages add nothing to the log.
    for (std::size_t i = 0; i <= VstiWrapper::kTimedQueueCapacity; ++i) f.wrapper->queueMidiAtTime(note, 0);
    for (std::size_t i = 0; i <= VstiWrapper::kOffsetQueueCapacity; ++i)
        f.wrapper->queueMidiAtOffset(note, 100000);
    EXPECT_EQ(f.wrapper->pendingTimedCount(), VstiWrapper::kTimedQueueCapacity);
    EXPECT_EQ(f.wrapper->pendingOffsetCount(), VstiWrapper::kOffsetQueueCapacity);
    EXPECT_EQ(f.wrapper->droppedMidiCount(), 2u);

    f.log.clear();
    f.renderSlices(1, 256);
    EXPECT_EQ(f.log.size(), VstiWrapper::kTimedQueueCapacity + 1); // every timed one, then the render
    EXPECT_EQ(f.wrapper->pendingTimedCount(), 0u);
    f.wrapper->queueMidiAtTime(note, 0); // room again
    EXPECT_EQ(f.wrapper->pendingTimedCount(), 1u);
    // The counter is a running total; it does not go back when space frees up.
    EXPECT_EQ(f.wrapper->droppedMidiCount(), 2u);
}

// Each call lacks one thing a render needs: the first has a single output, the second no frames.
// Both must leave before a message is taken from its queue, since one taken out without a render
// would be lost.
TEST(VstiWrapperQueues, ARenderWithoutTwoOutputsOrFramesChangesNothing) {
    WrapperFixture f;
    f.wrapper->queueMidiAtTime(std::vector<uint8_t>{0x90, 60, 100}, 0);
    f.wrapper->queueMidiAtOffset(std::vector<uint8_t>{0x80, 60, 0}, 0);
    f.log.clear();
    float* one[1] = {f.left.data()};
    float* two[2] = {f.left.data(), f.right.data()};
    f.wrapper->render(kStart, one, 256);
    f.wrapper->render(kStart, two, 0);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.wrapper->pendingTimedCount(), 1u);
    EXPECT_EQ(f.wrapper->pendingOffsetCount(), 1u);
}

} // namespace
} // namespace zem
