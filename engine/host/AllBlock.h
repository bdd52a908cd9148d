// Byte layout of the five chunk kinds: the whole instrument ("v9a ", AllBlock), the
// plug-in program state ("fxp "), the current combination ("v9c "), multi ("v9m ")
// and track program ("v9p "). Offsets count from the start of the chunk, header
// included; records lie as they are in memory (little-endian inside).
#pragma once

#include "engine/host/ChunkHeader.h"
#include "engine/host/EditorStateImage.h"
#include "engine/host/GlobalRecord.h"
#include "engine/host/ModeRecords.h"

#include <cstddef>

namespace zem {

struct AllBlock {
    static constexpr int kUserBankCount = 4; // banks 22-25
    static constexpr int kEntriesPerBank = 50;
    static constexpr int kUserDrumKitCount = 40; // banks 22 and 23

    static constexpr size_t kUserCombinations = ChunkHeader::kSize;
    static constexpr size_t kUserPrograms =
        kUserCombinations + kUserBankCount * kEntriesPerBank * sizeof(CombinationRecord);
    static constexpr size_t kUserDrumKits =
        kUserPrograms + kUserBankCount * kEntriesPerBank * sizeof(ProgramRecord);
    static constexpr size_t kCombination = kUserDrumKits + kUserDrumKitCount * sizeof(DrumKitRecord);
    static constexpr size_t kMulti = kCombination + sizeof(CombinationRecord);
    static constexpr size_t kProgramMode = kMulti + sizeof(MultiRecord);
    static constexpr size_t kEditorState = kProgramMode + sizeof(ProgramModeRecord);
    static constexpr size_t kGlobal = kEditorState + EditorStateImage::kSize;
    static constexpr size_t kMarker = kGlobal + sizeof(GlobalRecord); // 0x00, 0x63
    static constexpr size_t kMarkerZero = kMarker + 2;                // one zero byte
    static constexpr size_t kModeMask = kMarkerZero + 1;              // word, written 0
    static constexpr size_t kMode = kModeMask + 4;                    // word
    static constexpr size_t kStoredMode = kMode + 4;                  // word
    static constexpr size_t kZeroTail = kStoredMode + 4;              // 51 zero bytes
    static constexpr size_t kTotalSize = kZeroTail + 51;

    static constexpr uint8_t kMarkerBytes[2] = {0x00, 0x63};
    // Versions up to this one keep the modes in the bytes at kMarker and kMarkerZero.
    static constexpr int32_t kLastByteModeVersion = 0x00060100;
};
static_assert(AllBlock::kUserPrograms == 3031632);
static_assert(AllBlock::kUserDrumKits == 3405432);
static_assert(AllBlock::kCombination == 3472992);
static_assert(AllBlock::kMulti == 3488150);
static_assert(AllBlock::kProgramMode == 3503283);
static_assert(AllBlock::kEditorState == 3505171);
static_assert(AllBlock::kGlobal == 3506507);
static_assert(AllBlock::kMarker == 3507002);
static_assert(AllBlock::kMode == 3507009);
static_assert(AllBlock::kTotalSize == chunkTotalSize(ChunkKind::All));

// "fxp ": the three mode records and the editor-state image; no global data.
struct ProgramStateChunk {
    static constexpr size_t kCombination = ChunkHeader::kSize;
    static constexpr size_t kMulti = kCombination + sizeof(CombinationRecord);
    static constexpr size_t kProgramMode = kMulti + sizeof(MultiRecord);
    static constexpr size_t kEditorState = kProgramMode + sizeof(ProgramModeRecord);
    static constexpr size_t kReserved = kEditorState + EditorStateImage::kSize; // 495 zero bytes, not read
    static constexpr size_t kZeroTail = kReserved + sizeof(GlobalRecord);       // 64 zero bytes
    static constexpr size_t kTotalSize = kZeroTail + 64;
};
static_assert(ProgramStateChunk::kEditorState == 32211);
static_assert(ProgramStateChunk::kTotalSize == chunkTotalSize(ChunkKind::ProgramState));

// "v9c " and "v9m ": the record, its mode's editor block (block, mask, program
// number), the eight tracks' offset records and offset bases, 64 zero bytes.
template <class Record, size_t EditorBlockSize> struct ModeChunkLayout {
    static constexpr size_t kRecord = ChunkHeader::kSize;
    static constexpr size_t kEditorBlock = kRecord + sizeof(Record);
    static constexpr size_t kTrackOffsets = kEditorBlock + EditorBlockSize + 8;
    static constexpr size_t kOffsetBases = kTrackOffsets + 8 * sizeof(TrackOffsetRecord);
    static constexpr size_t kZeroTail = kOffsetBases + 8 * sizeof(TrackOffsetBase);
    static constexpr size_t kTotalSize = kZeroTail + 64;
};
using CombinationChunk = ModeChunkLayout<CombinationRecord, EditorStateImage::kCombinationBlockSize>;
using MultiChunk = ModeChunkLayout<MultiRecord, EditorStateImage::kMultiBlockSize>;
static_assert(CombinationChunk::kEditorBlock == 15190 && CombinationChunk::kTrackOffsets == 15293);
static_assert(CombinationChunk::kTotalSize == chunkTotalSize(ChunkKind::Combination));
static_assert(MultiChunk::kEditorBlock == 15165 && MultiChunk::kTrackOffsets == 15266);
static_assert(MultiChunk::kTotalSize == chunkTotalSize(ChunkKind::Multi));

// "v9p ": the current track's program, its offset record and base, its track's
// program number and bank bytes, 62 zero bytes.
struct ProgramChunk {
    static constexpr size_t kProgram = ChunkHeader::kSize;
    static constexpr size_t kTrackOffset = kProgram + sizeof(ProgramRecord);
    static constexpr size_t kOffsetBase = kTrackOffset + sizeof(TrackOffsetRecord);
    static constexpr size_t kTrackIndex = kOffsetBase + sizeof(TrackOffsetBase); // TrackRecord byte 1
    static constexpr size_t kTrackBank = kTrackIndex + 1;                        // TrackRecord byte 0
    static constexpr size_t kZeroTail = kTrackBank + 1;
    static constexpr size_t kTotalSize = kZeroTail + 62;
};
static_assert(ProgramChunk::kTrackIndex == 1966 && ProgramChunk::kZeroTail == 1968);
static_assert(ProgramChunk::kTotalSize == chunkTotalSize(ChunkKind::Program));

} // namespace zem
