// Engine chunks: the five extract operations, which copy a consistent snapshot of the
// engine data into the kind's staging buffer under the engine lock, and the five
// apply operations, which check a chunk, clamp what it carries into range and bring
// it into the engine and its playing area. Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/AllBlock.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/CardBankTables.h"
#include "engine/host/ChunkRecordRules.h"
#include "engine/host/GlobalParameters.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

constexpr uint8_t kBank39 = kBestCollectionBank;
constexpr uint8_t kDrumOscMode = 2;
// This bit lies above the eight bits of an editor audible mask, so adding it cannot disturb a
// track's bit: mask 0x05 becomes 0x105.
constexpr uint16_t kPreviewPartBit = 0x100;

// Global bytes an All chunk restores: bend range to root key, the scale rows, the tail.
struct ByteRange {
    // Both ends are included, so the length is last - first + 1: {0, 9} is 10 bytes and {15, 206}
    // is 192.
    size_t first, last;
};
// Bytes between the ranges, 10 to 14 and 207 to 464, keep the values the engine already has.
constexpr ByteRange kRestoredGlobalBytes[] = {{0, 9}, {15, 206}, {465, 494}};

// Gives a typed view into the chunk, not a copy, so clamping or converting through it changes the
// chunk itself. The alignment check is what permits a record to start at an odd offset.
template <class Record> Record* recordAt(uint8_t* chunk, size_t offset) {
    static_assert(alignof(Record) == 1);
    return reinterpret_cast<Record*>(chunk + offset);
}

// Values of the restored global bytes that index tables.
void clampGlobalBytes(uint8_t* g) {
    // The channel is masked, so it wraps: 0x12 becomes 2. Scale type and root key are held at
    // their last valid value instead.
    g[GlobalRecord::kGlobalChannel] &= 0x0F;
    g[GlobalRecord::kScaleType] =
        std::min<uint8_t>(g[GlobalRecord::kScaleType], GlobalRecord::kScaleRowCount - 1);
    g[GlobalRecord::kRootKey] =
        std::min<uint8_t>(g[GlobalRecord::kRootKey], GlobalRecord::kScaleNoteCount - 1);
}

// Modes 1 to 3 pass and everything else is written as 0, so 5 and -1 both become 0.
int32_t modeWord(int32_t m) {
    return m >= 1 && m <= 3 ? m : 0;
}

} // namespace

// ---- Staging, headers, offsets --------------------------------------------------------

HostBanks& CV9Host::sessionBanks() {
    return *banks;
}

// Each kind has one buffer, allocated on first use and then reused. An extract hands out this
// pointer: the host keeps ownership, and the next extract of the same kind overwrites the
// contents.
uint8_t* CV9Host::stagingBuffer(ChunkKind kind) {
    std::vector<uint8_t>& buffer = chunkStaging[size_t(kind)];
    if (buffer.empty()) buffer.assign(chunkTotalSize(kind), 0);
    return buffer.data();
}

void CV9Host::writeChunkHeader(ChunkKind kind, uint8_t* chunk) {
    // A host without an owner writes the same fallback id that acceptsPluginId expects, so it can
    // read its own chunks back.
    const int32_t pluginId = owner ? owner->getUniqueId() : fourCharCode("QTV9");
    ChunkHeader::forKind(kind, getVendorVersion(), pluginId).write(chunk);
}

bool CV9Host::acceptsPluginId(int32_t id) {
    // This one foreign id is accepted whoever the owner is.
    if (id == fourCharCode(kForeignPluginId)) return true;
    return owner ? owner->isUniqueId(id) : id == fourCharCode("QTV9");
}

// The plug-in id is read only from a header that has passed the general check. The first failure
// is the one reported.
ChunkCheck CV9Host::checkChunk(const uint8_t* chunk, size_t size, ChunkKind kind) {
    const ChunkCheck check = checkChunkHeader(chunk, size, kind, getVendorVersion());
    if (check != ChunkCheck::Accepted) return check;
    return acceptsPluginId(ChunkHeader::read(chunk).pluginId) ? ChunkCheck::Accepted
                                                              : ChunkCheck::BadPluginId;
}

