// Layout of the VST 2 bank (fxb) and program (fxp) files in their opaque-chunk form,
// as the host writes and reads them: a big-endian header, the chunk size, the chunk.
// Pure data and helpers, any thread.
#pragma once

#include "engine/host/ByteOrder.h"
#include "engine/host/ChunkCompression.h"
#include "engine/host/ChunkHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zem {

struct VstFileFormat {
    static constexpr size_t kMagicOffset = 0;          // "CcnK"
    static constexpr size_t kByteSizeOffset = 4;       // written 0, not read
    static constexpr size_t kFormOffset = 8;           // "FBCh" bank, "FPCh" program
    static constexpr size_t kFormatVersionOffset = 12; // written 1
    static constexpr size_t kPluginIdOffset = 16;      // the instrument's own identifier only
    static constexpr size_t kPluginVersionOffset = 20; // written 1
    static constexpr size_t kCountOffset = 24;         // written 0
    static constexpr size_t kPaddingOffset = 28;       // zero: 128 bytes (bank), 28 (program name)

    static constexpr size_t kBankChunkSizeOffset = 156;
    static constexpr size_t kBankHeaderSize = 160;
    static constexpr size_t kProgramChunkSizeOffset = 56;
    static constexpr size_t kProgramHeaderSize = 60;

    static constexpr int32_t kMagic = fourCharCode("CcnK");
    static constexpr int32_t kBankForm = fourCharCode("FBCh");
    static constexpr int32_t kProgramForm = fourCharCode("FPCh");

    // Chunk sizes a reader accepts: at least a chunk header, at most the largest chunk
    // the engine writes into the file (the compressed All chunk with a full work
    // buffer, or the uncompressed All chunk; the program-state chunk).
    static constexpr size_t kMinChunkSize = ChunkHeader::kSize;
    static constexpr size_t kMaxBankChunkSize = ChunkHeader::kSize + ChunkCompression::kWorkBufferSize >
                                                        chunkTotalSize(ChunkKind::All)
                                                    ? ChunkHeader::kSize + ChunkCompression::kWorkBufferSize
                                                    : chunkTotalSize(ChunkKind::All);
    static constexpr size_t kMaxProgramChunkSize = chunkTotalSize(ChunkKind::ProgramState);

    static constexpr size_t headerSize(bool program) {
        return program ? kProgramHeaderSize : kBankHeaderSize;
    }
    static constexpr size_t chunkSizeOffset(bool program) {
        return program ? kProgramChunkSizeOffset : kBankChunkSizeOffset;
    }
    static constexpr size_t maxChunkSize(bool program) {
        return program ? kMaxProgramChunkSize : kMaxBankChunkSize;
    }

    // Writes the whole header (headerSize(program) bytes) for a chunk of chunkSize bytes.
    static void writeHeader(uint8_t* p, bool program, int32_t pluginId, uint32_t chunkSize) {
        std::memset(p, 0, headerSize(program));
        writeBe32(p + kMagicOffset, uint32_t(kMagic));
        writeBe32(p + kFormOffset, uint32_t(program ? kProgramForm : kBankForm));
        writeBe32(p + kFormatVersionOffset, 1);
        writeBe32(p + kPluginIdOffset, uint32_t(pluginId));
        writeBe32(p + kPluginVersionOffset, 1);
        writeBe32(p + chunkSizeOffset(program), chunkSize);
    }
};
static_assert(VstFileFormat::kBankChunkSizeOffset == VstFileFormat::kPaddingOffset + 128);
static_assert(VstFileFormat::kProgramChunkSizeOffset == VstFileFormat::kPaddingOffset + 28);
static_assert(VstFileFormat::kMaxBankChunkSize == 3507356);

} // namespace zem
