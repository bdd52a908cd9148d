/*
 * Checks the two promises the wrapper makes to the render thread: rendering neither allocates nor
 * frees memory, and messages queued by other threads arrive once and in order. Messages go through
 * the wrapper's queues to the plug-in during render. Host events raised there travel back through
 * a ring and become notifications only when the main thread drains it, by the queue's timer in the
 * first test and by drainHostEvents in the second. Both tests end by checking that neither
 * messages nor events were dropped, since a full queue would otherwise hide behind the other
 * results.
 */
#include "app/bridge/VstiWrapper.h"

#include "app/bridge/BridgeFixtures.h"
#include "platform/foundation/MainQueue.h"
#include "support/AllocationCounter.h"
#include "support/SineSoundSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace zem {
namespace {

using test::FakeClock;
using test::NotificationLog;

// The first slice and the notifications from setting up are dealt with before counting starts.
// Each later slice gets a note, a wheel move and a controller at once, and a note-off that belongs
// to the following slice.
TEST(BridgeRealTime, RenderingDueMessagesAndRaisingEventsAllocatesNothing) {
    static const test::SineSoundSet sine;
    FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    NotificationLog posted{center};
    auto wrapper = std::make_unique<VstiWrapper>(44100.0f, BridgeServices{&clock, &queue, &center, {}});
    ASSERT_NE(wrapper->getHost(), nullptr);
    wrapper->getHost()->setSoundSet(sine.set());
    wrapper->getHost()->setMode(kHostModeProgram, 0);
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    wrapper->render(1, outputs, 512); // the engine's first slice
    queue.drain();
    posted.lines.clear();

    std::size_t allocations = 0;
    for (int slice = 0; slice < 8; ++slice) {
        const uint8_t key = uint8_t(60 + slice);
        wrapper->queueMidiAtTime(std::array<uint8_t, 3>{0x90, key, 100}, 0);
        wrapper->queueMidiAtTime(std::array<uint8_t, 3>{0xE0, 0, uint8_t(64 + slice)}, 0); // wheel event
        wrapper->queueMidiAtOffset(std::array<uint8_t, 3>{0xB0, 74, uint8_t(10 * slice)}, 100);
        // Offset 700 lies beyond this slice's 512 frames, so it falls due at frame 188 of the next
        // one. The last note-off is still queued when the loop ends.
        wrapper->queueMidiAtOffset(std::array<uint8_t, 3>{0x80, key, 0}, 700); // the next slice
        // The counter is created after the queueing, so only render is measured. Frees are added
        // to the sum because they too can block the render thread.
        AllocationCounter counter;
        wrapper->render(uint64_t(slice + 2) * 11'609'977, outputs, 512);
        allocations += counter.allocations() + counter.deallocations();
    }
    EXPECT_EQ(allocations, 0u);

    // Posting notifications builds strings, which is why it is left until after the counted part.
    // Nothing has reached the log before this advance.
    queue.advance(VstiWrapper::kHostEventPollSeconds);
    // The wheel and the mapped cutoff controller raised their events through the ring.
    EXPECT_EQ(std::count(posted.lines.begin(), posted.lines.end(), "V9HostEventPitchbendWheelDidChange"), 8);
    EXPECT_EQ(std::count(posted.lines.begin(), posted.lines.end(),
                         "V9HostEventTrackParameterDidChange parameterID=19 trackNumber=0"),
              8);
    EXPECT_EQ(wrapper->droppedEventCount(), 0u);
    EXPECT_EQ(wrapper->droppedMidiCount(), 0u);
}

// Logs every message the plug-in receives (render thread) into room reserved up front,
// and hands it on to the real engine.
class DeliveryLog : public CV9Vst {
public:
    // The room is reserved here because push_back runs on the render thread.
    explicit DeliveryLog(std::size_t room) : CV9Vst(nullptr) { delivered.reserve(room); }
    int32_t processEvents(VstEvents* events) noexcept override {
        const auto* midi = static_cast<const VstMidiEvent*>(events->events[0]);
        // The check keeps push_back from ever growing the vector. The three bytes are packed into
        // one number, so E0 05 01 is stored as 0xE00501.
        if (delivered.size() < delivered.capacity())
            delivered.push_back(uint32_t(uint8_t(midi->midiData[0])) << 16 |
                                uint32_t(uint8_t(midi->midiData[1])) << 8 | uint8_t(midi->midiData[2]));
        // Counted even when the log is full. The release order makes the stored record visible to
        // a thread that reads the count with acquire.
        count.fetch_add(1, std::memory_order_release);
        return CV9Vst::processEvents(events);
    }
    std::vector<uint32_t> delivered;
    std::atomic<std::size_t> count{0};
};

// Run under ThreadSanitizer too (suites named ...RaceTest): plain threads and the
// manual main queue only.
TEST(BridgeRaceTest, TwoProducersAndTheRenderThreadDeliverEveryMessageOnceInOrder) {
    // Each message carries its index in two 7-bit data bytes, so the number per producer must stay
    // below 16,384.
    constexpr int kPerProducer = 10'000;
    constexpr std::size_t kPacing = 256; // producers wait above this many pending records, so that
    // the events both producers raise stay well inside the 1,024-entry event ring
    FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    std::size_t wheelNotifications = 0;
    ObserverToken wheel = center.addObserver(V9HostEventPitchbendWheelDidChange,
                                             [&](const Notification&) { ++wheelNotifications; });
    DeliveryLog* plugin = nullptr;
    BridgeServices services{&clock, &queue, &center, [&] {
                                // The 16 spare places let a duplicate delivery show up as a size
                                // above 20,000 instead of being cut off by the full-log check.
                                auto made = std::make_unique<DeliveryLog>(2 * kPerProducer + 16);
                                // The wrapper owns the plug-in; this pointer is valid only while
                                // the wrapper lives.
                                plugin = made.get();
                                return made;
                            }};
    auto wrapper = std::make_unique<VstiWrapper>(44100.0f, std::move(services));
    ASSERT_NE(wrapper->getHost(), nullptr);
    wrapper->getHost()->setMode(kHostModeProgram, 0);

    std::atomic<bool> stop{false};
    // Nothing between here and the joins may leave the test early, as a failing ASSERT would:
    // destroying a std::thread that is still joinable ends the process.
    std::thread renderThread([&] {
        std::vector<float> left(256), right(256);
        float* outputs[2] = {left.data(), right.data()};
        uint64_t time = 1;
        // The time limit ends the thread even if stop is never set.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!stop.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < limit) {
            wrapper->render(time, outputs, 256);
            time += 5'804'988;
            std::this_thread::yield();
        }
    });
    // Only the second producer waits like this. The main thread drains events while it waits,
    // because no other thread empties the ring. Both producers can pass the check at the same
    // moment, so the limit may be overshot slightly.
    auto paced = [&] {
        while (wrapper->pendingTimedCount() > kPacing) std::this_thread::yield();
    };
    std::thread secondProducer([&] {
        for (int i = 0; i < kPerProducer; ++i) {
            paced();
            // Index 300 is sent as A1 02 2C, high bits first. The pitch bends below put the low
            // bits first, as MIDI does for the wheel, so 300 is E0 2C 02.
            wrapper->queueMidiAtTime(std::array<uint8_t, 3>{0xA1, uint8_t(i >> 7), uint8_t(i & 127)}, 0);
        }
    });
    // The main thread queues pitch bends on the current channel, whose wheel events the
    // render thread raises, and drains them as the main queue's timer would.
    for (int i = 0; i < kPerProducer; ++i) {
        while (wrapper->pendingTimedCount() > kPacing) wrapper->drainHostEvents();
        wrapper->queueMidiAtTime(std::array<uint8_t, 3>{0xE0, uint8_t(i & 127), uint8_t(i >> 7)}, 0);
        wrapper->drainHostEvents();
    }
    secondProducer.join();
    while (plugin->count.load(std::memory_order_acquire) < 2u * kPerProducer &&
           wrapper->pendingTimedCount() + wrapper->droppedMidiCount() > 0)
        wrapper->drainHostEvents();
    // An empty queue does not by itself prove that the plug-in has had the last messages, so the
    // count gets up to 60 s to reach 20,000.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (plugin->count.load(std::memory_order_acquire) < 2u * kPerProducer &&
           std::chrono::steady_clock::now() < settle)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    renderThread.join();
    // Collects the events raised by the last slices. With the render thread joined, no more can
    // follow, and the delivered vector can be read without synchronisation.
    wrapper->drainHostEvents();

    std::cout << "[ race     ] dropped messages " << wrapper->droppedMidiCount() << ", dropped events "
              << wrapper->droppedEventCount() << ", wheel notifications " << wheelNotifications << "\n";
    EXPECT_EQ(wrapper->droppedMidiCount(), 0u);
    EXPECT_EQ(wrapper->droppedEventCount(), 0u);
    ASSERT_EQ(plugin->delivered.size(), 2u * kPerProducer);
    // The order between the two producers is left open. Each stream is checked against its own
    // counter, so a lost, repeated or swapped message breaks the sequence at that point.
    int nextWheel = 0, nextPressure = 0;
    for (uint32_t m : plugin->delivered) {
        const uint32_t status = m >> 16, first = (m >> 8) & 0xFF, second = m & 0xFF;
        if (status == 0xE0) {
            EXPECT_EQ(int(second << 7 | first), nextWheel++);
        } else {
            ASSERT_EQ(status, 0xA1u);
            EXPECT_EQ(int(first << 7 | second), nextPressure++);
        }
    }
    EXPECT_EQ(nextWheel, kPerProducer);
    EXPECT_EQ(nextPressure, kPerProducer);
    // Notifications are posted inside drainHostEvents, which only this thread calls, so a plain
    // counter is enough. One per pitch bend means that no wheel events were merged.
    EXPECT_EQ(wheelNotifications, std::size_t(kPerProducer));
}

} // namespace
} // namespace zem
