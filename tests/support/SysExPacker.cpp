/*
 * Builds a dump in two stages: the data is packed so that no byte of it has bit 7 set, then framed
 * by a header and an end byte. The function codes and test data come from two independent helpers.
 */
#include "support/SysExPacker.h"

#include "engine/host/SysExIdentifiers.h"

namespace zem::test {

Bytes packSysEx(const Bytes& data) {
    Bytes out;
    for (size_t i = 0; i < data.size(); i += 7) {
        // The last group may be short: 10 bytes form groups of 7 and 3 and give 8 + 4 = 12 bytes.
        // Empty data gives none.
        const size_t group = data.size() - i < 7 ? data.size() - i : 7;
        uint8_t high = 0;
        for (size_t k = 0; k < group; ++k) high = uint8_t(high | ((data[i + k] >> 7) << k));
        out.push_back(high);
        for (size_t k = 0; k < group; ++k) out.push_back(uint8_t(data[i + k] & 0x7F));
    }
    return out;
}

Bytes buildSysExDump(SysExModel model, uint8_t functionCode, const Bytes& headerExtras, const Bytes& data,
                     uint8_t channel) {
    const Bytes packed = packSysEx(data);
    Bytes dump;
    dump.reserve(5 + headerExtras.size() + packed.size() + 1);
    dump.push_back(kSysExStart);
    dump.push_back(kSysExManufacturerId);
    // Only the low four bits of the channel count.
    dump.push_back(uint8_t(0x30 | (channel & 15)));
    dump.push_back(model == SysExModel::V9 ? kSysExV9ModelId : kSysExR4ModelId);
    dump.push_back(functionCode);
    for (uint8_t b : headerExtras) dump.push_back(b);
    for (uint8_t b : packed) dump.push_back(b);
    dump.push_back(kSysExEnd);
    return dump;
}

uint8_t sysExFunctionCode(int32_t type) {
    constexpr uint8_t kCodes[6] = {0x50, 0x4D, 0x4C, 0x49, 0x40, 0x51};
    // Types outside 0 to 5 get 0x41.
    return type >= 0 && type < 6 ? kCodes[type] : 0x41;
}

Bytes patternBytes(size_t n, uint32_t seed) {
    Bytes out(n);
    // The + 1 gives seed 0 a nonzero state, since xorshift never leaves zero.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return out;
}

} // namespace zem::test
