/*
 * Owns at most one MainThreadTimer and forwards its firing to the delegate, which is held either
 * through qobjectDelegate and plainDelegate or as a weak_ptr.
 */
#include "app/V9TimerObject.h"

#include <climits>
#include <cmath>

namespace zem {

V9TimerObject::~V9TimerObject() {
    // The timer's callback captures this object, so the timer must not outlive it.
    stop();
}

void V9TimerObject::setDelegate(std::weak_ptr<V9TimerObjectDelegate> delegate) {
    // timerFired looks at this form first, so leaving it set would hide the new delegate.
    qobjectDelegate.clear();
    plainDelegate = nullptr;
    sharedDelegate = std::move(delegate);
}

void V9TimerObject::clearDelegate() {
    qobjectDelegate.clear();
    plainDelegate = nullptr;
    sharedDelegate.reset();
}

int V9TimerObject::intervalMilliseconds(double seconds) {
    const double milliseconds = std::round(seconds * 1000.0);
    // 0.0004 s rounds to 0 and gives 1 ms.
    if (!(milliseconds >= 1.0)) return 1; // also NaN
    if (milliseconds >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(milliseconds);
}

void V9TimerObject::startWithInterval(double seconds) {
    stop();
    running = std::make_unique<MainThreadTimer>(intervalMilliseconds(seconds), [this] { timerFired(); });
}

void V9TimerObject::stop() {
    if (!running) return;
    running->stop();
    running.reset();
}

bool V9TimerObject::isRunning() const {
    return running && running->isRunning();
}

void V9TimerObject::timerFired() {
    MainThreadTimer* current = running.get();
    if (!qobjectDelegate.isNull()) {
        plainDelegate->timerFiredFunction(current, this);
        return;
    }
    // The locked pointer keeps the delegate alive during the call; an expired one is skipped.
    if (std::shared_ptr<V9TimerObjectDelegate> delegate = sharedDelegate.lock())
        delegate->timerFiredFunction(current, this);
}

} // namespace zem