// Fills one index space: combination tracks first, then multi tracks, then the single program
// track. Track 2 of the multi is entry kTrackCount + 2. The entries point at the live members, so
// reading an image through them changes the engine, and callers hold the engine lock while they
// use them.
EditorStateImage::OffsetSets CV9Host::offsetSets() {
    EditorStateImage::OffsetSets sets{};
    for (int t = 0; t < kTrackCount; ++t) {
        sets.records[t] = &combinationTrackOffsets[size_t(t)];
        sets.bases[t] = &combinationOffsetBases[size_t(t)];
        sets.records[kTrackCount + t] = &multiTrackOffsets[size_t(t)];
        sets.bases[kTrackCount + t] = &multiOffsetBases[size_t(t)];
    }
    sets.records[2 * kTrackCount] = &programTrackOffset;
    sets.bases[2 * kTrackCount] = &programOffsetBase;
    return sets;
}

// ---- Export conversion ------------------------------------------------------------------

// The bank-39 multisounds stand for multisounds of other banks; an export names those.
void CV9Host::exportConvertProgram(ProgramRecord& program) const {
    uint8_t* p = program.bytes();
    for (size_t source : {ProgramRecord::kOsc1Source, ProgramRecord::kOsc2Source}) {
        if (p[source] != kBank39) continue;
        // The bank byte is followed by the index byte. The entry is looked up before either is
        // overwritten, because the lookup needs the old index.
        const Bank39MultisoundEntry entry = Bank39MultisoundMap::lookup(p[source + 1]);
        p[source] = entry.bank;
        p[source + 1] = entry.index;
    }
}

void CV9Host::exportConvertTracks(TrackRecord* tracks, ProgramRecord* programs) const {
    for (int t = 0; t < kTrackCount; ++t) {
        // Only the bank byte of the track's reference changes and its index stays. The program
        // that travels with the track is converted separately on the next line.
        if (tracks[t].bytes[TrackRecord::kBank] == kBank39) tracks[t].bytes[TrackRecord::kBank] = 0;
        exportConvertProgram(programs[t]);
    }
}

// ---- Extracts ---------------------------------------------------------------------------

