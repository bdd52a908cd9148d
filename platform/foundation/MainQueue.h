// Work handed to the main (GUI) thread: each posted function runs there later, in
// the order of posting. post and postAfter may be called from any thread except the
// render thread (which hands its events over through its own preallocated rings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace zem {

class MainQueue {
public:
    using Task = std::function<void()>;

    virtual ~MainQueue() = default;

    // Runs task on the main thread after the current event has been handled.
    virtual void post(Task task) = 0;
    // Runs task on the main thread once seconds have passed (at the earliest).
    virtual void postAfter(double seconds, Task task) = 0;

    // The queue of the Qt event loop: queued invocations and single-shot timers on
    // the application object's thread. Without a Qt application nothing runs.
    static MainQueue& shared();
};

// A queue that runs nothing until drain() is called, for tests: they decide when the
// "main thread" gets its turn. Delayed tasks wait for advance() to move the queue's own
// clock past their time. Any thread may post; drain and advance run on the caller.
class ManualMainQueue : public MainQueue {
public:
    void post(Task task) override;
    void postAfter(double seconds, Task task) override;

    // Runs the due tasks in order, including those they post, until none is due;
    // answers how many ran.
    std::size_t drain();
    // Moves the clock forward by seconds, running each delayed task once its time
    // is reached; answers how many ran.
    std::size_t advance(double seconds);

    std::size_t pendingCount() const; // due and delayed tasks not yet run
    double now() const;               // seconds on the queue's clock, 0 at construction

private:
    struct Pending {
        double due = 0.0; // seconds on the queue's clock
        uint64_t order = 0;
        Task task;
    };
    bool takeDue(Task& task);

    mutable std::mutex mutex;
    std::deque<Pending> pending; // sorted by due time, then by order
    double clock = 0.0;
    uint64_t nextOrder = 0;
};

} // namespace zem
