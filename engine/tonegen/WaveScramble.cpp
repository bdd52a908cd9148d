#include "engine/tonegen/WaveScramble.h"

#include <cstring>

namespace zem {
namespace {

// One step of the register: bit 31 only records the bit shifted out of position 30, and is
// itself shifted out at the next step, so the register is linear in its bits 0-30.
inline uint32_t step(uint32_t r) noexcept {
    r <<= 1;
    if (r & 0x80000000u) r ^= WaveScramble::kTapMask;
    return r;
}

constexpr int kStride = 16; // bytes unscrambled per table step

// Being linear, the key bytes of the next 16 steps and the register after them are the XOR
// of the contributions of the register's four bytes, taken from tables built by stepping
// each byte value alone. The key words hold the 16 key bytes in memory order.
struct StrideTables {
    uint64_t key[4][256][2];
    uint32_t next[4][256];

    StrideTables() noexcept {
        for (int byte = 0; byte < 4; ++byte)
            for (uint32_t v = 0; v < 256; ++v) {
                uint32_t r = v << (8 * byte);
                uint8_t keyBytes[kStride];
                for (uint8_t& k : keyBytes) {
                    r = step(r);
                    k = uint8_t(r >> 8);
                }
                std::memcpy(key[byte][v], keyBytes, sizeof keyBytes);
                next[byte][v] = r;
            }
    }
};

const StrideTables& strideTables() noexcept {
    static const StrideTables tables;
    return tables;
}

} // namespace

void WaveScramble::applyReference(uint8_t* bytes, size_t count) noexcept {
    uint32_t r = kSeed;
    for (size_t i = 0; i < count; ++i) {
        r = step(r);
        bytes[i] ^= uint8_t(r >> 8);
    }
}

void WaveScramble::apply(uint8_t* bytes, size_t count) noexcept {
    applyFrom(kSeed, bytes, count);
}

uint32_t WaveScramble::applyFrom(uint32_t r, uint8_t* bytes, size_t count) noexcept {
    const StrideTables& t = strideTables();
    size_t i = 0;
    for (; i + kStride <= count; i += kStride) {
        const uint32_t b0 = r & 0xFF, b1 = (r >> 8) & 0xFF, b2 = (r >> 16) & 0xFF, b3 = r >> 24;
        uint64_t words[2];
        std::memcpy(words, bytes + i, sizeof words);
        words[0] ^= t.key[0][b0][0] ^ t.key[1][b1][0] ^ t.key[2][b2][0] ^ t.key[3][b3][0];
        words[1] ^= t.key[0][b0][1] ^ t.key[1][b1][1] ^ t.key[2][b2][1] ^ t.key[3][b3][1];
        std::memcpy(bytes + i, words, sizeof words);
        r = t.next[0][b0] ^ t.next[1][b1] ^ t.next[2][b2] ^ t.next[3][b3];
    }
    for (; i < count; ++i) {
        r = step(r);
        bytes[i] ^= uint8_t(r >> 8);
    }
    return r;
}

} // namespace zem
