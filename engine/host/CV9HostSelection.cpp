// Combination selection and the shared loaders that bring bank records into the
// playing copies: card programs with their conversion and kits, whole combinations
// from the collection and the host's own banks, and the sound-selector audition.
#include "engine/host/CV9Host.h"

#include "engine/host/CardBankTables.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/PresetConversions.h"

#include <cstring>

namespace zem {

namespace {

// Turns a bank and index into sounding data. A dispatch on the bank type either assembles a
// combination track by track from a card head and compact programs, or copies a complete record.
// Both paths fill the playing head, tracks and programs first; the intoEdit flag decides whether
// the current combination receives the same data. Selecting builds with the flag set and then
// updates editor state, offsets, effects, listeners and owner, while an audition builds without it
// and so leaves the current combination alone. Shared records are touched under engineLock, taken
// in short scopes because the helpers called in between take it themselves.
constexpr uint8_t kTrackOnMaximum = 15; // channel byte above this: the track is off
constexpr uint8_t kCollectionTrackBank = 21;
constexpr uint8_t kCollectionTrackIndex = 255; // the program travels inside the combination
constexpr uint8_t kInsertPanLeftOn = 129;      // pan switch on, hard left
constexpr uint8_t kInsertPanRightOn = 229;     // pan switch on, hard right
constexpr int kOscModeDrums = 2;
constexpr int kFirstRemappedProgram = 20;
constexpr int kLastRemappedProgram = 99;
constexpr int kLastRepointedProgram = 199;
constexpr char kEmptyTrackName[13] = "------------";

// Later-model program numbers 20-99 as the programs of bank 26 they stand for.
constexpr uint8_t kR4ProgramRemap[80] = {0,  1,  2,  13, 4,  45, 6,  7,  8,  29, 20, 21, 12, 23, 14, 55,
                                         16, 27, 18, 49, 40, 31, 32, 33, 44, 75, 26, 87, 38, 59, 50, 41,
                                         62, 43, 54, 85, 66, 42, 98, 89, 60, 51, 72, 63, 64, 95, 96, 57,
                                         39, 9,  80, 61, 82, 73, 84, 58, 78, 34, 15, 69, 10, 97, 92, 83,
                                         94, 35, 56, 37, 25, 19, 30, 70, 52, 53, 24, 65, 36, 88, 28, 90};

// Combination editor block (combination mode): mute 29-36, solo 37-44, mask 45.
constexpr size_t kCombinationMute = 29;
// One past the last solo byte, so clearing from 29 up to here covers 45 - 29 = 16 bytes, the mutes
// and solos but not the audible mask at 45.
constexpr size_t kCombinationSoloEnd = 45;
constexpr size_t kCombinationAudibleMask = EditorState::kCombinationAudibleMask;

// Channel bytes 0-15 are playable MIDI channels; 16 and above mean off.
bool isOn(const TrackRecord& t) {
    return t.bytes[TrackRecord::kChannel] <= kTrackOnMaximum;
}

// Where a later-model combination's track program lives among the browsable banks:
// the second hundred (100-199) copies bank 1, numbers 20-99 of banks 27-36 copy
// programs of bank 26. Other references stay.
void repointLaterModelProgram(uint8_t& bank, uint8_t& index) {
    // Numbers from 200 up, including the 255 marker, and banks outside the later-model range keep
    // their reference.
    if (bank < kFirstLaterModelBank || bank > kLastLaterModelBank || index > kLastRepointedProgram) return;
    // Number 150 becomes bank 1, number 50. This applies to the first later-model bank as well,
    // unlike the remap below.
    if (index >= 100) {
        bank = 1;
        index = uint8_t(index - 100);
    } else if (bank > kFirstLaterModelBank && index >= kFirstRemappedProgram &&
               index <= kLastRemappedProgram) {
        // Bank 30, number 23 reads table entry 23 - 20 = 3 and becomes bank 26, number 13. The
        // range test above keeps the subscript within 0-79.
        bank = kFirstLaterModelBank;
        index = kR4ProgramRemap[index - kFirstRemappedProgram];
    }
}

} // namespace

// ---- Loading programs and kits into a part ------------------------------------------

bool CV9Host::loadDrumKitIntoPlayingProgram(int part, int32_t bank, int32_t index) {
    // The bank has to be clamped first because it subscripts the kit count table that limits the
    // index.
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kDrumKitCount[bank]);
    const DrumKitRecord* kit = bankDrumKit(bank, index);
    // Leaving here keeps the part's previous kit and kit reference untouched.
    if (!kit) return false;
    const CardBankType type = getCardBankType(bank);
    std::lock_guard<EngineMutex> lock(engineLock);
    ProgramRecord& p = playingPrograms[size_t(part)];
    p.drumKit = *kit;
    // The reference stored is the clamped one, so it names the kit that was really copied.
    p.drumKitBank = uint8_t(bank);
    p.drumKitIndex = uint8_t(index);
    // Every key of a card kit passes the card key conversion, in the playing copy.
    if (type == kCardBankInstrumentCard || type == kCardBankLaterModelCard) convertCardKitPans(p.drumKit);
    return true;
}

