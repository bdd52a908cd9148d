// A delay line of frames of four float lanes (or of single floats) inside an
// effect work memory, addressed as (position + delay) AND mask. The effect
// kernels count their position down by one per sample, so a delay of d reads the
// value written d samples earlier. A view only: the memory is not owned.
// Render thread.
#pragma once

#include <cstdint>

template <int Lanes> class LaneDelayLine {
public:
    LaneDelayLine() = default;
    // data: frames x Lanes floats; frames a power of two, mask = frames - 1.
    LaneDelayLine(float* data, uint32_t mask) noexcept : data_(data), mask_(mask) {}

    float& at(uint32_t position, int32_t delay, int lane = 0) noexcept {
        return data_[((position + static_cast<uint32_t>(delay)) & mask_) * Lanes +
                     static_cast<uint32_t>(lane)];
    }
    float read(uint32_t position, int32_t delay, int lane = 0) const noexcept {
        return data_[((position + static_cast<uint32_t>(delay)) & mask_) * Lanes +
                     static_cast<uint32_t>(lane)];
    }
    void write(uint32_t position, int lane, float value) noexcept { at(position, 0, lane) = value; }

    float* data() const noexcept { return data_; }
    uint32_t mask() const noexcept { return mask_; }

private:
    float* data_ = nullptr;
    uint32_t mask_ = 0;
};

using FourLaneLine = LaneDelayLine<4>;
using MonoLine = LaneDelayLine<1>;