size_t CV9Host::extractAllData(uint8_t** out, int32_t flags) {
    const size_t total = chunkTotalSize(ChunkKind::All);
    // A null out asks only for the size; no buffer is allocated or filled. The other extracts
    // follow the same rule.
    if (!out) return total;
    uint8_t* c = stagingBuffer(ChunkKind::All);
    writeChunkHeader(ChunkKind::All, c);
    HostBanks& banks = sessionBanks();
    // Bank records change only on this thread: copied without the lock. The records
    // the render thread may write (program changes, controllers) are copied under it.
    std::memcpy(c + AllBlock::kUserCombinations, banks.userCombinations, sizeof banks.userCombinations);
    std::memcpy(c + AllBlock::kUserPrograms, banks.userPrograms, sizeof banks.userPrograms);
    std::memcpy(c + AllBlock::kUserDrumKits, banks.userDrumKits, sizeof banks.userDrumKits);
    {
        // One hold of the lock covers the edit records, global data, editor state and modes, so
        // they all belong to the same moment.
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(c + AllBlock::kCombination, &combination, sizeof combination);
        std::memcpy(c + AllBlock::kMulti, &multi, sizeof multi);
        std::memcpy(c + AllBlock::kProgramMode, &programMode, sizeof programMode);
        std::memcpy(c + AllBlock::kGlobal, global->bytes, sizeof global->bytes);
        EditorStateImage::write(c + AllBlock::kEditorState, editor, offsetSets());
        writeLe32(c + AllBlock::kMode, uint32_t(modeWord(mode)));
        writeLe32(c + AllBlock::kStoredMode, uint32_t(modeWord(storedMode)));
    }
    c[AllBlock::kMarker] = AllBlock::kMarkerBytes[0];
    c[AllBlock::kMarker + 1] = AllBlock::kMarkerBytes[1];
    c[AllBlock::kMarkerZero] = 0;
    // applyAllData combines both mode words with this mask by exclusive or. A zero mask leaves
    // them as written: 2 ^ 0 is 2.
    writeLe32(c + AllBlock::kModeMask, 0);
    std::memset(c + AllBlock::kZeroTail, 0, AllBlock::kTotalSize - AllBlock::kZeroTail);

    // The conversion runs on the staged copy after the lock is released, so the engine's own
    // records keep their bank-39 references.
    if (flags & kExportConversion) {
        for (int b = 0; b < AllBlock::kUserBankCount; ++b) {
            for (int i = 0; i < AllBlock::kEntriesPerBank; ++i) {
                // The banks lie one after another in the block, so entry 5 of the second bank is
                // number kEntriesPerBank + 5. The same number serves combinations and programs.
                const size_t n = size_t(b * AllBlock::kEntriesPerBank + i);
                auto* comb = recordAt<CombinationRecord>(c, AllBlock::kUserCombinations +
                                                                n * sizeof(CombinationRecord));
                exportConvertTracks(comb->tracks, comb->programs);
                exportConvertProgram(
                    *recordAt<ProgramRecord>(c, AllBlock::kUserPrograms + n * sizeof(ProgramRecord)));
            }
        }
        auto* comb = recordAt<CombinationRecord>(c, AllBlock::kCombination);
        exportConvertTracks(comb->tracks, comb->programs);
        auto* mul = recordAt<MultiRecord>(c, AllBlock::kMulti);
        exportConvertTracks(mul->tracks, mul->programs);
        auto* pm = recordAt<ProgramModeRecord>(c, AllBlock::kProgramMode);
        // Program mode has a single track and program, so the rule of exportConvertTracks is
        // applied here by hand.
        if (pm->track.bytes[TrackRecord::kBank] == kBank39) pm->track.bytes[TrackRecord::kBank] = 0;
        exportConvertProgram(pm->program);
    }
    *out = c;
    return total;
}

// Carries the three edit records and the editor state, but no bank records, global data or mode,
// so applying it leaves the current mode alone.
size_t CV9Host::extractProgramState(uint8_t** out) {
    const size_t total = chunkTotalSize(ChunkKind::ProgramState);
    if (!out) return total;
    uint8_t* c = stagingBuffer(ChunkKind::ProgramState);
    writeChunkHeader(ChunkKind::ProgramState, c);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(c + ProgramStateChunk::kCombination, &combination, sizeof combination);
        std::memcpy(c + ProgramStateChunk::kMulti, &multi, sizeof multi);
        std::memcpy(c + ProgramStateChunk::kProgramMode, &programMode, sizeof programMode);
        EditorStateImage::write(c + ProgramStateChunk::kEditorState, editor, offsetSets());
    }
    std::memset(c + ProgramStateChunk::kReserved, 0,
                ProgramStateChunk::kTotalSize - ProgramStateChunk::kReserved);
    *out = c;
    return total;
}

size_t CV9Host::extractCombinationData(uint8_t** out) {
    using L = CombinationChunk;
    const size_t total = chunkTotalSize(ChunkKind::Combination);
    if (!out) return total;
    uint8_t* c = stagingBuffer(ChunkKind::Combination);
    writeChunkHeader(ChunkKind::Combination, c);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(c + L::kRecord, &combination, sizeof combination);
        EditorStateImage::writeModeBlock(c + L::kEditorBlock, editor.combination,
                                         EditorStateImage::kCombinationBlockSize,
                                         editor.combinationProgramNumber);
        // sizeof measures the whole container here, so its elements must be stored inline. With a
        // std::vector it would give the size of the handle instead of the data.
        std::memcpy(c + L::kTrackOffsets, combinationTrackOffsets.data(), sizeof combinationTrackOffsets);
        std::memcpy(c + L::kOffsetBases, combinationOffsetBases.data(), sizeof combinationOffsetBases);
    }
    std::memset(c + L::kZeroTail, 0, L::kTotalSize - L::kZeroTail);
    *out = c;
    return total;
}

