/*
 * Holds parameter writes in a fixed array that is filled at count_ and drained at readIndex_.
 * Changes due at frame 0 or earlier skip the array and reach their target immediately; later ones
 * wait for applyUpTo or applyAll. Draining only moves the read index, so applied entries keep
 * their places until clear resets both counters. Targets are raw pointers and must stay valid
 * until their entry is applied or cleared.
 */
#include "engine/fx/ParameterChangeQueue.h"

#include <bit>
#include <cstring>

// With no capacity the array stays null; append then returns before touching it, since 0 >= 0
// counts as full.
ParameterChangeQueue::ParameterChangeQueue(int64_t capacity)
    : entries_(capacity > 0 ? new ParameterChange[static_cast<size_t>(capacity)]() : nullptr),
      capacity_(capacity > 0 ? capacity : 0) {}

void ParameterChangeQueue::queueInt(int32_t frame, int32_t* target, int32_t value) noexcept {
    if (target == nullptr) return;
    if (frame <= 0) {
        *target = value;
        return;
    }
    ParameterChange change{};
    change.frame = frame;
    change.kind = ParameterChange::kWordChange;
    change.target = target;
    change.word = static_cast<uint32_t>(value);
    append(change);
}

void ParameterChangeQueue::queueFloat(int32_t frame, float* target, float value) noexcept {
    if (target == nullptr) return;
    if (frame <= 0) {
        *target = value;
        return;
    }
    ParameterChange change{};
    change.frame = frame;
    change.kind = ParameterChange::kWordChange;
    change.target = target;
    // Keeps the float's exact bits, so one word kind serves both integers and floats.
    change.word = std::bit_cast<uint32_t>(value);
    append(change);
}

void ParameterChangeQueue::queueBlock(int32_t frame, void* target, const uint8_t (&bytes)[16]) noexcept {
    if (target == nullptr) return;
    ParameterChange change{};
    change.frame = frame;
    change.kind = ParameterChange::kBlockChange;
    change.target = target;
    std::memcpy(change.bytes, bytes, sizeof(change.bytes));
    if (frame <= 0) {
        apply(change);
        return;
    }
    append(change);
}

void ParameterChangeQueue::append(const ParameterChange& change) noexcept {
    if (count_ >= capacity_) return; // full: the newest change is dropped
    entries_[static_cast<size_t>(count_)] = change;
    ++count_;
}

void ParameterChangeQueue::apply(const ParameterChange& change) noexcept {
    if (change.kind == ParameterChange::kWordChange) {
        // Copies raw bits because the target may be an int32_t or a float.
        std::memcpy(change.target, &change.word, sizeof(change.word));
    } else if (change.kind == ParameterChange::kBlockChange) {
        std::memcpy(change.target, change.bytes, sizeof(change.bytes));
    }
}

void ParameterChangeQueue::applyUpTo(int32_t frame) noexcept {
    while (readIndex_ < count_) {
        const ParameterChange& change = entries_[static_cast<size_t>(readIndex_)];
        // Entries are not sorted, so callers should queue in rising frame order: with frames 8
        // then 4, applyUpTo(4) applies neither, and the second waits for frame 8.
        if (change.frame > frame) return;
        apply(change);
        ++readIndex_;
    }
}

void ParameterChangeQueue::applyAll() noexcept {
    while (readIndex_ < count_) {
        apply(entries_[static_cast<size_t>(readIndex_)]);
        ++readIndex_;
    }
}

// Entries not yet applied are discarded without being written.
void ParameterChangeQueue::clear() noexcept {
    readIndex_ = 0;
    count_ = 0;
}
