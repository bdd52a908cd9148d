// A repeating timer on the GUI thread's event loop (QTimer). It fires while the user
// drags and inside nested event loops such as a modal dialog's. Destroying it stops
// it at once, also from inside its own tick. Main thread only.
#pragma once

#include <QTimer>
#include <functional>

namespace zem {

class MainThreadTimer {
public:
    // Starts at once; the first tick comes one interval later.
    MainThreadTimer(int intervalMilliseconds, std::function<void()> tick);
    ~MainThreadTimer();
    MainThreadTimer(const MainThreadTimer&) = delete;
    MainThreadTimer& operator=(const MainThreadTimer&) = delete;

    void stop();
    bool isRunning() const;
    int interval() const; // ms

    // Timers of this kind running in the process.
    static int runningCount();

private:
    QTimer* timer; // owned; deleted later, so that a tick may destroy its own timer
    bool counted = false;
};

} // namespace zem