// Follows extractCombinationData step by step with the multi's own record, block and offsets; a
// change to the layout of one usually concerns both.
size_t CV9Host::extractMultiData(uint8_t** out) {
    using L = MultiChunk;
    const size_t total = chunkTotalSize(ChunkKind::Multi);
    if (!out) return total;
    uint8_t* c = stagingBuffer(ChunkKind::Multi);
    writeChunkHeader(ChunkKind::Multi, c);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(c + L::kRecord, &multi, sizeof multi);
        EditorStateImage::writeModeBlock(c + L::kEditorBlock, editor.multi, EditorStateImage::kMultiBlockSize,
                                         editor.multiProgramNumber);
        std::memcpy(c + L::kTrackOffsets, multiTrackOffsets.data(), sizeof multiTrackOffsets);
        std::memcpy(c + L::kOffsetBases, multiOffsetBases.data(), sizeof multiOffsetBases);
    }
    std::memset(c + L::kZeroTail, 0, L::kTotalSize - L::kZeroTail);
    *out = c;
    return total;
}

size_t CV9Host::extractProgramData(uint8_t** out) {
    using L = ProgramChunk;
    const size_t total = chunkTotalSize(ChunkKind::Program);
    if (!out) return total;
    uint8_t* c = stagingBuffer(ChunkKind::Program);
    writeChunkHeader(ChunkKind::Program, c);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Mode, track and the two record pointers are taken under the lock that also covers the
        // copies, so the program, its offsets and its reference belong together.
        const int32_t playingMode = getMode();
        const int track = getCurrentTrack();
        const ProgramRecord* program = GetTrackProgramData(track);
        const TrackRecord* setup = GetTrackSetup(track);
        if (program) std::memcpy(c + L::kProgram, program, sizeof *program);
        // Offset records are looked up only for modes up to program mode. applyProgramData refuses
        // the modes above it.
        if (playingMode <= kHostModeProgram) {
            std::memcpy(c + L::kTrackOffset, &trackOffsetRecord(playingMode, track),
                        sizeof(TrackOffsetRecord));
            std::memcpy(c + L::kOffsetBase, &trackOffsetBase(playingMode, track), sizeof(TrackOffsetBase));
        }
        // The program's bank and index travel along, so that applying the chunk also restores
        // which program the track refers to.
        if (setup) {
            c[L::kTrackIndex] = setup->bytes[TrackRecord::kIndex];
            c[L::kTrackBank] = setup->bytes[TrackRecord::kBank];
        }
    }
    std::memset(c + L::kZeroTail, 0, L::kTotalSize - L::kZeroTail);
    *out = c;
    return total;
}

// ---- Apply: common steps ----------------------------------------------------------------

bool CV9Host::stageChunk(const uint8_t* block, size_t size, ChunkKind kind) {
    if (checkChunk(block, size, kind) != ChunkCheck::Accepted) return false;
    applyScratch.assign(block, block + size);
    return true;
}

// Meaningful only after stageChunk has accepted a block, since it reads the header from the
// scratch copy.
int32_t CV9Host::chunkVersion() const {
    return ChunkHeader::read(applyScratch.data()).version;
}

void CV9Host::killAllPartVoices() {
    std::lock_guard<EngineMutex> lock(engineLock);
    for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
}

void CV9Host::retimeAppliedPartMgs(int part) {
    // The tempo is read once so that all three rates are worked out from the same value.
    const float bpm = programEditTempo();
    updatePitchMgSyncRate(part, false, bpm);
    updateVdfMgSyncRate(part, false, bpm);
    updateVdaMgSyncRate(part, false, bpm);
}

