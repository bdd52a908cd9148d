// The 32-byte head of every engine chunk (all fields big-endian) and the table of the
// five chunk kinds with their ids and total sizes. Pure data and helpers, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

enum class ChunkKind : int {
    All = 0,          // "v9a ", the whole instrument (AllBlock)
    ProgramState = 1, // "fxp ", the plug-in program state
    Combination = 2,  // "v9c ", the current combination
    Multi = 3,        // "v9m ", the current multi
    Program = 4,      // "v9p ", the current track's program
};
constexpr int kChunkKindCount = 5;

struct ChunkKindRow {
    char id[5];         // four characters, the last a blank
    uint32_t totalSize; // bytes, header included
};

constexpr ChunkKindRow kChunkKinds[kChunkKindCount] = {
    {"v9a ", 3507068}, {"fxp ", 34106}, {"v9c ", 15877}, {"v9m ", 15850}, {"v9p ", 2030},
};

constexpr const ChunkKindRow& chunkKindRow(ChunkKind kind) {
    return kChunkKinds[int(kind)];
}
constexpr size_t chunkTotalSize(ChunkKind kind) {
    return chunkKindRow(kind).totalSize;
}

// The identifier other writers of the format put in the plug-in field; accepted
// besides the owner's own.
constexpr char kForeignPluginId[5] = "PXTB";

struct ChunkHeader {
    static constexpr size_t kSize = 32;
    static constexpr size_t kIdOffset = 0;
    static constexpr size_t kSizeOffset = 4; // total size minus 8
    static constexpr size_t kVersionOffset = 8;
    static constexpr size_t kFlagsOffset = 12; // bit 0: payload zlib-compressed
    static constexpr size_t kPluginIdOffset = 16;
    static constexpr size_t kVersion2Offset = 20;
    static constexpr size_t kZeroOffset = 24; // 8 zero bytes
    static constexpr int32_t kCompressedFlag = 1;

    int32_t id = 0; // four characters packed big-endian
    int32_t size = 0;
    int32_t version = 0;
    int32_t flags = 0;
    int32_t pluginId = 0;
    int32_t version2 = 0;

    // The header an extract writes for a kind: flags 0, both versions the same.
    static ChunkHeader forKind(ChunkKind kind, int32_t version, int32_t pluginId);
    // Fields in host order from the 32 big-endian bytes at p.
    static ChunkHeader read(const uint8_t* p);
    // The 32 big-endian bytes, the tail zeroed.
    void write(uint8_t* p) const;
};

// Why a chunk is refused before anything is applied.
enum class ChunkCheck : int {
    Accepted = 0,
    Short,     // fewer bytes than the kind's total size
    Oversized, // more bytes than the kind's total size
    BadId,
    BadSize,    // size field does not match the kind
    BadVersion, // zero, or newer than this engine writes
    Compressed, // flags bit 0: the payload must be inflated first
    BadPluginId,
};

// Checks the header of a chunk of `length` bytes against its kind: id, exact length,
// size field, version (1 .. newestVersion) and flags. The plug-in identifier is
// checked by the caller, which knows its owner.
ChunkCheck checkChunkHeader(const uint8_t* chunk, size_t length, ChunkKind kind, int32_t newestVersion);

} // namespace zem
