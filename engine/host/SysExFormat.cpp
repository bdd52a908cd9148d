/*
 * Recognises a dump and unpacks its contents in three steps that must run in order.
 * parseSysExEnvelope reads the model, type and length from the framing bytes, findSysExLayout
 * matches them against a table of accepted dumps, and unpackSysExData expands the packed bytes the
 * chosen layout points to. The table is built at compile time from record sizes and counts, and
 * static assertions tie its arithmetic to the expected totals. Nothing is stored between calls.
 */
#include "engine/host/SysExFormat.h"

#include "engine/host/SysExIdentifiers.h"

namespace zem {

namespace {

// Total lengths follow from data start + packed contents + the final 0xF7.
constexpr size_t layoutLength(size_t dataStart, size_t unpacked) {
    // For one V9 program, 143 bytes are 20 groups of 7 and a rest of 3, packed as 160 + 4 = 164;
    // with 5 bytes before and the end byte after, the total is 170.
    return dataStart + sysExPackedBytes(unpacked) + 1;
}
constexpr size_t contents(size_t global, size_t combination, size_t program, int g, int c, int p) {
    return global * size_t(g) + combination * size_t(c) + program * size_t(p);
}
constexpr SysExLayout v9(int32_t type, bool half, size_t start, int g, int c, int p) {
    // The values fill SysExLayout by position, so their order must follow the struct's members.
    return {SysExModel::V9,
            type,
            half,
            layoutLength(start, contents(kV9GlobalBytes, kV9CombinationBytes, kV9ProgramBytes, g, c, p)),
            start,
            g,
            c,
            p};
}
// The half flag is fixed at false because findSysExLayout computes it as false for every R4 dump,
// and the two must be equal to match.
constexpr SysExLayout r4(int32_t type, size_t start, int g, int c, int p) {
    return {SysExModel::R4,
            type,
            false,
            layoutLength(start, contents(kR4GlobalBytes, kR4CombinationBytes, kR4ProgramBytes, g, c, p)),
            start,
            g,
            c,
            p};
}

// The assertions below address rows by index, so a new or moved row means renumbering them. Rows
// of the same model and type must differ in length or in the half flag, or the later one could not
// be reached.
constexpr SysExLayout kLayouts[] = {
    v9(kSysExAllData, false, 8, 1, 100, 100),
    v9(kSysExAllData, true, 8, 1, 50, 50),
    v9(kSysExAllCombinations, false, 6, 0, 100, 0),
    v9(kSysExAllCombinations, false, 6, 0, 50, 0),
    v9(kSysExAllPrograms, false, 6, 0, 0, 100),
    v9(kSysExAllPrograms, false, 6, 0, 0, 50),
    v9(kSysExOneCombination, false, 5, 0, 1, 0),
    v9(kSysExOneProgram, false, 5, 0, 0, 1),
    v9(kSysExGlobal, false, 6, 1, 0, 0),
    r4(kSysExAllData, 8, 1, 100, 200),
    r4(kSysExAllCombinations, 6, 0, 100, 0),
    r4(kSysExAllPrograms, 6, 0, 0, 200),
    r4(kSysExOneCombination, 5, 0, 1, 0),
    r4(kSysExOneProgram, 5, 0, 0, 1),
    r4(kSysExGlobal, 6, 1, 0, 0),
};

// The listed totals, as a check of the layout arithmetic above.
static_assert(kLayouts[0].totalBytes == 31508 && kLayouts[1].totalBytes == 16251);
// 100 combinations are 12,400 bytes, or 1,771 groups and a rest of 3: 14,168 + 4 packed bytes,
// plus 6 before and 1 after, make 14,179.
static_assert(kLayouts[2].totalBytes == 14179 && kLayouts[3].totalBytes == 7093);
static_assert(kLayouts[4].totalBytes == 16350 && kLayouts[5].totalBytes == 8179);
static_assert(kLayouts[6].totalBytes == 148 && kLayouts[7].totalBytes == 170 &&
              kLayouts[8].totalBytes == 991);
static_assert(kLayouts[9].totalBytes == 65953 && kLayouts[10].totalBytes == 27436);
static_assert(kLayouts[11].totalBytes == 36579 && kLayouts[12].totalBytes == 281);
static_assert(kLayouts[13].totalBytes == 189 && kLayouts[14].totalBytes == 1951);

struct FunctionCode {
    uint8_t code;
    int32_t type;
};
constexpr FunctionCode kFunctionCodes[] = {
    {0x50, kSysExAllData},        {0x4D, kSysExAllCombinations}, {0x4C, kSysExAllPrograms},
    {0x49, kSysExOneCombination}, {0x40, kSysExOneProgram},      {0x51, kSysExGlobal},
};

} // namespace

size_t sysExProgramBytes(SysExModel model) {
    return model == SysExModel::V9 ? kV9ProgramBytes : kR4ProgramBytes;
}
size_t sysExCombinationBytes(SysExModel model) {
    return model == SysExModel::V9 ? kV9CombinationBytes : kR4CombinationBytes;
}
size_t sysExGlobalBytes(SysExModel model) {
    return model == SysExModel::V9 ? kV9GlobalBytes : kR4GlobalBytes;
}

// Must add up the same sizes as contents(), since unpackSysExData rejects a buffer whose packed
// size disagrees with the layout's total.
size_t sysExUnpackedBytes(const SysExLayout& layout) {
    return sysExGlobalBytes(layout.model) * size_t(layout.globals) +
           sysExCombinationBytes(layout.model) * size_t(layout.combinations) +
           sysExProgramBytes(layout.model) * size_t(layout.programs);
}

SysExHeader parseSysExEnvelope(const uint8_t* data, size_t size) {
    SysExHeader h;
    // Six bytes are enough for the fixed offsets read below. Each early return hands back the
    // default header, whose type is -1 and length 0.
    if (!data || size < kSysExMinimumBytes) return h;
    if (data[0] != kSysExStart || data[kSysExManufacturerByte] != kSysExManufacturerId) return h;
    // Only the high nibble is tested, so a dump sent on any of the 16 channels passes.
    if ((data[kSysExChannelByte] >> 4) != 3) return h;
    const uint8_t model = data[kSysExModelByte];
    if (model != kSysExV9ModelId && model != kSysExR4ModelId) return h;
    // The search stops at the first end byte, so anything after it is ignored. An end byte at
    // offset 5 gives the shortest accepted length, 6.
    size_t end = kSysExFunctionByte + 1;
    while (end < size && data[end] != kSysExEnd) ++end;
    if (end >= size) return h;
    for (const FunctionCode& f : kFunctionCodes) {
        if (f.code != data[kSysExFunctionByte]) continue;
        h.type = f.type;
        h.model = model == kSysExV9ModelId ? SysExModel::V9 : SysExModel::R4;
        h.length = end + 1;
        return h;
    }
    return h;
}

const SysExLayout* findSysExLayout(const SysExHeader& header, const uint8_t* dump) {
    if (header.type == kSysExNotRecognised || !dump) return nullptr;
    // Stops one short of the length to leave out the final 0xF7, which has bit 7 set itself. dump
    // must hold at least header.length bytes.
    for (size_t i = kSysExFunctionByte + 1; i + 1 < header.length; ++i)
        if (dump[i] & 0x80) return nullptr;
    const bool half = header.type == kSysExAllData && header.model == SysExModel::V9 &&
                      (dump[kSysExAllDataFlagsByte] & kSysExHalfDumpFlag) != 0;
    // V9 types 1-5 must be of a listed length; V9 all-data dumps and every R4 dump
    // need only hold their listed length: the listed bytes are read, the rest ignored.
    const bool atLeast = header.model == SysExModel::R4 || header.type == kSysExAllData;
    // A V9 all-combinations dump of 7,093 bytes fails the 14,179 row and matches the next; one of
    // 7,100 bytes matches neither. An R4 all-data dump of 70,000 bytes is accepted, with 65,953 of
    // them used.
    for (const SysExLayout& l : kLayouts)
        if (l.model == header.model && l.type == header.type && l.halfAllData == half &&
            (atLeast ? header.length >= l.totalBytes : header.length == l.totalBytes))
            return &l;
    return nullptr;
}

bool unpackSysExData(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize) {
    // This equality also bounds the reads: the loop consumes exactly the packed size of outSize
    // bytes, so it needs no further check on in.
    if (packedSize != sysExPackedBytes(outSize)) return false;
    size_t in = 0, written = 0;
    while (written < outSize) {
        const uint8_t highBits = packed[in++];
        if (highBits & 0x80) return false;
        // The last group may be short: 10 output bytes come as groups of 7 and 3, taking 8 + 4 =
        // 12 packed bytes.
        const size_t group = outSize - written < 7 ? outSize - written : 7;
        for (size_t k = 0; k < group; ++k) {
            const uint8_t low = packed[in++];
            if (low & 0x80) return false;
            // Bit k of the leading byte is bit 7 of the group's byte k: with a leading 0x05, a
            // third byte of 0x01 becomes 0x81.
            out[written++] = uint8_t(low | (((highBits >> k) & 1) << 7));
        }
    }
    return true;
}

} // namespace zem
