// The engine and effect locks: recursive mutexes with priority inheritance. The
// render thread runs at real-time priority; when it waits for a lock the main thread
// holds, the holder runs at the render thread's priority until it lets go, so a
// short copy on the main thread stays short however busy the machine is.
#pragma once

#include <pthread.h>

namespace zem {

class EngineMutex {
public:
    EngineMutex() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
        if (pthread_mutex_init(&mutex, &attributes) != 0) {
            // Without priority inheritance (a system that refuses it): a plain recursive mutex.
            pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
            pthread_mutex_init(&mutex, &attributes);
        }
        pthread_mutexattr_destroy(&attributes);
    }
    ~EngineMutex() { pthread_mutex_destroy(&mutex); }
    EngineMutex(const EngineMutex&) = delete;
    EngineMutex& operator=(const EngineMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex); }
    bool try_lock() { return pthread_mutex_trylock(&mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&mutex); }

private:
    pthread_mutex_t mutex;
};

} // namespace zem
