// The host clock as the bridge sees it: now in ticks and the fraction that turns ticks
// into nanoseconds. The default answers HostClock; tests give a fake one.
// Any thread, render thread included: the operations must not allocate or block.
#pragma once

#include "platform/clock/HostClock.h"

#include <cstdint>

namespace zem {

class BridgeClock {
public:
    virtual ~BridgeClock() = default;
    virtual uint64_t now() const noexcept { return HostClock::now(); } // ticks
    virtual HostClockTimebase timebase() const noexcept { return HostClock::timebase(); }

    // The process's host clock.
    static const BridgeClock& host();

    // nanoseconds = ticks * numer / denom, saturating; 0 when denom is 0.
    static uint64_t nanosecondsForTicks(uint64_t ticks, HostClockTimebase base) noexcept;
    // ticks = nanoseconds * denom / numer, saturating; 0 when numer is 0.
    static uint64_t ticksForNanoseconds(uint64_t nanoseconds, HostClockTimebase base) noexcept;
};

} // namespace zem
