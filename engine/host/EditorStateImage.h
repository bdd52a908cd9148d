// The 1,336-byte image of the editor state and the track offsets inside the data
// chunks: three mode blocks, each followed by a mask word (written 0) and the mode's
// program number, then 17 TrackOffsetRecords and 17 TrackOffsetBases (combination
// tracks 0-7, multi tracks 0-7, program mode). Pure helpers, main thread.
#pragma once

#include "engine/host/EditorState.h"
#include "engine/host/TrackRecord.h"

#include <cstddef>
#include <cstdint>

namespace zem {

// Within a mode block image: the state bytes, the mask word, the number word.
constexpr size_t editorBlockMaskOffset(size_t blockSize) {
    return blockSize;
}
constexpr size_t editorBlockNumberOffset(size_t blockSize) {
    return blockSize + 4;
}
constexpr size_t editorBlockImageSize(size_t blockSize) {
    return blockSize + 8;
}

class EditorStateImage {
public:
    static constexpr size_t kCombinationBlockSize = sizeof(EditorState::combination); // 95
    static constexpr size_t kMultiBlockSize = sizeof(EditorState::multi);             // 93
    static constexpr size_t kProgramBlockSize = sizeof(EditorState::program);         // 19

    static constexpr size_t kCombinationBlock = 0;
    static constexpr size_t kMultiBlock =
        kCombinationBlock + editorBlockImageSize(kCombinationBlockSize);                             // 103
    static constexpr size_t kProgramBlock = kMultiBlock + editorBlockImageSize(kMultiBlockSize);     // 204
    static constexpr size_t kTrackOffsets = kProgramBlock + editorBlockImageSize(kProgramBlockSize); // 231
    static constexpr int kOffsetSetCount = 17;
    static constexpr size_t kOffsetBases = kTrackOffsets + kOffsetSetCount * sizeof(TrackOffsetRecord); // 656
    static constexpr size_t kSize = kOffsetBases + kOffsetSetCount * sizeof(TrackOffsetBase); // 1336

    // Program numbers a block stores; others leave the number field as it was.
    static constexpr int32_t kFirstProgramNumber = 1;
    static constexpr int32_t kLastProgramNumber = 10;
    // Images of this version and older keep each number in one byte of its block.
    static constexpr int32_t kLastLegacyNumberVersion = 0x000700FF;
    static constexpr bool usesLegacyNumbers(int32_t version) { return version <= kLastLegacyNumberVersion; }

    // The 17 offset records and bases in image order, each pointing into the host.
    struct OffsetSets {
        TrackOffsetRecord* records[kOffsetSetCount];
        TrackOffsetBase* bases[kOffsetSetCount];
    };

    // One mode block: state bytes, mask 0, and the number when it lies in 1-10.
    static void writeModeBlock(uint8_t* at, const uint8_t* state, size_t blockSize, int32_t programNumber);
    // The block's program number: number XOR mask, or for legacy images the state byte
    // at legacyByte; clamped to 1-10.
    static int32_t readProgramNumber(const uint8_t* at, size_t blockSize, size_t legacyByte, bool legacy);

    // Bring into range what the host indexes with: the current track (0-7), the
    // selected drum keys (0-127) and the combination's card bank (0-41).
    static void clampCombinationBlock(uint8_t* block);
    static void clampMultiBlock(uint8_t* block);
    static void clampProgramBlock(uint8_t* block);
    // Offsets of track parameters 18-25 into -50..50; bytes 8-24 travel unchanged.
    static void clampTrackOffsets(TrackOffsetRecord& record);

    // The whole image from the editor state and the offset sets, and back. Reading
    // clamps as above; `legacy` selects the older program-number places.
    static void write(uint8_t* image, const EditorState& state, const OffsetSets& sets);
    static void read(const uint8_t* image, bool legacy, EditorState& state, const OffsetSets& sets);
};
static_assert(EditorStateImage::kMultiBlock == 103 && EditorStateImage::kProgramBlock == 204);
static_assert(EditorStateImage::kTrackOffsets == 231 && EditorStateImage::kOffsetBases == 656);
static_assert(EditorStateImage::kSize == 1336);

} // namespace zem