// Run after the edit records and editor state are in place: it fills the playing area from the
// records and takes the audible mask from the editor. The caller must not rely on one lock
// covering it all, because the lock is taken separately for each step.
void CV9Host::bringPlayingPartsUpToDate(bool programStateRules) {
    const int32_t playingMode = getMode();
    // An ordinary program-mode update needs only playing track 0. With programStateRules set,
    // program mode goes through the full load like the other modes.
    if (playingMode == kHostModeProgram && !programStateRules) {
        std::lock_guard<EngineMutex> lock(engineLock);
        playingTracks[0] = programMode.track;
        playingPrograms[0] = programMode.program;
    } else {
        loadModeIntoPlayingArea(playingMode); // combination sends derived there
    }
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Any mode other than combination and multi uses the program mask.
        const uint8_t* audible =
            playingMode == kHostModeCombination ? &editor.combination[EditorState::kCombinationAudibleMask]
            : playingMode == kHostModeMulti     ? &editor.multi[EditorState::kMultiAudibleMask]
                                                : &editor.program[EditorState::kProgramAudibleMask];
        audibleMask.store(uint16_t(*audible | kPreviewPartBit), std::memory_order_relaxed);
    }
    const int parts = playingMode == kHostModeProgram ? 1 : kTrackCount;
    for (int part = 0; part < parts; ++part) retimeAppliedPartMgs(part);
}

void CV9Host::setPendingProgramChangeRequest() {
    // Requests the number that is already current, so the request follows the applied data instead
    // of selecting something else.
    requestProgramChange(getProgramNumber());
}

void CV9Host::pushModeEffectSettings() {
    // In program mode only part 0 has its insert effects pushed, and the master effects are left
    // alone.
    if (getMode() == kHostModeProgram) {
        pushInsertEffectSettings(0);
        return;
    }
    for (int t = 0; t < kTrackCount; ++t) pushInsertEffectSettings(t);
    pushMasterEffectSettings();
}

// The plug-in program follows the current combination: its bank's base plus its index.
void CV9Host::announceCombinationProgram() {
    int32_t index;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const int32_t bank = clampCardBank(editor.combination[EditorState::kCombinationBank]);
        // A bank base of 128 and index 5 would give plug-in program 133. The bank is clamped first
        // because it indexes the table.
        index = CardBankTables::kCombinationBase[bank] + editor.combination[EditorState::kCombinationIndex];
    }
    pluginProgramIndex = index;
    // The owner is called after the lock is released, so its code does not run while this method
    // holds the engine.
    if (owner) owner->setCurrentProgram(index);
    setProgramNumber(getProgramNumber(), 0);
}

// ---- Apply: the five kinds ----------------------------------------------------------------

