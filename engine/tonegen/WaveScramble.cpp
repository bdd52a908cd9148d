#include "engine/tonegen/WaveScramble.h"

namespace zem {

void WaveScramble::apply(uint8_t* bytes, size_t count) noexcept {
    uint32_t r = kSeed;
    for (size_t i = 0; i < count; ++i) {
        r <<= 1;
        if (r & 0x80000000u) r ^= kTapMask;
        bytes[i] ^= uint8_t(r >> 8);
    }
}

} // namespace zem
