/*
 * Converts host-clock ticks to nanoseconds and back with one shared fraction routine, swapping
 * multiplier and divisor for the opposite direction.
 */
#include "app/bridge/BridgeClock.h"

#include <limits>

namespace zem {
namespace {

// The product is formed in 128 bits, so it cannot overflow before the division; 1000 ticks at
// 125/3 give 41666, rounded down.
uint64_t scaled(uint64_t value, uint32_t multiplier, uint32_t divisor) noexcept {
    if (divisor == 0) return 0;
    const unsigned __int128 result = (unsigned __int128)value * multiplier / divisor;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    return result > kMax ? kMax : uint64_t(result);
}

} // namespace

const BridgeClock& BridgeClock::host() {
    static const BridgeClock clock;
    return clock;
}

uint64_t BridgeClock::nanosecondsForTicks(uint64_t ticks, HostClockTimebase base) noexcept {
    return scaled(ticks, base.numer, base.denom);
}

uint64_t BridgeClock::ticksForNanoseconds(uint64_t nanoseconds, HostClockTimebase base) noexcept {
    return scaled(nanoseconds, base.denom, base.numer);
}

} // namespace zem
