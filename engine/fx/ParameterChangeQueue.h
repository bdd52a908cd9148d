// Timed parameter changes: a fixed-capacity list of writes to apply at a frame of
// the current block. Filled and drained on the render thread (or under the
// effect lock); sized when its owner is made, so it never allocates later.
#pragma once

#include <cstdint>
#include <memory>

// One queued write (40 bytes).
struct ParameterChange {
    int32_t frame; // sample offset within the current block
    int32_t kind;  // kWordChange or kBlockChange
    void* target;  // word or 16-byte block written, not owned
    uint32_t word; // kind 0: integer or float bits
    uint32_t padding;
    uint8_t bytes[16]; // kind 1: copied as they are

    static constexpr int32_t kWordChange = 0;
    static constexpr int32_t kBlockChange = 1;
};
static_assert(sizeof(ParameterChange) == 40);

class ParameterChangeQueue {
public:
    explicit ParameterChangeQueue(int64_t capacity); // main thread; capacity < 1 gives an empty queue

    // frame <= 0 writes at once; otherwise the change is appended, or dropped
    // when the queue is full.
    void queueInt(int32_t frame, int32_t* target, int32_t value) noexcept;
    void queueFloat(int32_t frame, float* target, float value) noexcept;
    // Kind-1 change (16 bytes); not produced by the effect classes, applied if present.
    void queueBlock(int32_t frame, void* target, const uint8_t (&bytes)[16]) noexcept;

    // Applies, in queue order, every entry from the read index on whose frame is
    // not beyond `frame`; stops at the first entry that lies beyond.
    void applyUpTo(int32_t frame) noexcept;
    void applyAll() noexcept;
    void clear() noexcept;

    int64_t capacity() const noexcept { return capacity_; }
    int64_t count() const noexcept { return count_; }
    int64_t readIndex() const noexcept { return readIndex_; }

private:
    void append(const ParameterChange& change) noexcept;
    static void apply(const ParameterChange& change) noexcept;

    std::unique_ptr<ParameterChange[]> entries_;
    int64_t readIndex_ = 0;
    int64_t count_ = 0;
    int64_t capacity_ = 0;
};
