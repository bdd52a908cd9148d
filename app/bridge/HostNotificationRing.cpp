/*
 * Passes records through the ring with two ever-growing counters: tail minus head is the fill
 * level, and masking picks the slot.
 */
#include "app/bridge/HostNotificationRing.h"

namespace zem {

// Masking equals a modulo only for a power of two: counter value 1025 lands in slot 1.
static_assert((HostNotificationRing::kCapacity & (HostNotificationRing::kCapacity - 1)) == 0,
              "a power of two");

bool HostNotificationRing::push(const HostNotificationRecord& record) noexcept {
    const uint64_t at = tail.load(std::memory_order_relaxed);
    if (at - head.load(std::memory_order_acquire) >= kCapacity) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    records[at & (kCapacity - 1)] = record;
    // Stored after the record is written, so a consumer that sees the new tail also sees the whole
    // record.
    tail.store(at + 1, std::memory_order_release);
    return true;
}

bool HostNotificationRing::pop(HostNotificationRecord& record) noexcept {
    const uint64_t at = head.load(std::memory_order_relaxed);
    if (at == tail.load(std::memory_order_acquire)) return false;
    record = records[at & (kCapacity - 1)];
    head.store(at + 1, std::memory_order_release);
    return true;
}

} // namespace zem