// Expands a compact card program into the part's full playing record, then attaches a kit from the
// same bank. A non-drums program gets kit 0. Returns false, with the part unchanged, only when the
// bank has no such program; a kit that fails to load does not alter the result.
bool CV9Host::loadCardProgramIntoPart(int part, int32_t bank, int32_t index, bool playingOnly) {
    const uint8_t* compact = GetBankProgram(bankStore.get(), bank, index);
    if (!compact) return false;
    bool drums = false;
    int kit = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ProgramRecord& p = playingPrograms[size_t(part)];
        // The compact data fills only the first kCompactProgramSize bytes, so the record is zeroed
        // first or the rest would keep parts of the previous program.
        std::memset(&p, 0, sizeof p);
        std::memcpy(p.bytes(), compact, kCompactProgramSize);
        expandPresetProgram(p);
        uint8_t* b = p.bytes();
        drums = b[ProgramRecord::kOscMode] == kOscModeDrums;
        if (drums) {
            // A drums program names its kit in the OSC 1 number byte.
            kit = b[ProgramRecord::kOsc1Number];
            // The kit number has been read by now. Source and number are zeroed so that it is not
            // left behind as a multisound reference.
            b[ProgramRecord::kOsc1Source] = b[ProgramRecord::kOsc1Number] = 0;
            b[ProgramRecord::kOsc2Source] = b[ProgramRecord::kOsc2Number] = 0;
        } else {
            // Bytes 6 and 7 of the insert effect block are overwritten after the expansion, which
            // gives every non-drums card program a hard left and hard right pair.
            b[ProgramRecord::kInsertEffect + 6] = kInsertPanLeftOn;
            b[ProgramRecord::kInsertEffect + 7] = kInsertPanRightOn;
        }
    }
    // The lock scope has ended because the playing-copy kit loader locks engineLock itself. An
    // audition takes that loader, and an edit goes through selectDrumKit instead.
    if (playingOnly)
        loadDrumKitIntoPlayingProgram(part, bank, kit);
    else
        selectDrumKit(part, bank, kit);
    return true;
}

// Replaces the part's playing program from any kind of bank. Card programs need expansion and a
// separate kit, while the other banks hold whole records that are copied in one assignment. A
// false result means nothing was written, so the caller must supply a substitute if the part is to
// change.
bool CV9Host::loadBankProgramIntoPart(int part, int32_t bank, int32_t index, bool playingOnly) {
    bank = clampCardBank(bank);
    switch (getCardBankType(bank)) {
    case kCardBankInstrumentCard:
    case kCardBankLaterModelCard:
        return loadCardProgramIntoPart(part, bank, index, playingOnly);
    case kCardBankCollection: {
        const uint8_t* full = GetBankProgram(bankStore.get(), bank, index);
        if (!full) return false;
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(playingPrograms[size_t(part)].bytes(), full, sizeof(ProgramRecord));
        return true;
    }
    case kCardBankSessionUser:
    case kCardBankLibrary:
    case kCardBankBestCollection: {
        const ProgramRecord* p = hostBankProgram(bank, index);
        if (!p) return false;
        std::lock_guard<EngineMutex> lock(engineLock);
        playingPrograms[size_t(part)] = *p;
        return true;
    }
    default:
        return false;
    }
}

