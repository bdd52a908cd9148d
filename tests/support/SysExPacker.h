// Test helper: builds System Exclusive dumps with the configured identifiers,
// packing data 7-in-8 as the instrument sends it.
#pragma once

#include "engine/host/SysExFormat.h"

#include <cstdint>
#include <vector>

namespace zem::test {

using Bytes = std::vector<uint8_t>;

// Groups of seven data bytes behind a byte of their bit 7s (bit k for byte k).
Bytes packSysEx(const Bytes& data);

// F0, manufacturer, 0x30 + channel, model, function code, the extra header bytes,
// the packed data, F7.
Bytes buildSysExDump(SysExModel model, uint8_t functionCode, const Bytes& headerExtras, const Bytes& data,
                     uint8_t channel = 0);

// The function code of a dump type (0-5).
uint8_t sysExFunctionCode(int32_t type);

// A deterministic data stream of n bytes covering all 256 values (bit 7 set too).
Bytes patternBytes(size_t n, uint32_t seed);

} // namespace zem::test
