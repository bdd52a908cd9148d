#include "platform/clock/HostClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

uint64_t steadyNanoseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Ticks are nanoseconds of the steady clock: a reading lies between two
// steady-clock readings taken around it, and never goes back.
TEST(HostClock, TicksAreSteadyClockNanoseconds) {
    const HostClockTimebase timebase = HostClock::timebase();
    EXPECT_EQ(timebase.numer, 1u);
    EXPECT_EQ(timebase.denom, 1u);

    uint64_t previous = 0;
    for (int n = 0; n < 1000; ++n) {
        const uint64_t before = steadyNanoseconds();
        const uint64_t now = HostClock::now();
        const uint64_t after = steadyNanoseconds();
        ASSERT_LE(before, now);
        ASSERT_LE(now, after);
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