bool CV9Host::applyAllData(const uint8_t* block, size_t size, int32_t flags) {
    // A refused block returns before anything in the banks or engine has changed.
    if (!stageChunk(block, size, ChunkKind::All)) return false;
    uint8_t* c = applyScratch.data();
    const int32_t version = chunkVersion();

    // All clamping happens in the scratch copy, ahead of the first store, so the banks and edit
    // records receive values already brought into range.
    for (size_t n = 0; n < size_t(AllBlock::kUserBankCount * AllBlock::kEntriesPerBank); ++n) {
        ChunkRecordRules::clampCombination(
            *recordAt<CombinationRecord>(c, AllBlock::kUserCombinations + n * sizeof(CombinationRecord)));
        ChunkRecordRules::clampProgram(
            *recordAt<ProgramRecord>(c, AllBlock::kUserPrograms + n * sizeof(ProgramRecord)));
    }
    for (size_t n = 0; n < size_t(AllBlock::kUserDrumKitCount); ++n)
        ChunkRecordRules::clampDrumKit(
            *recordAt<DrumKitRecord>(c, AllBlock::kUserDrumKits + n * sizeof(DrumKitRecord)));
    ChunkRecordRules::clampCombination(*recordAt<CombinationRecord>(c, AllBlock::kCombination));
    ChunkRecordRules::clampMulti(*recordAt<MultiRecord>(c, AllBlock::kMulti));
    ChunkRecordRules::clampProgramMode(*recordAt<ProgramModeRecord>(c, AllBlock::kProgramMode));
    clampGlobalBytes(c + AllBlock::kGlobal);

    int32_t newMode, newStoredMode;
    // Later versions keep the modes as 32-bit words under a mask: a stored 0xFD with mask 0xFF
    // gives 2. Earlier ones keep each mode in a single byte, at the places where the extract now
    // writes its marker.
    if (version > AllBlock::kLastByteModeVersion) {
        const uint32_t mask = readLe32(c + AllBlock::kModeMask);
        newMode = int32_t(readLe32(c + AllBlock::kMode) ^ mask);
        newStoredMode = int32_t(readLe32(c + AllBlock::kStoredMode) ^ mask);
    } else {
        newMode = c[AllBlock::kMarker];
        newStoredMode = c[AllBlock::kMarkerZero];
    }
    // The stored mode is what the global page stands for: it must be a playing mode.
    if (newStoredMode < 0 || newStoredMode >= kPlayingModeCount) newStoredMode = kHostModeCombination;

    HostBanks& banks = sessionBanks();
    // The two-dimensional bank arrays are contiguous, so they are stored as one run of records
    // from the first element, with the count taken from the size of the whole array.
    storeBankRecords(&banks.userCombinations[0][0],
                     recordAt<CombinationRecord>(c, AllBlock::kUserCombinations),
                     sizeof banks.userCombinations / sizeof(CombinationRecord));
    storeBankRecords(&banks.userPrograms[0][0], recordAt<ProgramRecord>(c, AllBlock::kUserPrograms),
                     sizeof banks.userPrograms / sizeof(ProgramRecord));
    storeBankRecords(&banks.userDrumKits[0], recordAt<DrumKitRecord>(c, AllBlock::kUserDrumKits),
                     sizeof banks.userDrumKits / sizeof(DrumKitRecord));
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Voices are stopped in the same hold of the lock that replaces the records, so none goes
        // on sounding from data that has changed beneath it.
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
        std::memcpy(&combination, c + AllBlock::kCombination, sizeof combination);
        std::memcpy(&multi, c + AllBlock::kMulti, sizeof multi);
        std::memcpy(&programMode, c + AllBlock::kProgramMode, sizeof programMode);
        // Without this flag the chunk's global bytes are ignored and the engine keeps its own.
        if (flags & kRestoreGlobalData)
            for (const ByteRange& r : kRestoredGlobalBytes)
                std::memcpy(global->bytes + r.first, c + AllBlock::kGlobal + r.first, r.last - r.first + 1);
    }

    // A browser in use would first have its play state refreshed; no browser keeps a
    // play state of its own yet (browserTypeSelected answers false).
    CGVTHost::setMode(newStoredMode, 1);
    // This must be the second call, as the last one decides the current mode. The other order
    // would leave the engine in the stored mode.
    CGVTHost::setMode(newMode, 1);

    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Read after both mode changes, so the chunk's editor state is written last. The playing
        // parts are updated next because they take their audible mask from it.
        EditorStateImage::read(c + AllBlock::kEditorState, EditorStateImage::usesLegacyNumbers(version),
                               editor, offsetSets());
    }
    bringPlayingPartsUpToDate(false);
    setPendingProgramChangeRequest();
    // Taken from the engine's global record, not the chunk, so it is right whether or not the
    // global data was restored.
    const int32_t level = global->bytes[GlobalRecord::kOutputLevel];
    setGlobalParameter(kGlobalOutputLevel, level, level, 0, nullptr); // the id reads one of the two
    pushModeEffectSettings();
    changeProgramNumber(getProgramNumber(), 0);
    return true;
}

