/*
 * Moves the editor state and the track offset sets between live memory and a byte image. Each of
 * the three mode blocks is followed in the image by a program number and a mask, both
 * little-endian, which are combined by XOR on reading. Writing copies the state as it stands,
 * while reading limits tracks, keys, the combination bank, offsets and program numbers after
 * copying. The offset sets are reached through pointers in OffsetSets, so read changes the
 * caller's records directly.
 */
#include "engine/host/EditorStateImage.h"

#include "engine/host/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

constexpr int kLastTrack = 7;
constexpr uint8_t kLastKey = 127;
constexpr uint8_t kLastCardBank = 41;
constexpr int kDrumKeyTracks = 8;
constexpr size_t kCombinationDrumKeys = 4;
// Two less than in the combination block, because the multi block lacks the leading bank and index
// bytes.
constexpr size_t kMultiDrumKeys = 2;
constexpr size_t kProgramDrumKey = 1;
constexpr int kOffsetFieldCount = 8; // track parameters 18-25
constexpr int kOffsetLimit = 50;

void clampKeys(uint8_t* keys, int count) {
    for (int i = 0; i < count; ++i) keys[i] = std::min(keys[i], kLastKey);
}

} // namespace

void EditorStateImage::writeModeBlock(uint8_t* at, const uint8_t* state, size_t blockSize,
                                      int32_t programNumber) {
    std::memcpy(at, state, blockSize);
    // A zero mask makes the XOR in readProgramNumber return the stored number unchanged.
    writeLe32(at + editorBlockMaskOffset(blockSize), 0);
    // A number out of range is not written, so the image keeps the number bytes it had before; the
    // mask is cleared either way.
    if (programNumber >= kFirstProgramNumber && programNumber <= kLastProgramNumber)
        writeLe32(at + editorBlockNumberOffset(blockSize), uint32_t(programNumber));
}

int32_t EditorStateImage::readProgramNumber(const uint8_t* at, size_t blockSize, size_t legacyByte,
                                            bool legacy) {
    // The legacy form keeps the number in one byte inside the block, the other form in two 32-bit
    // words after it. For example, 0x1234 with mask 0x00FF gives 0x12CB before the clamp. A result
    // with the top bit set turns negative and ends up as the first program number.
    const int32_t value = legacy ? int32_t(at[legacyByte])
                                 : int32_t(readLe32(at + editorBlockNumberOffset(blockSize)) ^
                                           readLe32(at + editorBlockMaskOffset(blockSize)));
    return std::clamp(value, kFirstProgramNumber, kLastProgramNumber);
}

void EditorStateImage::clampCombinationBlock(uint8_t* block) {
    block[EditorState::kCombinationBank] = std::min(block[EditorState::kCombinationBank], kLastCardBank);
    block[EditorState::kCombinationCurrentTrack] =
        uint8_t(std::min<int>(block[EditorState::kCombinationCurrentTrack], kLastTrack));
    // One selected drum key per track: bytes 4 to 11 here, 2 to 9 in the multi block.
    clampKeys(block + kCombinationDrumKeys, kDrumKeyTracks);
}

void EditorStateImage::clampMultiBlock(uint8_t* block) {
    block[EditorState::kMultiCurrentTrack] =
        uint8_t(std::min<int>(block[EditorState::kMultiCurrentTrack], kLastTrack));
    clampKeys(block + kMultiDrumKeys, kDrumKeyTracks);
}

void EditorStateImage::clampProgramBlock(uint8_t* block) {
    clampKeys(block + kProgramDrumKey, 1);
}

// Only the first eight bytes are limited, and they are read as signed: 200 means -56, becomes -50
// and is stored as 206.
void EditorStateImage::clampTrackOffsets(TrackOffsetRecord& record) {
    for (int i = 0; i < kOffsetFieldCount; ++i)
        record.bytes[i] =
            uint8_t(int8_t(std::clamp(readSigned8(record.bytes[i]), -kOffsetLimit, kOffsetLimit)));
}

void EditorStateImage::write(uint8_t* image, const EditorState& state, const OffsetSets& sets) {
    writeModeBlock(image + kCombinationBlock, state.combination, kCombinationBlockSize,
                   state.combinationProgramNumber);
    writeModeBlock(image + kMultiBlock, state.multi, kMultiBlockSize, state.multiProgramNumber);
    writeModeBlock(image + kProgramBlock, state.program, kProgramBlockSize, state.programModeProgramNumber);
    // Records and bases lie in two separate arrays in the image, each packed without gaps and
    // indexed by set.
    for (int i = 0; i < kOffsetSetCount; ++i) {
        std::memcpy(image + kTrackOffsets + size_t(i) * sizeof(TrackOffsetRecord), sets.records[i],
                    sizeof(TrackOffsetRecord));
        std::memcpy(image + kOffsetBases + size_t(i) * sizeof(TrackOffsetBase), sets.bases[i],
                    sizeof(TrackOffsetBase));
    }
}

// The flag affects only where the program numbers come from; blocks, records and bases are read
// from the same places in both forms.
void EditorStateImage::read(const uint8_t* image, bool legacy, EditorState& state, const OffsetSets& sets) {
    std::memcpy(state.combination, image + kCombinationBlock, kCombinationBlockSize);
    std::memcpy(state.multi, image + kMultiBlock, kMultiBlockSize);
    std::memcpy(state.program, image + kProgramBlock, kProgramBlockSize);
    clampCombinationBlock(state.combination);
    clampMultiBlock(state.multi);
    clampProgramBlock(state.program);
    // Takes the number from the image, not from the clamped state, since the two words lie outside
    // the copied block.
    state.combinationProgramNumber = readProgramNumber(image + kCombinationBlock, kCombinationBlockSize,
                                                       EditorState::kCombinationLegacyProgramNumber, legacy);
    state.multiProgramNumber = readProgramNumber(image + kMultiBlock, kMultiBlockSize,
                                                 EditorState::kMultiLegacyProgramNumber, legacy);
    state.programModeProgramNumber = readProgramNumber(image + kProgramBlock, kProgramBlockSize,
                                                       EditorState::kProgramLegacyProgramNumber, legacy);
    for (int i = 0; i < kOffsetSetCount; ++i) {
        std::memcpy(sets.records[i], image + kTrackOffsets + size_t(i) * sizeof(TrackOffsetRecord),
                    sizeof(TrackOffsetRecord));
        // Must follow the copy, which would otherwise bring unlimited values back. The bases below
        // are copied without a limit.
        clampTrackOffsets(*sets.records[i]);
        std::memcpy(sets.bases[i], image + kOffsetBases + size_t(i) * sizeof(TrackOffsetBase),
                    sizeof(TrackOffsetBase));
    }
}

} // namespace zem
