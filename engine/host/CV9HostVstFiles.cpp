// VST bank and program files and the compressed All chunk: the bank file and
// getChunk / setChunk move the whole instrument as a zlib-compressed All chunk, the
// program file the uncompressed program-state chunk. Every length and header field is
// checked before anything is applied, so a rejected file or chunk changes nothing.
// Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/AllBlock.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/CHfcFile.h"
#include "engine/host/ChunkCompression.h"
#include "engine/host/VstFileFormat.h"

#include <cstring>
#include <new>

namespace zem {

namespace {

constexpr size_t kAllTotal = chunkTotalSize(ChunkKind::All);
constexpr size_t kProgramStateTotal = chunkTotalSize(ChunkKind::ProgramState);
constexpr size_t kCompressedChunkSlack = 16384; // grown beyond the need, bytes
// decodeAllChunk sizes its block by kAllTotal and then copies header and payload in separately;
// this equality is what makes the two copies fill the block exactly.
static_assert(kAllTotal == ChunkHeader::kSize + ChunkCompression::kPayloadSize);

constexpr const char* kInvalidFile = "The file you specified is invalid.";
constexpr const char* kNotVstFile = "The file you specified is not a VST bank or program file.";
constexpr const char* kBadHeader = "The file you specified has bad header.";
constexpr const char* kNotOwnFile = "The file you specified is not a V9 file.";
constexpr const char* kDecompressFailed = "Failed to decompress data.";
constexpr const char* kWriteFailed = "Failed to write data to the file.";

// Accepted yields null, so a caller can fetch the text and test for failure in one if statement.
// Three different length results share one text.
const char* chunkCheckText(ChunkCheck check) {
    switch (check) {
    case ChunkCheck::BadId:
        return "Bad chunk ID.";
    case ChunkCheck::Short:
    case ChunkCheck::Oversized:
    case ChunkCheck::BadSize:
        return "Bad chunk size.";
    case ChunkCheck::BadVersion:
        return "Bad chunk version.";
    case ChunkCheck::Compressed:
        return "Bad chunk flags.";
    case ChunkCheck::BadPluginId:
        return "Bad FX ID.";
    case ChunkCheck::Accepted:
        break;
    }
    return nullptr;
}

} // namespace

int32_t CV9Host::ownPluginId() {
    // With no owner set, the fixed id stands in, so writing and checking files still have an id to
    // work with.
    return owner ? owner->getUniqueId() : fourCharCode("QTV9");
}

void CV9Host::releaseCompressedChunk() {
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity. The
    // length is reset along with it because it must not exceed the buffer.
    std::vector<uint8_t>().swap(compressedChunk);
    compressedChunkLength = 0;
}

// ---- Compressing and decoding -------------------------------------------------------------

bool CV9Host::compressAllData() {
    // Builds the packed chunk in compressedChunk: the header stays uncompressed and the deflated
    // payload follows it. Readers must go by compressedChunkLength, not by the vector's size,
    // which normally includes unused slack. When no session is acquired or deflate returns 0, the
    // function leaves before touching the earlier buffer and length.
    uint8_t* chunk = nullptr;
    extractAllData(&chunk, 0);
    ChunkCompression::Session session;
    if (!session.acquired()) return false;
    const uint8_t* packed = nullptr;
    const size_t packedSize =
        session.deflate(chunk + ChunkHeader::kSize, ChunkCompression::kPayloadSize, &packed);
    if (packedSize == 0) return false;
    const size_t needed = ChunkHeader::kSize + packedSize;
    // The buffer is replaced only when it is too small. The old one is freed before the larger one
    // is allocated, so the two are not held together; its content is not needed, since header and
    // payload are both written below.
    if (needed > compressedChunk.size()) {
        releaseCompressedChunk();
        try {
            // With needed at 100,000 the buffer gets 116,384 bytes, and later results up to that
            // size reuse it without another allocation.
            compressedChunk.assign(needed + kCompressedChunkSlack, 0);
        } catch (const std::bad_alloc&) {
            releaseCompressedChunk();
            return false;
        }
    }
    uint8_t* out = compressedChunk.data();
    std::memcpy(out, chunk, ChunkHeader::kSize);
    // packed was handed out by the session, so it is copied before the session goes out of scope.
    std::memcpy(out + ChunkHeader::kSize, packed, packedSize);
    ChunkHeader header = ChunkHeader::read(out);
    // The size field leaves out the first 8 bytes of the chunk: a needed of 5,000 is stored as
    // 4,992. decodeAllChunk tests the same relation, so the two must change together.
    header.size = int32_t(needed - 8);
    header.flags |= ChunkHeader::kCompressedFlag;
    header.write(out);
    compressedChunkLength = needed;
    return true;
}

// Leaves an uncompressed All chunk in block and returns null, or returns the failure text. block
// is overwritten on the way, so its content counts only after a null result. Nothing is applied to
// the instrument here; the callers pass block on to applyAllData.
const char* CV9Host::decodeAllChunk(const uint8_t* chunk, size_t size, bool allowPlain, bool ownIdOnly,
                                    std::vector<uint8_t>& block) {
    if (!chunk || size < ChunkHeader::kSize) return kDecompressFailed;
    const ChunkHeader header = ChunkHeader::read(chunk);
    if (header.id != fourCharCode("v9a ")) return chunkCheckText(ChunkCheck::BadId);
    // The unsigned cast turns a negative size field into a huge number, which then fails the
    // comparison.
    if (uint32_t(header.size) != size - 8) return chunkCheckText(ChunkCheck::BadSize);
    block.assign(kAllTotal, 0);
    if (header.flags & ChunkHeader::kCompressedFlag) {
        ChunkCompression::Session session;
        if (!session.acquired()) return kDecompressFailed;
        const uint8_t* payload = nullptr;
        const size_t produced =
            session.inflate(chunk + ChunkHeader::kSize, size - ChunkHeader::kSize, &payload);
        // The id promises a whole All chunk: a shorter result is refused, not padded.
        if (produced != ChunkCompression::kPayloadSize) return kDecompressFailed;
        // The header is rewritten to describe the unpacked data, with the full size and the flag
        // cleared, because checkChunk below judges block as an uncompressed chunk.
        ChunkHeader inflated = header;
        inflated.size = int32_t(produced + ChunkHeader::kSize - 8);
        inflated.flags &= ~ChunkHeader::kCompressedFlag;
        inflated.write(block.data());
        std::memcpy(block.data() + ChunkHeader::kSize, payload, produced);
    } else {
        if (!allowPlain) return kDecompressFailed;
        // The length must be exact before the copy, which reads kAllTotal bytes from chunk
        // whatever size says.
        if (size != kAllTotal) return chunkCheckText(ChunkCheck::BadSize);
        std::memcpy(block.data(), chunk, kAllTotal);
    }
    if (const char* text = chunkCheckText(checkChunk(block.data(), kAllTotal, ChunkKind::All))) return text;
    if (ownIdOnly && ChunkHeader::read(block.data()).pluginId != ownPluginId())
        return chunkCheckText(ChunkCheck::BadPluginId);
    return nullptr;
}

// ---- Plug-in chunks -----------------------------------------------------------------------

bool CV9Host::getChunk(std::vector<uint8_t>& chunk) {
    // Emptied first, so a failed compression leaves the caller with no stale data.
    chunk.clear();
    if (!compressAllData()) return false;
    // The slack behind compressedChunkLength is left out of the copy.
    chunk.assign(compressedChunk.begin(), compressedChunk.begin() + long(compressedChunkLength));
    return true;
}

bool CV9Host::setChunk(const std::vector<uint8_t>& chunk) {
    lastFileFailure.clear();
    if (chunk.empty()) return fileFailure(kDecompressFailed);
    std::vector<uint8_t> block;
    // Both switches are off: an uncompressed chunk is refused, and the id is not compared with
    // ownPluginId(). readVstFile decodes bank files with both on.
    if (const char* text = decodeAllChunk(chunk.data(), chunk.size(), false, false, block))
        return fileFailure(text);
    if (!applyAllData(block.data(), kAllTotal, kRestoreGlobalData)) return fileFailure(kDecompressFailed);
    notifySessionChanged();
    return true;
}

// ---- VST files ----------------------------------------------------------------------------

bool CV9Host::readVstFile(CHfcFile& file, int32_t programFlag, int32_t checkFlags) {
    lastFileFailure.clear();
    const bool program = programFlag & kVstProgramFile;
    const size_t headerSize = VstFileFormat::headerSize(program);
    // One buffer serves both forms; headerSize decides how much of it is filled.
    uint8_t head[VstFileFormat::kBankHeaderSize] = {};
    if (file.read(head, headerSize) != headerSize) return fileFailure(kInvalidFile);
    // The tests run from general to specific, so the message names the first thing that is wrong:
    // not a VST file, the wrong form, then another plug-in's file.
    if (int32_t(readBe32(head + VstFileFormat::kMagicOffset)) != VstFileFormat::kMagic)
        return fileFailure(kNotVstFile);
    const int32_t form = program ? VstFileFormat::kProgramForm : VstFileFormat::kBankForm;
    if (int32_t(readBe32(head + VstFileFormat::kFormOffset)) != form) return fileFailure(kBadHeader);
    if (int32_t(readBe32(head + VstFileFormat::kPluginIdOffset)) != ownPluginId())
        return fileFailure(kNotOwnFile);

    const size_t chunkSize = readBe32(head + VstFileFormat::chunkSizeOffset(program));
    // The length comes from the file, so it is bounded before it decides the size of an
    // allocation.
    if (chunkSize < VstFileFormat::kMinChunkSize || chunkSize > VstFileFormat::maxChunkSize(program))
        return fileFailure(kInvalidFile);
    std::vector<uint8_t> chunk(chunkSize);
    if (file.read(chunk.data(), chunkSize) != chunkSize) return fileFailure(kInvalidFile);

    if (program) {
        // A program chunk is never compressed and has one valid length, so the range test above is
        // not enough for it.
        if (chunkSize != kProgramStateTotal) return fileFailure(kInvalidFile);
        if (const char* text = chunkCheckText(checkChunk(chunk.data(), chunkSize, ChunkKind::ProgramState)))
            return fileFailure(text);
        if (ChunkHeader::read(chunk.data()).pluginId != ownPluginId())
            return fileFailure(chunkCheckText(ChunkCheck::BadPluginId));
        // A check-only call stops here, after the same validation a real load goes through, and
        // leaves the instrument as it was.
        if (checkFlags & kCheckOnly) return true;
        return applyProgramState(chunk.data(), chunkSize) || fileFailure(kInvalidFile);
    }
    std::vector<uint8_t> block;
    // A bank file may hold its chunk compressed or uncompressed, but it must carry this plug-in's
    // id.
    if (const char* text = decodeAllChunk(chunk.data(), chunkSize, true, true, block))
        return fileFailure(text);
    if (checkFlags & kCheckOnly) return true;
    return applyAllData(block.data(), kAllTotal, kRestoreGlobalData) || fileFailure(kInvalidFile);
}

bool CV9Host::writeVstFile(CHfcFile& file, int32_t programFlag) {
    lastFileFailure.clear();
    const bool program = programFlag & kVstProgramFile;
    const uint8_t* chunk = nullptr;
    size_t chunkSize = 0;
    if (program) {
        uint8_t* state = nullptr;
        chunkSize = extractProgramState(&state);
        chunk = state;
    } else {
        if (!compressAllData()) return fileFailure("Failed to compress data.");
        // This points into the member buffer, so nothing may call compressAllData or
        // releaseCompressedChunk before the write below is done.
        chunk = compressedChunk.data();
        chunkSize = compressedChunkLength;
    }
    uint8_t head[VstFileFormat::kBankHeaderSize];
    const size_t headerSize = VstFileFormat::headerSize(program);
    VstFileFormat::writeHeader(head, program, ownPluginId(), uint32_t(chunkSize));
    // The header goes out first, and a short header write skips the chunk.
    if (file.write(head, headerSize) != headerSize || file.write(chunk, chunkSize) != chunkSize)
        return fileFailure(kWriteFailed);
    return true;
}

bool CV9Host::loadVstFile(const char* path, int32_t programFlag, int32_t checkFlags) {
    lastFileFailure.clear();
    const bool program = programFlag & kVstProgramFile;
    CHfcFile file;
    bool ok = false;
    if (!path || !file.open(path, CHfcFile::kRead | CHfcFile::kBinary)) {
        fileFailure("Failed to open file.");
    } else {
        ok = readVstFile(file, programFlag, checkFlags);
        file.close();
    }
    // This runs for a bank whatever ok says, including after a failed open; program loads skip it.
    if (!program) notifySessionChanged();
    return ok;
}

bool CV9Host::saveVstFile(const char* path, int32_t programFlag) {
    lastFileFailure.clear();
    return replaceFileWith(path, [&](CHfcFile& file) { return writeVstFile(file, programFlag); });
}

} // namespace zem
