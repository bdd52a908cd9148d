// The clock of animations, frame ticks and gesture timers. In the application it
// follows the host clock and ticks at the display rate from a Qt timer; tests and
// the screenshot tool switch it to manual time and advance it by hand, which runs
// every timer, frame tick and animation step that falls in the interval in order.
// Main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace zem::ui {

class LayerClock {
public:
    static LayerClock& instance();

    double now() const;        // seconds
    uint64_t nowTicks() const; // host-clock ticks (nanoseconds)

    // Manual time: the clock stands still at `startSeconds` until advanced.
    void setManual(bool manual, double startSeconds = 1000.0);
    bool isManual() const { return manual; }
    // Manual mode only: moves time forward by `seconds` (or to `time`), running
    // timers at their due times and frame ticks at 1/60 s steps.
    void advance(double seconds);
    void advanceTo(double time);

    // Calls `callback` once when the clock reaches `time`; nothing when `receiver`
    // is destroyed first. Returns an id for cancelTimer.
    int callAt(double time, QObject* receiver, std::function<void()> callback);
    void cancelTimer(int id);

    // Called on every frame with the clock's time while registered.
    int addFrameObserver(QObject* receiver, std::function<void(double)> callback);
    void removeFrameObserver(int id);

    bool hasPendingWork() const { return !timers.empty() || !observers.empty(); }
    double framePeriod() const { return 1.0 / 60.0; } // seconds

private:
    LayerClock();
    struct Timer {
        int id;
        double time;
        QPointer<QObject> receiver;
        std::function<void()> callback;
    };
    struct Observer {
        int id;
        QPointer<QObject> receiver;
        std::function<void(double)> callback;
    };
    void runDueTimers();
    void frame();
    void updateTimer();

    bool manual = false;
    double manualTime = 0;    // seconds
    double lastFrameTime = 0; // seconds, manual mode
    int nextId = 1;
    std::vector<Timer> timers;
    std::vector<Observer> observers;
    QTimer* driver = nullptr;
};

} // namespace zem::ui
