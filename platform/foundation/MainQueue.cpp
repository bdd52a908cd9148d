#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zem {
namespace {

// Posts to the thread of the Qt application object. A queued invocation keeps the
// order of posting; a delayed task first reaches the main thread and starts its
// single-shot timer there, so the timer belongs to the main thread's event loop
// whichever thread posted it.
class QtMainQueue final : public MainQueue {
public:
    void post(Task task) override {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || !task) return;
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
    }

    void postAfter(double seconds, Task task) override {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || !task) return;
        const double milliseconds = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
        const int delay = int(std::ceil(milliseconds));
        QMetaObject::invokeMethod(
            application,
            [application, delay, task = std::move(task)]() mutable {
                QTimer::singleShot(delay, Qt::PreciseTimer, application, std::move(task));
            },
            Qt::QueuedConnection);
    }
};

} // namespace

MainQueue& MainQueue::shared() {
    static QtMainQueue queue;
    return queue;
}

// ---- ManualMainQueue ----

void ManualMainQueue::post(Task task) {
    postAfter(0.0, std::move(task));
}

void ManualMainQueue::postAfter(double seconds, Task task) {
    if (!task) return;
    const double delay = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    std::lock_guard lock(mutex);
    Pending item{clock + delay, nextOrder++, std::move(task)};
    const auto at =
        std::upper_bound(pending.begin(), pending.end(), item, [](const Pending& a, const Pending& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
    pending.insert(at, std::move(item));
}

bool ManualMainQueue::takeDue(Task& task) {
    std::lock_guard lock(mutex);
    if (pending.empty() || pending.front().due > clock) return false;
    task = std::move(pending.front().task);
    pending.pop_front();
    return true;
}

std::size_t ManualMainQueue::drain() {
    std::size_t ran = 0;
    Task task;
    // The task runs without the lock, so that it may post again.
    while (takeDue(task)) {
        task();
        task = nullptr;
        ++ran;
    }
    return ran;
}

std::size_t ManualMainQueue::advance(double seconds) {
    std::size_t ran = drain();
    double target = 0.0;
    {
        std::lock_guard lock(mutex);
        target = clock + (std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0);
    }
    // The clock stops at each delayed task's time, so that what the task posts with a
    // delay is timed from then.
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (pending.empty() || pending.front().due > target) {
                clock = target;
                break;
            }
            clock = std::max(clock, pending.front().due);
        }
        ran += drain();
    }
    return ran + drain();
}

std::size_t ManualMainQueue::pendingCount() const {
    std::lock_guard lock(mutex);
    return pending.size();
}

double ManualMainQueue::now() const {
    std::lock_guard lock(mutex);
    return clock;
}

} // namespace zem