// ---- Building a combination -------------------------------------------------------

// A switched-off card track: the initial program under the empty-track name and the
// default track on outputs 1 / 2. It stays switched off.
void CV9Host::emptyCardCombinationTrack(int track, bool intoEdit) {
    // The program is prepared in a local copy, so the lock is held only for the assignments and
    // the playing and edit copies come out identical.
    ProgramRecord program = initProgramTemplate();
    std::memcpy(program.name, kEmptyTrackName, sizeof program.name);
    std::lock_guard<EngineMutex> lock(engineLock);
    playingPrograms[size_t(track)] = program;
    playingTracks[size_t(track)] = defaultTrackRecord();
    if (intoEdit) {
        combination.programs[track] = program;
        combination.tracks[track] = defaultTrackRecord();
    }
}

// A card combination is only a head: name, master effect and tracks that refer to programs
// elsewhere. The head is copied first, then each track resolves its own program. An unknown
// combination returns before anything is changed.
void CV9Host::buildCardCombination(int32_t bank, int32_t index, bool intoEdit) {
    const uint8_t* head = GetBankCombination(bankStore.get(), bank, index);
    if (!head) return;
    const bool laterModel = getCardBankType(bank) == kCardBankLaterModelCard;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        CombinationRecord& target = combination;
        uint8_t name[13];
        MasterEffectRoutingBlock master;
        std::memcpy(name, head, sizeof name);
        std::memcpy(master.bytes, head + offsetof(CombinationRecord, masterEffect), sizeof master.bytes);
        // Conversion happens once on a local block, and the playing head and the edit combination
        // both take the result.
        convertPresetMasterEffect(master);
        std::memcpy(playingHead.name, name, sizeof name);
        playingHead.masterEffect = master;
        // Tracks are packed 19 bytes apart in the head, so track 2 starts 38 bytes after the
        // first.
        for (int t = 0; t < kTrackCount; ++t)
            std::memcpy(playingTracks[size_t(t)].bytes,
                        head + offsetof(CombinationRecord, tracks) + size_t(t) * 19, sizeof(TrackRecord));
        if (intoEdit) {
            // The head covers only the front of the record. Zeroing the whole target clears the
            // old programs behind it, and the master effect is written last because the head copy
            // brings the unconverted one.
            std::memset(&target, 0, sizeof target);
            std::memcpy(target.bytes(), head, CombinationRecord::kHeadSize);
            target.masterEffect = master;
        }
    }

    for (int t = 0; t < kTrackCount; ++t) {
        TrackRecord track;
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            // Cleared before the snapshot below is taken, so the edit track, the playing track and
            // the snapshot agree.
            playingTracks[size_t(t)].bytes[TrackRecord::kInsertSwitch] = 0;
            if (intoEdit) combination.tracks[t].bytes[TrackRecord::kInsertSwitch] = 0;
            track = playingTracks[size_t(t)];
        }
        if (!isOn(track)) {
            emptyCardCombinationTrack(t, intoEdit);
        } else {
            const uint8_t* b = track.bytes;
            // The program is loaded through the reference as the card stores it; the repointing
            // further down changes only what the track record says afterwards.
            if (!loadBankProgramIntoPart(t, b[TrackRecord::kBank], b[TrackRecord::kIndex], !intoEdit)) {
                // A reference past the bank's records: the track plays the initial program.
                std::lock_guard<EngineMutex> lock(engineLock);
                playingPrograms[size_t(t)] = initProgramTemplate();
            }
            std::lock_guard<EngineMutex> lock(engineLock);
            uint8_t* p = playingTracks[size_t(t)].bytes;
            if (laterModel) repointLaterModelProgram(p[TrackRecord::kBank], p[TrackRecord::kIndex]);
            // Tested on the loaded program, so it has to come after the load. For non-drums tracks
            // output A of 1 forces B to 2, and A of 2 forces B to 3; other values of A leave B as
            // stored.
            if (playingPrograms[size_t(t)].bytes()[ProgramRecord::kOscMode] != kOscModeDrums) {
                if (p[TrackRecord::kOutputA] == 1)
                    p[TrackRecord::kOutputB] = 2;
                else if (p[TrackRecord::kOutputA] == 2)
                    p[TrackRecord::kOutputB] = 3;
            }
            // The edit copy is taken last, so it includes the repointed reference and the paired
            // outputs.
            if (intoEdit) {
                combination.programs[t] = playingPrograms[size_t(t)];
                combination.tracks[t] = playingTracks[size_t(t)];
            }
        }
        // Sends depend on both track and program, so they are derived once both are final, for
        // empty tracks too.
        reloadPlayingPart(t);
        if (intoEdit)
            deriveCombinationTrackSends(t);
        else
            derivePlayingTrackSends(t);
    }
}

