// Absolute host time for MIDI and audio time stamps: a monotonic count of
// ticks since an arbitrary start, with the fraction that turns ticks into
// nanoseconds (here 1/1: a tick is a nanosecond). Any thread; no allocation.
#pragma once

#include <cstdint>

struct HostClockTimebase {
    uint32_t numer; // nanoseconds = ticks * numer / denom
    uint32_t denom;
};

class HostClock {
public:
    static uint64_t now() noexcept; // ticks
    static HostClockTimebase timebase() noexcept;
};
