// Input flush shared by the effect kernels (render thread): a sample whose
// exponent field is below 96 (magnitude below 2^-31, zero and denormals included,
// either sign) counts as 0, so silence stays exactly silent inside the feedback loops.
#pragma once

#include <bit>
#include <cstdint>

constexpr uint32_t kFlushExponentLimit = 96; // biased exponent of 2^-31

inline float flushTinyInput(float x) noexcept {
    const uint32_t exponent = (std::bit_cast<uint32_t>(x) >> 23) & 0xFFu;
    return exponent < kFlushExponentLimit ? 0.0f : x;
}