// A whole CombinationRecord (collection, user or library bank) into the playing
// copies and, with intoEdit, into the current combination. The collection's tracks
// carry their programs inside, marked as (21, 255).
void CV9Host::buildWholeCombination(const CombinationRecord& source, bool collection, bool intoEdit) {
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(playingHead.name, source.name, sizeof playingHead.name);
        playingHead.masterEffect = source.masterEffect;
        for (int t = 0; t < kTrackCount; ++t) {
            TrackRecord track = source.tracks[t];
            // Only switched-on tracks get the marker; a switched-off track keeps its stored
            // reference.
            if (collection && isOn(track)) {
                track.bytes[TrackRecord::kBank] = kCollectionTrackBank;
                track.bytes[TrackRecord::kIndex] = kCollectionTrackIndex;
            }
            playingTracks[size_t(t)] = track;
            playingPrograms[size_t(t)] = source.programs[t];
        }
        if (intoEdit) {
            combination = source;
            // Assigning the source also brought its unmarked track references, so the tracks are
            // copied again from the playing set.
            for (int t = 0; t < kTrackCount; ++t) combination.tracks[t] = playingTracks[size_t(t)];
        }
    }
    for (int t = 0; t < kTrackCount; ++t) {
        reloadPlayingPart(t);
        // The second argument selects the playing copy as the source of the rates, which is needed
        // in an audition because the edit combination still holds other data.
        retimeTrackMgs(t, !intoEdit);
        if (intoEdit)
            deriveCombinationTrackSends(t);
        else
            derivePlayingTrackSends(t);
    }
}

// Bank and index are used as given; both selections below clamp them before calling. When no
// record is found nothing is built and no error is reported.
void CV9Host::buildCombination(int32_t bank, int32_t index, bool intoEdit) {
    switch (getCardBankType(bank)) {
    case kCardBankInstrumentCard:
    case kCardBankLaterModelCard:
        buildCardCombination(bank, index, intoEdit);
        break;
    case kCardBankCollection: {
        const uint8_t* full = GetBankCombination(bankStore.get(), bank, index);
        // Collection entries are stored as complete combination records, so the bytes can be
        // viewed as one directly.
        if (full) buildWholeCombination(*reinterpret_cast<const CombinationRecord*>(full), true, intoEdit);
        break;
    }
    case kCardBankSessionUser:
    case kCardBankLibrary: {
        const CombinationRecord* c = hostBankCombination(bank, index);
        if (c) buildWholeCombination(*c, false, intoEdit);
        break;
    }
    default:
        break; // the best collection holds no combinations
    }
}

// ---- Combination selection ----------------------------------------------------------

void CV9Host::resetPartsForCombination() {
    // Held across the loop because queueing a tone generator message requires the caller to own
    // the lock.
    std::lock_guard<EngineMutex> lock(engineLock);
    for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
    for (int channel = 0; channel < kMidiChannelCount; ++channel) {
        // Control change 121, reset all controllers: channel 9 is sent as status 0xB9. The
        // messages wait in the ring until the next block.
        queueToneGeneratorMessage(0xB0 | channel, 121, 0);
        clearBankSelectRequest(channel);
    }
}

