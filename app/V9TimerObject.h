// The user interface's periodic refresh: a repeating main-thread timer that calls a
// weakly held delegate on every tick. The owner keeps the object; destroying it stops
// its timer, and a running timer does not keep its object alive. Main thread only.
#pragma once

#include "platform/foundation/MainThreadTimer.h"

#include <QObject>
#include <QPointer>
#include <concepts>
#include <memory>

namespace zem {

class V9TimerObject;

class V9TimerObjectDelegate {
public:
    virtual ~V9TimerObjectDelegate() = default;
    // timer: the running platform timer; sender: the object it belongs to, by which
    // receivers tell their timers apart.
    virtual void timerFiredFunction(MainThreadTimer* timer, V9TimerObject* sender) = 0;
};

class V9TimerObject {
public:
    V9TimerObject() = default;
    ~V9TimerObject();
    V9TimerObject(const V9TimerObject&) = delete;
    V9TimerObject& operator=(const V9TimerObject&) = delete;

    // A delegate that is a QObject, held through a QPointer: once destroyed it is
    // simply not called.
    template <class T>
    requires std::derived_from<T, QObject> && std::derived_from<T, V9TimerObjectDelegate>
    void setDelegate(T* delegate) {
        qobjectDelegate = delegate;
        plainDelegate = delegate;
        sharedDelegate.reset();
    }
    // Any other delegate, held through a weak reference.
    void setDelegate(std::weak_ptr<V9TimerObjectDelegate> delegate);
    void clearDelegate();

    // Stops a running timer, then starts a repeating one; the interval (seconds)
    // becomes whole milliseconds, at least 1.
    void startWithInterval(double seconds);
    // Safe when stopped.
    void stop();
    bool isRunning() const;
    // The running timer, or null.
    MainThreadTimer* timer() const { return running.get(); }

    // One tick: calls the delegate when it still exists.
    void timerFired();

    static int intervalMilliseconds(double seconds);

private:
    std::unique_ptr<MainThreadTimer> running;
    QPointer<QObject> qobjectDelegate;
    V9TimerObjectDelegate* plainDelegate = nullptr; // valid while qobjectDelegate is set
    std::weak_ptr<V9TimerObjectDelegate> sharedDelegate;
};

} // namespace zem
