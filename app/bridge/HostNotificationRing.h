// Hands the engine's events raised on the render thread to the main thread: a
// preallocated single-producer, single-consumer ring of small plain records.
// push: render thread only (never allocates, never blocks); pop: main thread only.
// Full policy: a record that finds the ring full is dropped and counted.
#pragma once

#include "app/bridge/HostEventNames.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zem {

struct HostNotificationRecord {
    enum Keys : uint8_t { kTrack = 1, kEffect = 2, kParameter = 4 };

    HostEventName name = HostEventName::ModeDidChange;
    uint8_t keys = 0; // which of the values below go into the user info
    int32_t track = 0;
    int32_t effect = 0;
    int32_t parameter = 0;
};

class HostNotificationRing {
public:
    static constexpr std::size_t kCapacity = 1024; // records

    bool push(const HostNotificationRecord& record) noexcept; // false (and counted) when full
    bool pop(HostNotificationRecord& record) noexcept;        // false when empty
    uint64_t droppedCount() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    std::array<HostNotificationRecord, kCapacity> records{};
    std::atomic<uint64_t> head{0}; // next record to pop; written by the consumer
    std::atomic<uint64_t> tail{0}; // next free slot; written by the producer
    std::atomic<uint64_t> dropped{0};
};

} // namespace zem
