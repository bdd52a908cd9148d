// The System Exclusive dump format of the instrument (V9) and its later model (R4):
// the envelope, the dump kinds, the listed lengths with their contents, and the
// 7-in-8 data packing. Pure functions on bytes, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

// SysExDumpType: the kind reported to the caller; -1 for a dump not recognised.
enum SysExDumpType : int32_t {
    kSysExNotRecognised = -1,
    kSysExAllData = 0,
    kSysExAllCombinations = 1,
    kSysExAllPrograms = 2,
    kSysExOneCombination = 3,
    kSysExOneProgram = 4,
    kSysExGlobal = 5,
};

enum class SysExModel : uint8_t { V9, R4 };

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr size_t kSysExMaxFileBytes = 262144; // a file is read up to this size

// Envelope offsets.
constexpr size_t kSysExManufacturerByte = 1;
constexpr size_t kSysExChannelByte = 2; // 0x30 + MIDI channel
constexpr size_t kSysExModelByte = 3;
constexpr size_t kSysExFunctionByte = 4;
constexpr size_t kSysExMinimumBytes = 6;
constexpr size_t kSysExAllDataFlagsByte = 5; // V9 all data: bit 1 set = the 50 + 50 dump
constexpr uint8_t kSysExHalfDumpFlag = 0x02;

// Source record sizes (unpacked bytes).
constexpr size_t kV9ProgramBytes = 143;
constexpr size_t kV9CombinationBytes = 124;
constexpr size_t kV9GlobalBytes = 861;
constexpr size_t kR4ProgramBytes = 160;
constexpr size_t kR4CombinationBytes = 240;
constexpr size_t kR4GlobalBytes = 1701;

// One accepted dump: its total length from 0xF0 to 0xF7 inclusive, where the packed
// data starts, and what the unpacked stream holds, in this order.
struct SysExLayout {
    SysExModel model;
    int32_t type;     // SysExDumpType
    bool halfAllData; // V9 all data with the half flag set
    size_t totalBytes;
    size_t dataStart;
    int globals; // 0 or 1
    int combinations;
    int programs;
};

// Bytes of each source record of a model.
size_t sysExProgramBytes(SysExModel model);
size_t sysExCombinationBytes(SysExModel model);
size_t sysExGlobalBytes(SysExModel model);
// Unpacked bytes a layout holds.
size_t sysExUnpackedBytes(const SysExLayout& layout);

// Packed size of n data bytes: 8 per group of 7, 1 + m for a last group of m.
constexpr size_t sysExPackedBytes(size_t n) {
    return n / 7 * 8 + (n % 7 ? 1 + n % 7 : 0);
}

// What the envelope says: the model, the type and the length up to and including
// the first 0xF7 (the rest of the data is ignored). Type -1 when byte 0 is not 0xF0,
// byte 1 not the manufacturer identifier, the high nibble of byte 2 not 3, byte 3 not
// one of the two model identifiers, the function code not one of the six, or when
// no 0xF7 lies at offset 5 or later.
struct SysExHeader {
    int32_t type = kSysExNotRecognised;
    SysExModel model = SysExModel::V9;
    size_t length = 0;
};
SysExHeader parseSysExEnvelope(const uint8_t* data, size_t size);

// The accepted layout of a recognised dump, or null: a V9 dump of types 1-5 must be
// of a length listed for its type; a V9 all-data dump (its length chosen by the half
// flag) and a later-model dump must hold at least their listed length, and only the
// listed bytes are read. Every byte between the function code and the final 0xF7
// must be a data byte (below 0x80).
const SysExLayout* findSysExLayout(const SysExHeader& header, const uint8_t* dump);

// Unpacks the 7-in-8 stream: out receives exactly outSize bytes from
// sysExPackedBytes(outSize) packed bytes. False when the packed size differs or a
// packed byte has bit 7 set; out is then left in an unspecified state.
bool unpackSysExData(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize);

} // namespace zem