bool CV9Host::applyProgramState(const uint8_t* block, size_t size) {
    if (!stageChunk(block, size, ChunkKind::ProgramState)) return false;
    uint8_t* c = applyScratch.data();
    ChunkRecordRules::clampCombination(*recordAt<CombinationRecord>(c, ProgramStateChunk::kCombination));
    ChunkRecordRules::clampMulti(*recordAt<MultiRecord>(c, ProgramStateChunk::kMulti));
    ChunkRecordRules::clampProgramMode(*recordAt<ProgramModeRecord>(c, ProgramStateChunk::kProgramMode));
    const bool legacy = EditorStateImage::usesLegacyNumbers(chunkVersion());
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
        std::memcpy(&combination, c + ProgramStateChunk::kCombination, sizeof combination);
        std::memcpy(&multi, c + ProgramStateChunk::kMulti, sizeof multi);
        std::memcpy(&programMode, c + ProgramStateChunk::kProgramMode, sizeof programMode);
        // No mode change comes between here, so records and editor state are replaced in a single
        // hold of the lock, unlike in applyAllData.
        EditorStateImage::read(c + ProgramStateChunk::kEditorState, legacy, editor, offsetSets());
    }
    // Program mode: all nine playing tracks and the program-mode track on the global channel.
    bringPlayingPartsUpToDate(true);
    setPendingProgramChangeRequest();
    pushModeEffectSettings();
    announceCombinationProgram();
    return true;
}

bool CV9Host::applyCombinationData(const uint8_t* block, size_t size) {
    using L = CombinationChunk;
    if (!stageChunk(block, size, ChunkKind::Combination)) return false;
    uint8_t* c = applyScratch.data();
    ChunkRecordRules::clampCombination(*recordAt<CombinationRecord>(c, L::kRecord));
    const bool legacy = EditorStateImage::usesLegacyNumbers(chunkVersion());
    uint8_t* state = c + L::kEditorBlock;
    // The block is clamped in the scratch copy, before the lock is taken and before it is copied
    // into the editor.
    EditorStateImage::clampCombinationBlock(state);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
        std::memcpy(&combination, c + L::kRecord, sizeof combination);
        std::memcpy(editor.combination, state, EditorStateImage::kCombinationBlockSize);
        // The number is kept apart from the block. The legacy flag, derived from the chunk
        // version, tells the reader which form the chunk holds.
        editor.combinationProgramNumber =
            EditorStateImage::readProgramNumber(state, EditorStateImage::kCombinationBlockSize,
                                                EditorState::kCombinationLegacyProgramNumber, legacy);
        std::memcpy(combinationTrackOffsets.data(), c + L::kTrackOffsets, sizeof combinationTrackOffsets);
        // Clamped in place after the copy but within the same hold of the lock, so no other holder
        // sees the raw offsets.
        for (auto& r : combinationTrackOffsets) EditorStateImage::clampTrackOffsets(r);
        std::memcpy(combinationOffsetBases.data(), c + L::kOffsetBases, sizeof combinationOffsetBases);
    }
    // The combination plays only while combination mode is current; otherwise it waits
    // as edit data for the next change to that mode.
    if (getMode() != kHostModeCombination) return true;
    bringPlayingPartsUpToDate(false);
    setPendingProgramChangeRequest();
    pushModeEffectSettings();
    announceCombinationProgram();
    return true;
}

bool CV9Host::applyMultiData(const uint8_t* block, size_t size) {
    using L = MultiChunk;
    if (!stageChunk(block, size, ChunkKind::Multi)) return false;
    uint8_t* c = applyScratch.data();
    ChunkRecordRules::clampMulti(*recordAt<MultiRecord>(c, L::kRecord));
    const bool legacy = EditorStateImage::usesLegacyNumbers(chunkVersion());
    uint8_t* state = c + L::kEditorBlock;
    EditorStateImage::clampMultiBlock(state);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
        std::memcpy(&multi, c + L::kRecord, sizeof multi);
        std::memcpy(editor.multi, state, EditorStateImage::kMultiBlockSize);
        editor.multiProgramNumber = EditorStateImage::readProgramNumber(
            state, EditorStateImage::kMultiBlockSize, EditorState::kMultiLegacyProgramNumber, legacy);
        std::memcpy(multiTrackOffsets.data(), c + L::kTrackOffsets, sizeof multiTrackOffsets);
        for (auto& r : multiTrackOffsets) EditorStateImage::clampTrackOffsets(r);
        std::memcpy(multiOffsetBases.data(), c + L::kOffsetBases, sizeof multiOffsetBases);
    }
    // In another mode the multi has still been accepted, hence true; it stays as edit data and the
    // playing parts are not reloaded.
    if (getMode() != kHostModeMulti) return true;
    bringPlayingPartsUpToDate(false);
    setPendingProgramChangeRequest();
    pushModeEffectSettings();
    // The plug-in program follows the combination, so the multi only sets its program number and
    // does not call announceCombinationProgram.
    setProgramNumber(getProgramNumber(), 0);
    return true;
}

