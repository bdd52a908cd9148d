/*
 * Converts chunk headers between host fields and big-endian bytes, and decides whether a chunk's
 * outer form fits its kind. Both building and checking take the expected id and size from the kind
 * table, so a header made by forKind carries the id and size that the check expects. The check
 * only reads the chunk.
 */
#include "engine/host/ChunkHeader.h"

#include "engine/host/ByteOrder.h"

#include <cstring>

namespace zem {

namespace {

// The uint8_t casts stop characters above 127 from sign-extending over their neighbours. "fxp "
// packs to 0x66787020.
int32_t packId(const char* s) {
    return int32_t((uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
                   (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3])));
}

} // namespace

ChunkHeader ChunkHeader::forKind(ChunkKind kind, int32_t version, int32_t pluginId) {
    ChunkHeader h;
    h.id = packId(chunkKindRow(kind).id);
    // The id and the size field itself are not counted: a Program chunk of 2030 bytes stores 2022.
    h.size = int32_t(chunkTotalSize(kind) - 8);
    h.version = version;
    h.flags = 0;
    h.pluginId = pluginId;
    h.version2 = version;
    return h;
}

ChunkHeader ChunkHeader::read(const uint8_t* p) {
    ChunkHeader h;
    h.id = int32_t(readBe32(p + kIdOffset));
    h.size = int32_t(readBe32(p + kSizeOffset));
    h.version = int32_t(readBe32(p + kVersionOffset));
    h.flags = int32_t(readBe32(p + kFlagsOffset));
    h.pluginId = int32_t(readBe32(p + kPluginIdOffset));
    h.version2 = int32_t(readBe32(p + kVersion2Offset));
    return h;
}

// Needs 32 writable bytes at p; the last 8 are cleared so that no old buffer content remains.
void ChunkHeader::write(uint8_t* p) const {
    writeBe32(p + kIdOffset, uint32_t(id));
    writeBe32(p + kSizeOffset, uint32_t(size));
    writeBe32(p + kVersionOffset, uint32_t(version));
    writeBe32(p + kFlagsOffset, uint32_t(flags));
    writeBe32(p + kPluginIdOffset, uint32_t(pluginId));
    writeBe32(p + kVersion2Offset, uint32_t(version2));
    std::memset(p + kZeroOffset, 0, kSize - kZeroOffset);
}

// The length tests come first because reading the header needs its 32 bytes; a null chunk counts
// as Short. Compressed is reported last, so it means that id, length, size and version already
// passed.
ChunkCheck checkChunkHeader(const uint8_t* chunk, size_t length, ChunkKind kind, int32_t newestVersion) {
    const size_t total = chunkTotalSize(kind);
    if (!chunk || length < total) return ChunkCheck::Short;
    if (length > total) return ChunkCheck::Oversized;
    const ChunkHeader h = ChunkHeader::read(chunk);
    if (h.id != packId(chunkKindRow(kind).id)) return ChunkCheck::BadId;
    if (uint32_t(h.size) != total - 8) return ChunkCheck::BadSize;
    if (h.version <= 0 || h.version > newestVersion) return ChunkCheck::BadVersion;
    if (h.flags & ChunkHeader::kCompressedFlag) return ChunkCheck::Compressed;
    return ChunkCheck::Accepted;
}

} // namespace zem
