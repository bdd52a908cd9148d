// Keeps tests that start, stop or reach JACK servers from running at the same time in
// parallel test processes: JACK's registry of servers, shared by all of them, does not
// bear servers starting and ending beside clients of others. Waits at most a minute.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace zem::test {

class JackServerLock {
public:
    JackServerLock() {
        descriptor = ::open("/tmp/zem-jack-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        held = true;
    }
    ~JackServerLock() {
        if (held) ::flock(descriptor, LOCK_UN);
        if (descriptor >= 0) ::close(descriptor);
    }
    JackServerLock(const JackServerLock&) = delete;
    JackServerLock& operator=(const JackServerLock&) = delete;

    bool isHeld() const { return held; }

private:
    int descriptor = -1;
    bool held = false;
};

} // namespace zem::test