// Tells listeners only; the voices are cut elsewhere. Bend data 0 and 64 form 64 * 128 + 0 = 8192,
// the centre of the 14-bit range.
void CV9Host::notifyKeysReleased() {
    for (int key = 0; key < 128; ++key) notify([key](CV9HostListener* l) { l->noteOff(key, 0); });
    notify([](CV9HostListener* l) { l->pitchBendChanged(0, 64); });
    notify([](CV9HostListener* l) { l->modulationWheelChanged(1, 0); });
}

// Makes a combination current. Does nothing until the banks are loaded or outside combination
// mode. Voices are cut before the records change, and effects and notifications follow the build
// because they draw on its result.
void CV9Host::selectCombination(int32_t bank, int32_t index) {
    if (!bankStore->allLoaded() || getMode() != kHostModeCombination) return;
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kCombinationCount[bank]);

    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Bits 0-7 come from the editor's mask and bit 8 is always added: a mask of 0x05 gives
        // 0x105.
        audibleMask.store(uint16_t(editor.combination[kCombinationAudibleMask] | 0x100),
                          std::memory_order_relaxed);
    }
    auditions.combinationAudition.store(0, std::memory_order_relaxed);
    resetPartsForCombination(); // controller 121 also clears the wheels of every channel
    notifyKeysReleased();
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memset(editor.combination + kCombinationMute, 0, kCombinationSoloEnd - kCombinationMute);
        // All eight tracks become audible again, in step with the cleared mutes and solos and with
        // the full mask stored below.
        editor.combination[kCombinationAudibleMask] = 0xFF;
        editor.combination[EditorState::kCombinationBank] = uint8_t(bank);
        editor.combination[EditorState::kCombinationIndex] = uint8_t(index);
    }
    audibleMask.store(0x1FF, std::memory_order_relaxed);

    buildCombination(bank, index, true);

    for (int t = 0; t < kTrackCount; ++t) {
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            // Cleared before the base is refreshed, so offsets from the previous combination do
            // not carry over.
            combinationTrackOffsets[size_t(t)] = TrackOffsetRecord{};
        }
        refreshTrackOffsetBase(t);
    }
    for (int t = 0; t < kTrackCount; ++t) pushInsertEffectSettings(t);
    pushMasterEffectSettings();

    ShownName name;
    int32_t number = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // The name is copied out under the lock so that the listeners can be called without
        // holding it.
        name = shownName(combination.name);
        number = editor.combinationProgramNumber;
    }
    notifyCurrentCombinationNameChanged(number, name.text);
    notifyCombinationChanged(bank, index);

    int32_t reference = index;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        editor.combinationProgramNumber = index;
        pluginProgramIndex = index;
        reference = editor.combination[EditorState::kCombinationIndex];
    }
    // The owner may be absent, and it is called only after the lock has been released.
    if (owner) {
        owner->setCurrentProgram(index);
        owner->setCurrentProgram(reference);
    }
}

// Auditions a combination through the playing copies alone. Editor mutes, solos and the stored
// bank and index stay as they are, so the current combination can be restored from its own data.
void CV9Host::selectFromSoundSelector(int32_t bank, int32_t index) {
    // The sound selector lists combinations; outside combination mode there is no
    // edit combination to come back to, so nothing is played.
    if (getMode() != kHostModeCombination) return;
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kCombinationCount[bank]);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
    }
    // Full mask, so the editor's mutes and solos do not silence tracks of the audition.
    audibleMask.store(0x1FF, std::memory_order_relaxed);
    auditions.combinationAudition.store(1, std::memory_order_relaxed);
    // Only one kind of audition is flagged at a time.
    auditions.programAudition.store(0, std::memory_order_relaxed);

    buildCombination(bank, index, false);

    for (int t = 0; t < kTrackCount; ++t) pushInsertEffectSettings(t);
    pushMasterEffectSettings();
}

void CV9Host::derivePlayingTrackSends(int track) {
    if (track < 0 || track >= kTrackCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    // The same playing track is passed as first and third argument, so its sends are updated in
    // place.
    deriveTrackSends(playingTracks[size_t(track)], playingPrograms[size_t(track)],
                     playingTracks[size_t(track)]);
}

} // namespace zem