bool CV9Host::applyProgramData(const uint8_t* block, size_t size) {
    using L = ProgramChunk;
    const int32_t playingMode = getMode();
    // The mode is tested first, so in a mode above program mode the block is not even staged.
    if (playingMode > kHostModeProgram || !stageChunk(block, size, ChunkKind::Program)) return false;
    uint8_t* c = applyScratch.data();
    ProgramRecord program;
    std::memcpy(&program, c + L::kProgram, sizeof program);
    ChunkRecordRules::clampProgram(program);
    TrackOffsetRecord offsets;
    std::memcpy(&offsets, c + L::kTrackOffset, sizeof offsets);
    EditorStateImage::clampTrackOffsets(offsets);
    // A zeroed record carries the two reference bytes through clampTrack. Only its bank and index
    // are used afterwards.
    TrackRecord reference{};
    reference.bytes[TrackRecord::kBank] = c[L::kTrackBank];
    reference.bytes[TrackRecord::kIndex] = c[L::kTrackIndex];
    ChunkRecordRules::clampTrack(reference);

    const int track = getCurrentTrack();
    const int part = playingPartOfTrack(track);
    bool insertSwitched = false;
    TrackRecord* setup = GetTrackSetup(track);
    ProgramRecord* edit = GetTrackProgramData(track);
    // Nothing in the engine has changed yet at this point; only the scratch copy has been filled.
    if (!setup || !edit) return false;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        killPartVoices(part);
        const int channel = setup->bytes[TrackRecord::kChannel] & TrackRecord::kChannelMask;
        const int globalChannel = global->bytes[GlobalRecord::kGlobalChannel] & 0x0F;
        // The pending state is kept in just one case: combination mode with the track on the
        // global channel. Program and multi mode clear it for any channel.
        if (playingMode != kHostModeCombination || channel != globalChannel)
            bankLatches[size_t(channel)].pending = 0;
        *edit = program;
        // The edit record and the playing copy are written together, so this method needs no call
        // to bringPlayingPartsUpToDate.
        playingPrograms[size_t(part)] = program;
        // Only bank and index are copied into the two tracks, so settings such as the channel
        // survive.
        for (TrackRecord* t : {setup, &playingTracks[size_t(part)]}) {
            t->bytes[TrackRecord::kBank] = reference.bytes[TrackRecord::kBank];
            t->bytes[TrackRecord::kIndex] = reference.bytes[TrackRecord::kIndex];
        }
        trackOffsetRecord(playingMode, track) = offsets;
        std::memcpy(&trackOffsetBase(playingMode, track), c + L::kOffsetBase, sizeof(TrackOffsetBase));
        // The old switch value has to be read before it is overwritten, as it decides whether
        // listeners are told. A switch already at 1 causes no notification.
        insertSwitched = setup->bytes[TrackRecord::kInsertSwitch] != 1;
        setup->bytes[TrackRecord::kInsertSwitch] = 1;
        playingTracks[size_t(part)].bytes[TrackRecord::kInsertSwitch] = 1;
    }
    // From here on the lock is released, so listeners are not called while this method holds it.
    clearTrackEditorState(track);
    if (insertSwitched)
        notify([track](CV9HostListener* l) { l->trackParameterChanged(track, kTrackInsertSwitch); });
    // Takes the playing part, not the track number; the two are related through
    // playingPartOfTrack.
    pushInsertEffectSettings(part);
    return true;
}

} // namespace zem
