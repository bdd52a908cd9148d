/*
 * Checks a repeating main-thread timer that reports each tick to a delegate. The tests start a
 * V9TimerObject with an interval in seconds, run the Qt event loop for a while and then look at
 * what the delegate recorded. Ticks arrive only while an event loop runs, so a test decides when
 * they can happen by choosing when to spin one. Beyond plain ticking, the tests cover lifetime: a
 * restart, a destroyed timer object, a destroyed delegate, and a delegate that destroys the timer
 * object from inside its own callback.
 */
#include "app/V9TimerObject.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zem {
namespace {

// The arguments of one delegate call, kept as plain pointers for comparison only.
struct Tick {
    MainThreadTimer* timer;
    V9TimerObject* sender;
};

class RecordingDelegate : public QObject, public V9TimerObjectDelegate {
public:
    std::vector<Tick> ticks;
    // Runs after the tick is stored, so a handler that looks at ticks.size() already counts the
    // tick it is called for.
    std::function<void()> onTick;
    void timerFiredFunction(MainThreadTimer* timer, V9TimerObject* sender) override {
        ticks.push_back({timer, sender});
        if (onTick) onTick();
    }
};

// Counts its calls in a counter that outlives it.
class CountingDelegate : public QObject, public V9TimerObjectDelegate {
public:
    explicit CountingDelegate(int& calls) : calls(calls) {}
    void timerFiredFunction(MainThreadTimer*, V9TimerObject*) override { ++calls; }

private:
    int& calls;
};

// Unlike the delegates above this is no QObject, so its lifetime is followed through the weak_ptr
// overload of setDelegate().
struct SharedDelegate : V9TimerObjectDelegate {
    explicit SharedDelegate(int& calls) : calls(calls) {}
    void timerFiredFunction(MainThreadTimer*, V9TimerObject*) override { ++calls; }
    int& calls;
};

// Runs the event loop until the condition holds or two seconds have passed.
template <class Condition> bool runUntil(Condition condition) {
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Asked once more, so a condition met during the last round still counts after the deadline
    // has passed.
    return condition();
}

// Spins the event loop for the whole time, whatever happens, which suits checks that something
// does not occur.
void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(V9TimerObject, TicksCallTheDelegateWithTheTimerAndTheSender) {
    RecordingDelegate delegate;
    V9TimerObject object;
    object.setDelegate(&delegate);
    object.startWithInterval(0.001);
    ASSERT_TRUE(runUntil([&] { return delegate.ticks.size() >= 3; }));
    for (const Tick& tick : delegate.ticks) {
        EXPECT_EQ(tick.sender, &object);
        EXPECT_EQ(tick.timer, object.timer());
    }
}

TEST(V9TimerObject, ARestartReplacesTheRunningTimerAndStopIsSafeTwice) {
    // The count covers running timers outside this test too, so the checks compare with the value
    // at the start instead of with zero.
    const int before = MainThreadTimer::runningCount();
    V9TimerObject object;
    // Ten seconds is far longer than the test, so this first timer can only disappear by being
    // replaced.
    object.startWithInterval(10.0);
    object.startWithInterval(0.25);
    EXPECT_EQ(MainThreadTimer::runningCount(), before + 1);
    ASSERT_NE(object.timer(), nullptr);
    EXPECT_EQ(object.timer()->interval(), 250);

    object.stop();
    EXPECT_FALSE(object.isRunning());
    EXPECT_EQ(object.timer(), nullptr);
    object.stop();
    EXPECT_EQ(MainThreadTimer::runningCount(), before);
}

TEST(V9TimerObject, DestroyingTheObjectStopsItsTimer) {
    const int before = MainThreadTimer::runningCount();
    RecordingDelegate delegate;
    {
        V9TimerObject object;
        object.setDelegate(&delegate);
        // No event loop runs inside this block, so even a 1 ms timer cannot deliver a tick before
        // the object is destroyed.
        object.startWithInterval(0.001);
        EXPECT_EQ(MainThreadTimer::runningCount(), before + 1);
    }
    EXPECT_EQ(MainThreadTimer::runningCount(), before);
    runFor(30); // a stray tick would arrive here
    EXPECT_TRUE(delegate.ticks.empty());
}

TEST(V9TimerObject, ADestroyedDelegateIsNotCalledAndTheTimerGoesOn) {
    V9TimerObject object;
    int calls = 0;
    auto qobjectDelegate = std::make_unique<CountingDelegate>(calls);
    object.setDelegate(qobjectDelegate.get());
    object.startWithInterval(0.001);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    // Destroys the delegate while the timer still runs. The counter lives in the test, so it can
    // be read afterwards.
    qobjectDelegate.reset();
    const int callsBefore = calls;
    runFor(20);
    EXPECT_EQ(calls, callsBefore);
    EXPECT_TRUE(object.isRunning());

    int sharedCalls = 0;
    auto shared = std::make_shared<SharedDelegate>(sharedCalls);
    // The delegate is swapped on the running timer without a restart; the ticks simply go to the
    // new one.
    object.setDelegate(std::weak_ptr<V9TimerObjectDelegate>(shared));
    ASSERT_TRUE(runUntil([&] { return sharedCalls > 0; }));
    // The test holds the only lasting shared_ptr, so this expires the weak_ptr given to the timer
    // object.
    shared.reset();
    const int sharedBefore = sharedCalls;
    runFor(20);
    EXPECT_EQ(sharedCalls, sharedBefore);
    EXPECT_TRUE(object.isRunning());
}

TEST(V9TimerObject, ADelegateMayStopOrDestroyItsTimerFromATick) {
    RecordingDelegate delegate;
    auto object = std::make_unique<V9TimerObject>();
    object->setDelegate(&delegate);
    // The timer object dies inside its own callback, so the code that called the delegate must not
    // touch the object once the call returns.
    delegate.onTick = [&] { object.reset(); };
    object->startWithInterval(0.001);
    ASSERT_TRUE(runUntil([&] { return object == nullptr; }));
    // One more pass over the events, so that a leftover tick would show up as a second entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.ticks.size(), 1u);
}

TEST(V9TimerObject, TicksGoOnInsideANestedEventLoop) {
    RecordingDelegate delegate;
    V9TimerObject object;
    object.setDelegate(&delegate);
    QEventLoop nested; // as a modal dialog runs one
    delegate.onTick = [&] {
        // Quits on exactly the third tick; a tick delivered after that would make the final count
        // wrong.
        if (delegate.ticks.size() == 3) nested.quit();
    };
    // A zero-delay shot fires only once nested.exec() is running, so the timer is started from
    // inside the nested loop.
    QTimer::singleShot(0, [&] {
        object.startWithInterval(0.001);
        // If the ticks never come, the loop ends after two seconds and the count check fails
        // instead of the test hanging.
        QTimer::singleShot(2000, &nested, &QEventLoop::quit);
    });
    nested.exec();
    EXPECT_EQ(delegate.ticks.size(), 3u);
}

TEST(V9TimerObject, TheIntervalBecomesWholeMillisecondsOfAtLeastOne) {
    EXPECT_EQ(V9TimerObject::intervalMilliseconds(0.1), 100);
    // 0.0004 s is 0.4 ms, which would become zero as a whole number; the lower bound of 1 ms
    // applies, as it does for zero, negative and NaN input.
    EXPECT_EQ(V9TimerObject::intervalMilliseconds(0.0004), 1);
    EXPECT_EQ(V9TimerObject::intervalMilliseconds(0.0), 1);
    EXPECT_EQ(V9TimerObject::intervalMilliseconds(-3.0), 1);
    EXPECT_EQ(V9TimerObject::intervalMilliseconds(std::nan("")), 1);
    // 1e12 s is 1e15 ms, more than an int can hold, so the result is capped instead of
    // overflowing.
    EXPECT_EQ(V9TimerObject::intervalMilliseconds(1e12), INT_MAX);
}

} // namespace
} // namespace zem
