/*
 * Counts nanoseconds on the steady clock, which setting the wall clock does not move.
 */
#include "platform/clock/HostClock.h"

#include <chrono>

uint64_t HostClock::now() noexcept {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count());
}

HostClockTimebase HostClock::timebase() noexcept {
    return {1, 1};
}
