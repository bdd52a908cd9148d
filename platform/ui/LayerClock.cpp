/*
 * Runs one-shot timers and per-frame callbacks from either real or manually advanced time. In real
 * time a Qt timer calls runDueTimers and then frame; in manual time advanceTo makes the same calls
 * in the same order. The Qt timer runs only while timers or observers are registered, so an idle
 * clock causes no wakeups.
 */
#include "platform/ui/LayerClock.h"

#include "platform/clock/HostClock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace zem::ui {

LayerClock& LayerClock::instance() {
    static LayerClock clock;
    return clock;
}

LayerClock::LayerClock() = default;

double LayerClock::now() const {
    if (manual) return manualTime;
    return double(HostClock::now()) * 1e-9;
}

uint64_t LayerClock::nowTicks() const {
    if (manual) return uint64_t(std::llround(manualTime * 1e9));
    return HostClock::now();
}

void LayerClock::setManual(bool on, double startSeconds) {
    manual = on;
    manualTime = startSeconds;
    // The first manual frame thus comes one period after the start time.
    lastFrameTime = startSeconds;
    updateTimer();
}

void LayerClock::advance(double seconds) {
    advanceTo(manualTime + std::max(0.0, seconds));
}

void LayerClock::advanceTo(double target) {
    if (!manual || target < manualTime) return;
    // Times are compared to the microsecond so that sums of steps land on their marks.
    constexpr double kEpsilon = 1e-7;
    while (true) {
        double next = std::min(target, lastFrameTime + framePeriod());
        // An overdue timer counts as due now, so time never steps back. From 1000 to 1000.02 with
        // a timer at 1000.01, the stops are 1000.01, the frame at about 1000.0167, and 1000.02.
        for (const auto& t : timers) next = std::min(next, std::max(t.time, manualTime));
        manualTime = next;
        runDueTimers();
        if (manualTime + kEpsilon >= lastFrameTime + framePeriod()) {
            lastFrameTime = manualTime;
            frame();
        }
        if (manualTime + kEpsilon >= target) break;
    }
    manualTime = target;
    runDueTimers();
    // A frame runs at the target whether or not a full period has passed, so even advancing by 0
    // updates the observers. The next period is counted from here.
    frame();
    lastFrameTime = manualTime;
}

int LayerClock::callAt(double time, QObject* receiver, std::function<void()> callback) {
    const int id = nextId++;
    timers.push_back({id, time, receiver, std::move(callback)});
    updateTimer();
    return id;
}

void LayerClock::cancelTimer(int id) {
    std::erase_if(timers, [id](const Timer& t) { return t.id == id; });
}

int LayerClock::addFrameObserver(QObject* receiver, std::function<void(double)> callback) {
    const int id = nextId++;
    observers.push_back({id, receiver, std::move(callback)});
    updateTimer();
    return id;
}

void LayerClock::removeFrameObserver(int id) {
    for (auto& o : observers) {
        // Erasing at once would shift the entries under the loop in frame when a callback removes
        // an observer.
        if (o.id == id) o.callback = nullptr; // erased after the current frame
    }
}

void LayerClock::runDueTimers() {
    constexpr double kEpsilon = 1e-7;
    const double t = now();
    while (true) {
        // The earliest timer is looked up again each time because callbacks may add or cancel
        // timers. One added for a time already reached runs in this same loop, so a callback that
        // repeats itself must choose a later time.
        auto due = std::min_element(timers.begin(), timers.end(),
                                    [](const Timer& a, const Timer& b) { return a.time < b.time; });
        if (due == timers.end() || due->time > t + kEpsilon) break;
        // Taken out of the list before the call, since the callback may change the list.
        Timer timer = std::move(*due);
        timers.erase(due);
        if (timer.receiver) timer.callback();
    }
}

void LayerClock::frame() {
    const double t = now();
    // Observers added during the frame start on the next one.
    const size_t count = observers.size();
    for (size_t i = 0; i < count && i < observers.size(); ++i) {
        // Copied because the callback may add observers and move the vector's storage, or remove
        // itself while running.
        auto callback = observers[i].callback;
        if (callback && observers[i].receiver) callback(t);
    }
    std::erase_if(observers, [](const Observer& o) { return !o.callback || !o.receiver; });
    updateTimer();
}

void LayerClock::updateTimer() {
    const bool wanted = !manual && hasPendingWork() && QCoreApplication::instance() != nullptr;
    if (!wanted) {
        if (driver) driver->stop();
        return;
    }
    if (!driver) {
        driver = new QTimer(QCoreApplication::instance());
        driver->setTimerType(Qt::PreciseTimer);
        QObject::connect(driver, &QTimer::timeout, [this] {
            runDueTimers();
            frame();
        });
    }
    if (!driver->isActive()) {
        double rate = 60.0;
        if (auto* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1)
            rate = screen->refreshRate();
        // Whole milliseconds: 60 Hz gives 17 and 120 Hz gives 8. The rate is read only when the
        // timer starts.
        driver->start(std::max(1, int(std::lround(1000.0 / rate))));
    }
}

} // namespace zem::ui
