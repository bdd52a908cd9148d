// Writing the current combination, a track's program or a track's drum kit into a
// writable bank (session user banks 22-25, library banks 37, 38, 40, 41), the
// current-track change with its audition hand-over, and the refresh of the playing
// state after whole-data changes. Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/CardBankTables.h"
#include "engine/host/TrackParameters.h"

namespace zem {

namespace {

// Added to the program number in requestProgramChange, so a request for program 0 is stored as 256
// and not as 0.
constexpr int32_t kProgramChangeRequestBase = 256;
constexpr uint8_t kCombinationViewProgram = 1; // byte 12 of the type-0 record: program audition

bool isWritableBank(int32_t bank) {
    const CardBankType type = getCardBankType(bank);
    return type == kCardBankSessionUser || type == kCardBankLibrary;
}

// Index within a writable bank, or -1 when the bank holds no such entry there.
int writableIndex(int32_t bank, int32_t index, int32_t count) {
    // Bank and index are both checked here, so a result of 0 or more can be used directly as an
    // array subscript by the three lookups below. A count of 0 rejects every index.
    if (!isWritableBank(bank)) return -1;
    return index >= 0 && index < count ? index : -1;
}

} // namespace

// ---- Writable bank entries ------------------------------------------------------------

CombinationRecord* CV9Host::writableBankCombination(int32_t bank, int32_t index) {
    const int i = writableIndex(bank, index, HostBanks::kEntriesPerBank);
    if (i < 0) return nullptr;
    if (getCardBankType(bank) == kCardBankSessionUser)
        return &banks->userCombinations[bank - kFirstUserBank][i];
    // Library bank numbers have a gap (37, 38, 40, 41), so the slot comes from libraryBankSlot and
    // not from a subtraction as for the user banks.
    return &banks->libraryCombinations[libraryBankSlot(bank)][i];
}

ProgramRecord* CV9Host::writableBankProgram(int32_t bank, int32_t index) {
    const int i = writableIndex(bank, index, HostBanks::kEntriesPerBank);
    if (i < 0) return nullptr;
    if (getCardBankType(bank) == kCardBankSessionUser) return &banks->userPrograms[bank - kFirstUserBank][i];
    return &banks->libraryPrograms[libraryBankSlot(bank)][i];
}

// Bank 22 holds user kits 0-19 and bank 23 kits 20-39; banks 24 and 25 hold none.
DrumKitRecord* CV9Host::writableBankDrumKit(int32_t bank, int32_t index) {
    const int i = writableIndex(bank, index, getBankDrumKitCount(bank));
    if (i < 0) return nullptr;
    // User kits of all session banks share one flat array. Bank 23 with index 5 gives (23 - 22) *
    // 20 + 5 = kit 25.
    if (getCardBankType(bank) == kCardBankSessionUser)
        return &banks->userDrumKits[(bank - kFirstUserBank) * HostBanks::kUserDrumKitsPerBank + i];
    return &banks->libraryDrumKits[libraryBankSlot(bank)][i];
}

// ---- Writes ----------------------------------------------------------------------------

void CV9Host::writeCombinationToBank(int32_t bank, int32_t index) {
    CombinationRecord* target = writableBankCombination(bank, index);
    if (!target && isWritableBank(bank)) return; // an index beyond the bank's entries
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        combinationTrackOffsets.fill(TrackOffsetRecord{});
    }
    // The offsets were cleared above, so their bases are taken again, but only when the
    // combination is what is playing. engineLock is released during this step and taken again for
    // the final store.
    if (getMode() == kHostModeCombination)
        for (int t = 0; t < kTrackCount; ++t) refreshTrackOffsetBase(t);
    std::lock_guard<EngineMutex> lock(engineLock);
    editor.combination[EditorState::kCombinationBank] = uint8_t(clampCardBank(bank));
    editor.combination[EditorState::kCombinationIndex] = uint8_t(index);
    // The whole record is copied last, after every check has passed, so a rejected index leaves
    // the bank entry as it was.
    if (target) *target = combination;
}

