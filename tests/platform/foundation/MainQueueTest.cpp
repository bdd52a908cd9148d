/*
 * Checks the order, timing and thread of tasks posted to the two main queues. The manual queue
 * runs tasks when the test calls drain() or advance(), so its order and counts can be checked
 * exactly, also with a second thread posting. The shared queue needs the Qt event loop, which
 * runEventsUntil() turns until the expected tasks have run.
 */
#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zem {
namespace {

TEST(ManualMainQueueTest, RunsNothingUntilDrainedThenEverythingDueInOrder) {
    ManualMainQueue queue;
    std::vector<std::string> ran;
    queue.post([&] {
        ran.push_back("first");
        queue.post([&] { ran.push_back("posted by first"); });
    });
    queue.post([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.pendingCount(), 2u);

    // Two tasks were pending, but the one posted by the first also runs in this drain, behind the
    // second, which makes three.
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(ManualMainQueueTest, DelayedTasksRunWhenTheClockReachesThem) {
    ManualMainQueue queue;
    std::vector<std::string> ran;
    queue.postAfter(0.5, [&] {
        ran.push_back("0.5");
        queue.postAfter(0.25, [&] { ran.push_back("0.75"); }); // timed from 0.5
    });
    queue.postAfter(0.2, [&] { ran.push_back("0.2"); });
    queue.postAfter(0.2, [&] { ran.push_back("0.2 later"); });
    queue.post([&] { ran.push_back("now"); });

    EXPECT_EQ(queue.drain(), 1u);
    // Moving from 0 to 0.6 runs both tasks due at 0.2, in posting order, and the one due at 0.5.
    // The nested task, due at 0.75, has to wait.
    EXPECT_EQ(queue.advance(0.6), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "0.2", "0.2 later", "0.5"}));
    EXPECT_DOUBLE_EQ(queue.now(), 0.6);
    // The clock is now at 0.7, still short of 0.75; the next step reaches it.
    EXPECT_EQ(queue.advance(0.1), 0u);
    EXPECT_EQ(queue.advance(0.05), 1u);
    EXPECT_EQ(ran.back(), "0.75");
}

TEST(ManualMainQueueTest, PostsFromAnotherThreadKeepTheirOrder) {
    ManualMainQueue queue;
    std::vector<int> ran;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) queue.post([&ran, i] { ran.push_back(i); });
    });
    producer.join();
    queue.drain();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

// Run under ThreadSanitizer too (suites named ...RaceTest).
TEST(ManualMainQueueRaceTest, PostsFromAnotherThreadWhileTheMainThreadDrainsRunOnceInOrder) {
    constexpr int kCount = 5000;
    ManualMainQueue queue;
    std::vector<int> ran;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i) queue.post([&ran, i] { ran.push_back(i); });
        done = true;
    });
    while (!done) queue.drain();
    producer.join();
    // Tasks posted after the loop's last drain, but before it saw the flag, are still queued here.
    queue.drain();
    ASSERT_EQ(ran.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);
}

// Spins the Qt event loop until done or a generous limit.
template <class Done> bool runEventsUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asks once more, so running out of the five seconds returns false unless the condition has
    // just come true.
    return done();
}

TEST(SharedMainQueueTest, RunsPostsAndDelayedPostsOnTheGuiThreadInOrder) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    std::vector<std::string> ran;
    std::atomic<bool> allOnGuiThread{true};
    QThread* gui = QCoreApplication::instance()->thread();
    auto record = [&](std::string what) {
        return [&, what] {
            if (QThread::currentThread() != gui) allOnGuiThread = false;
            ran.push_back(what);
        };
    };

    MainQueue& queue = MainQueue::shared();
    queue.postAfter(0.02, record("delayed"));
    queue.post(record("first"));
    std::thread other([&] { queue.post(record("from another thread")); });
    // Joining before the next post fixes the order between the two threads.
    other.join();
    queue.post(record("third"));
    EXPECT_TRUE(ran.empty()); // nothing runs inside post

    ASSERT_TRUE(runEventsUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from another thread", "third", "delayed"}));
    EXPECT_TRUE(allOnGuiThread);
}

} // namespace
} // namespace zem
