/*
 * Runs a callback repeatedly through a heap-allocated QTimer and keeps a process-wide count of the
 * timers still going. The constructor starts and counts the timer, and stop() or the destructor
 * takes it out of the count.
 */
#include "platform/foundation/MainThreadTimer.h"

#include <QCoreApplication>
#include <QThread>

namespace zem {

namespace {

int runningTimers = 0; // main thread only

} // namespace

MainThreadTimer::MainThreadTimer(int intervalMilliseconds, std::function<void()> tick) : timer(new QTimer) {
    Q_ASSERT(QCoreApplication::instance() == nullptr ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
    timer->start();
    counted = true;
    ++runningTimers;
}

MainThreadTimer::~MainThreadTimer() {
    stop();
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
}

void MainThreadTimer::stop() {
    timer->stop();
    // The destructor calls stop() again after an explicit stop(), and the flag keeps the second
    // call from lowering the count twice.
    if (counted) {
        counted = false;
        --runningTimers;
    }
}

bool MainThreadTimer::isRunning() const {
    return timer->isActive();
}

int MainThreadTimer::interval() const {
    return timer->interval();
}

int MainThreadTimer::runningCount() {
    return runningTimers;
}

} // namespace zem