void CV9Host::writeTrackProgramToBank(int32_t track, int32_t bank, int32_t index) {
    if (track < 0 || track >= kTrackCount) return;
    ProgramRecord* target = writableBankProgram(bank, index);
    // A null target is an error only inside a writable bank. With other banks the method continues
    // and changes just the track's program reference.
    if (!target && isWritableBank(bank)) return;
    const int32_t playingMode = getMode();
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // The offset record and the track setup are both picked by the mode read above, so the
        // reset and the new reference land in the same mode's data.
        trackOffsetRecord(playingMode, track) = TrackOffsetRecord{};
        TrackRecord* edit = modeTrackSetup(playingMode, track);
        edit->bytes[TrackRecord::kBank] = uint8_t(clampCardBank(bank));
        edit->bytes[TrackRecord::kIndex] = uint8_t(index);
    }
    refreshTrackOffsetBase(track);
    std::lock_guard<EngineMutex> lock(engineLock);
    // The program is looked up after the track has its new reference and offset base, under the
    // lock that also covers the copy. If the track has no program data, the bank entry stays
    // unchanged.
    const ProgramRecord* program = GetTrackProgramData(track);
    if (target && program) *target = *program;
}

void CV9Host::writeDrumKitToBank(int32_t track, int32_t bank, int32_t index) {
    if (track < 0 || track >= kTrackCount) return;
    DrumKitRecord* target = writableBankDrumKit(bank, index);
    // Banks 24 and 25 are writable but hold no kits, so they do not stop here: the program then
    // just refers to that bank and index. An index beyond a bank that does hold kits ends the call
    // with nothing changed.
    if (!target && isWritableBank(bank) && getBankDrumKitCount(bank) > 0) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    ProgramRecord* program = GetTrackProgramData(track);
    if (!program) return;
    program->drumKitBank = uint8_t(clampCardBank(bank));
    program->drumKitIndex = uint8_t(index);
    // Only the kit itself goes into the bank; the bank and index set just above stay with the
    // track's program.
    if (target) *target = program->drumKit;
}

bool CV9Host::isTrackEnabled(int32_t track) {
    const int32_t playingMode = getMode();
    // Modes numbered above kHostModeProgram have no enabled tracks. In Program mode the track
    // number is passed on without a range check, while the other modes accept only existing
    // tracks.
    if (playingMode > kHostModeProgram) return false;
    if (playingMode != kHostModeProgram && (track < 0 || track >= kTrackCount)) return false;
    return isTrackOff(track) == 0;
}

// ---- Current track ------------------------------------------------------------------

bool CV9Host::programAuditionOfBrowser() const {
    switch (getMode()) {
    case kHostModeMulti:
        return getBrowserType() == kBrowserProgram;
    case kHostModeCombination:
        return getBrowserType() == kBrowserCombination &&
               browserStatus[kBrowserCombination].bytes[tagV9BrowserStatus::kView] == kCombinationViewProgram;
    default:
        return false;
    }
}

// Moves the current track in Combination and Multi mode; in other modes, for an invalid track or
// for the track already current, nothing happens and no listener is called. The old track's
// audition ends before the switch, and the new track's begins only after the new number is stored.
void CV9Host::setCurrentTrack(int32_t track) {
    const int32_t playingMode = getMode();
    if (playingMode != kHostModeCombination && playingMode != kHostModeMulti) return;
    if (track < 0 || track >= kTrackCount) return;
    const int old = getCurrentTrack();
    if (track == old) return;

    const bool auditioning = programAuditionOfBrowser();
    if (auditioning) endProgramPreview(old);
    // When the two tracks use different MIDI channels, listeners get a note-off for all 128 keys.
    // This happens while the old track is still the current one.
    if (getTrackParameter(track, kTrackMidiChannel, 0, 0) != getTrackParameter(old, kTrackMidiChannel, 0, 0))
        for (int key = 0; key < 128; ++key) notify([key](CV9HostListener* l) { l->noteOff(key, 0); });

    getProgramParameter(old, 0, 0, 0); // the oscillator mode the pages showed
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        uint8_t& current = playingMode == kHostModeCombination
                               ? editor.combination[EditorState::kCombinationCurrentTrack]
                               : editor.multi[EditorState::kMultiCurrentTrack];
        current = uint8_t(track);
    }
    if (auditioning) {
        int32_t bank = 0;
        int32_t index = 0;
        {
            // Bank and index of the auditioned program are copied out under the lock, so that
            // previewProgram can be called for the new track after the lock is released.
            std::lock_guard<EngineMutex> lock(engineLock);
            bank = playingTracks[kPreviewTrack].bytes[TrackRecord::kBank];
            index = playingTracks[kPreviewTrack].bytes[TrackRecord::kIndex];
        }
        previewProgram(track, bank, index);
        // Passes the current alone setting back in, so the audition on the new track keeps it.
        setProgramPreviewAlone(isProgramPreviewAlone(), 0);
    }
    getProgramParameter(track, 0, 0, 0);
    notify([track](CV9HostListener* l) { l->currentTrackChanged(track); });

    // In Multi mode the program number follows the track: the editor's number and
    // pluginProgramIndex change together under the lock, and the owner is told once it is
    // released.
    if (playingMode == kHostModeMulti) {
        int32_t number = 0;
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            number = multi.tracks[track].bytes[TrackRecord::kIndex];
            editor.multiProgramNumber = number;
            pluginProgramIndex = number;
        }
        if (owner) owner->setCurrentProgram(number);
    }
}

// ---- Play state after whole-data changes ----------------------------------------------

void CV9Host::requestProgramChange(int32_t programNumber) {
    // There is a single pending slot, so a later request replaces one that has not been picked up
    // yet.
    pendingProgramChangeRequest.store(kProgramChangeRequestBase + programNumber, std::memory_order_relaxed);
}

void CV9Host::refreshPlayState() {
    // The browser type and all five audition flags are cleared before the mode is looked at, so no
    // audition counts as active while the playing tracks are refreshed.
    currentBrowserType.store(kBrowserNone, std::memory_order_relaxed);
    for (auto* flag : {&auditions.combinationAudition, &auditions.programAudition, &auditions.drumKitAudition,
                       &auditions.multisoundAudition, &auditions.drumSoundAudition})
        flag->store(0, std::memory_order_relaxed);

    const int32_t playingMode = getMode();
    const int current = getCurrentTrack();
    switch (playingMode) {
    case kHostModeProgram: {
        endProgramPreview(0);
        // The lock starts after endProgramPreview has returned and lasts to the end of the case,
        // so it is free again when listeners are notified at the bottom.
        std::lock_guard<EngineMutex> lock(engineLock);
        playingTracks[0].bytes[TrackRecord::kInsertSwitch] =
            programMode.track.bytes[TrackRecord::kInsertSwitch];
        break;
    }
    case kHostModeMulti: {
        endProgramPreview(current);
        requestProgramChange(getMultiProgramNumber());
        std::lock_guard<EngineMutex> lock(engineLock);
        // Level, pan, insert switch and both sends of every track are copied from the multi into
        // the playing tracks; the other bytes of the playing tracks are left alone here.
        for (int t = 0; t < kTrackCount; ++t)
            for (size_t b : {TrackRecord::kLevel, TrackRecord::kPan, TrackRecord::kInsertSwitch,
                             TrackRecord::kSend1, TrackRecord::kSend2})
                playingTracks[size_t(t)].bytes[b] = multi.tracks[t].bytes[b];
        break;
    }
    // Covers Combination and any remaining mode. The edit buffer of the current track is restored
    // before its preview ends, and the program change is requested last.
    default:
        restoreEditBuffer(current);
        endProgramPreview(current);
        requestProgramChange(getCombinationProgramNumber());
        break;
    }
    notify([](CV9HostListener* l) { l->browserStatusChanged(kBrowserNone); });
}

} // namespace zem
