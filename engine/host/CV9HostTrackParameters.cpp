// Track parameters: the dispatcher, the per-mode setters and getters, mute and solo
// with the audible mask, the combination send derivation and the automation setter.
#include "engine/host/CV9Host.h"

#include "engine/host/AutomationParameters.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/ParameterDescriptor.h"

#include <algorithm>

namespace zem {

namespace {

// Where mute, solo and the audible mask of a mode lie in its editor-state block.
struct MuteSoloLayout {
    // First of the per-track mute bytes: track t uses mute + t. The solo bytes are laid out the
    // same way.
    size_t mute;
    size_t solo;
    size_t mask;
    int trackCount;
};

// Indexed by playing mode, so the row order must match the mode values. The solo byte of track 3
// lies at 37 + 3 = 40 in the combination block and at 35 + 3 = 38 in the multi block; program mode
// has a single track.
constexpr MuteSoloLayout kMuteSoloLayouts[kPlayingModeCount] = {
    {29, 37, EditorState::kCombinationAudibleMask, kTrackCount},
    {27, 35, EditorState::kMultiAudibleMask, kTrackCount},
    {4, 5, EditorState::kProgramAudibleMask, 1},
};

// Bit 8 of the 16-bit audible mask, just above the eight track bits, stands for the preview part.
constexpr uint16_t kPreviewPartBit = 0x100;

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) {
    return std::min(std::max(v, lo), hi);
}

bool isValidTrackParameter(int32_t id) {
    return id >= 0 && id < kTrackParameterCount;
}
bool isValidPlayingMode(int32_t m) {
    return m >= 0 && m < kPlayingModeCount;
}

// The mode's audible tracks: the soloed ones when any is soloed, else the unmuted ones.
uint8_t audibleTracks(const uint8_t* block, const MuteSoloLayout& l) {
    // With tracks 2 and 5 soloed the result is 0x24, whatever their mute bytes say. With no solo
    // and only track 1 muted it is 0xFD. All muted and none soloed gives 0.
    uint8_t soloed = 0, unmuted = 0;
    for (int t = 0; t < l.trackCount; ++t) {
        if (block[l.solo + size_t(t)] != 0) soloed |= uint8_t(1 << t);
        if (block[l.mute + size_t(t)] != 1) unmuted |= uint8_t(1 << t);
    }
    return soloed ? soloed : unmuted;
}

bool otherTrackSoloed(const uint8_t* block, const MuteSoloLayout& l, int track) {
    for (int t = 0; t < l.trackCount; ++t)
        if (t != track && block[l.solo + size_t(t)] != 0) return true;
    return false;
}

// Output assignment 1 / 2 -> (send bus 0 / 1); anything else stays an output.
bool outputToSend(uint8_t output, uint8_t& bus) {
    if (output != 1 && output != 2) return false;
    bus = uint8_t(output - 1);
    return true;
}

} // namespace

// ---- Dispatcher -------------------------------------------------------------------

void CV9Host::setTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                int32_t spare) {
    if (track < 0 || track >= kTrackCount || !isValidTrackParameter(id)) return;
    const ParameterDescriptor& d = kParameterDescriptors[id];
    // Bit fields pass unclamped. Every other kind is limited to its descriptor range before
    // routing, so the zone comparison below works on the final value. The alternative value is not
    // limited here.
    if (d.kind != kParameterBitField) value = clampTo(value, d.minimum, d.maximum);
    const int32_t playingMode = getMode();
    const TrackParameterRow& row = kTrackParameterRows[id];
    // Loaded once, so the setter and getter used below belong to the same mode even when a mode
    // change swaps the table during the call.
    const ModeAccessors* table = accessors.load(std::memory_order_acquire);
    auto set = [&](int32_t which, int32_t alt, int32_t v) {
        (this->*(table->trackParameterSetter))(track, which, alt, v, spare);
    };
    auto get = [&](int32_t which) { return (this->*(table->trackParameterGetter))(track, which, 0, 0); };

    switch (row.route) {
    case TrackRoute::Automation: {
        // Sends can be set only in multi mode; elsewhere the call ends without effect or
        // notification.
        if ((id == kTrackSend1 || id == kTrackSend2) && playingMode != kHostModeMulti) return;
        const AutomationEntry& entry = kAutomationEntries[row.automationEntry];
        // The value travels as an automation float, through the owner or straight to setParameter,
        // which turns it back into a parameter value before storing it.
        sendTrackAutomation(automationIndex(track, row.automationEntry), automationFromValue(entry, value));
        return;
    }
    case TrackRoute::Output: {
        // Output and channel come from the alternative value; the value argument is ignored for
        // both.
        const int32_t output = clampTo(alternativeValue, 0, 8);
        set(id, output, output);
        notifyTrackParameter(track, id);
        return;
    }
    case TrackRoute::Channel:
        set(id, alternativeValue, alternativeValue);
        notifyTrackParameter(track, id);
        return;
    case TrackRoute::ZoneTop:
    case TrackRoute::ZoneBottom: {
        // A zone stays ordered: the other end follows first when the new value passes it.
        const bool top = row.route == TrackRoute::ZoneTop;
        // The two ends must have neighbouring ids, the top directly before the bottom.
        const int32_t otherId = top ? id + 1 : id - 1;
        const int32_t other = get(otherId);
        // With top 100 and bottom 40, a new top of 30 first moves the bottom to 30 and then sets
        // the top, so the top does not fall below the bottom in between. A new bottom of 110
        // raises the top to 110 first.
        if (top ? value < other : value > other) {
            set(otherId, 0, value);
            notifyTrackParameter(track, otherId);
        }
        set(id, 0, value);
        notifyTrackParameter(track, id);
        return;
    }
    case TrackRoute::Toggle:
        set(id, alternativeValue, value);
        return;
    case TrackRoute::Direct:
        set(id, alternativeValue, value);
        notifyTrackParameter(track, id);
        return;
    }
}

int32_t CV9Host::getTrackParameter(int32_t track, int32_t id, int32_t spareA, int32_t spareB) {
    if (track < 0 || track >= kTrackCount || !isValidTrackParameter(id)) return 0;
    // Sends read as 0 outside multi mode, matching the refusal to set them there.
    if ((id == kTrackSend1 || id == kTrackSend2) && getMode() != kHostModeMulti) return 0;
    const ModeAccessors* table = accessors.load(std::memory_order_acquire);
    return (this->*(table->trackParameterGetter))(track, id, spareA, spareB);
}

void CV9Host::notifyTrackParameter(int32_t track, int32_t id) const {
    notify([track, id](CV9HostListener* l) { l->trackParameterChanged(track, id); });
}

// ---- Automation -------------------------------------------------------------------

void CV9Host::sendTrackAutomation(int32_t index, float value) {
    // With no owner nothing could pass the change back, so it is applied directly.
    if (global->bytes[GlobalRecord::kAutomation] == 1 && owner)
        setParameterAutomated(index, value);
    else
        setParameter(index, value);
}

void CV9Host::setParameter(int32_t index, float value) {
    // Index 0 is not a track parameter. Index 1 is entry 0 of track 0, and each further track
    // starts kAutomationEntriesPerTrack higher.
    if (index < 1 || index >= kAutomationParameterCount) return;
    const int track = (index - 1) / kAutomationEntriesPerTrack;
    const int entry = (index - 1) % kAutomationEntriesPerTrack;
    const ModeAccessors* table = accessors.load(std::memory_order_acquire);
    // Compares the loaded table instead of asking for the mode again, so this test and the setter
    // below cannot refer to different modes.
    if (entry >= kAutomationSend1Entry && table != &kModeAccessors[kHostModeMulti]) return;
    const AutomationEntry& e = kAutomationEntries[entry];
    (this->*(table->trackParameterSetter))(track, e.trackParameter, 0, automationToValue(e, value), 0);
}

// ---- Per-mode setters and getters -------------------------------------------------

void CV9Host::SetCombiTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                     int32_t) {
    setModeTrackParameter(kHostModeCombination, track, id, alternativeValue, value);
}
void CV9Host::SetMultiTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                     int32_t) {
    setModeTrackParameter(kHostModeMulti, track, id, alternativeValue, value);
}
void CV9Host::SetProgramTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                       int32_t) {
    setModeTrackParameter(kHostModeProgram, track, id, alternativeValue, value);
}
int32_t CV9Host::GetCombiTrackParameter(int32_t track, int32_t id, int32_t, int32_t) {
    return getModeTrackParameter(kHostModeCombination, track, id);
}
int32_t CV9Host::GetMultiTrackParameter(int32_t track, int32_t id, int32_t, int32_t) {
    return getModeTrackParameter(kHostModeMulti, track, id);
}
int32_t CV9Host::GetProgramTrackParameter(int32_t track, int32_t id, int32_t, int32_t) {
    return getModeTrackParameter(kHostModeProgram, track, id);
}

uint8_t* CV9Host::modeEditorBlock(int32_t playingMode) {
    switch (playingMode) {
    case kHostModeCombination:
        return editor.combination;
    case kHostModeMulti:
        return editor.multi;
    default:
        return editor.program;
    }
}

TrackRecord* CV9Host::modeTrackSetup(int32_t playingMode, int track) {
    switch (playingMode) {
    case kHostModeCombination:
        return combinationTrackSetup(track);
    case kHostModeMulti:
        return multiTrackSetup(track);
    default:
        return programModeTrackSetup(track);
    }
}

int CV9Host::modeCurrentTrack(int32_t playingMode) const {
    switch (playingMode) {
    case kHostModeCombination:
        return combinationCurrentTrack();
    case kHostModeMulti:
        return multiCurrentTrack();
    default:
        return programModeCurrentTrack();
    }
}

TrackOffsetRecord& CV9Host::trackOffsetRecord(int32_t playingMode, int track) {
    // A reference has to be returned, so a bad track is clamped to the nearest valid one instead
    // of being refused. Program mode has a single record and ignores the track.
    const size_t t = size_t(std::clamp(track, 0, kTrackCount - 1));
    switch (playingMode) {
    case kHostModeCombination:
        return combinationTrackOffsets[t];
    case kHostModeMulti:
        return multiTrackOffsets[t];
    default:
        return programTrackOffset;
    }
}

void CV9Host::setModeTrackParameter(int32_t playingMode, int32_t track, int32_t id, int32_t alternativeValue,
                                    int32_t value) {
    if (!isValidTrackParameter(id) || !isValidPlayingMode(playingMode)) return;
    const bool programMode = playingMode == kHostModeProgram;
    if (programMode) {
        // Program mode has only track 0, and its mute, solo and sends cannot be set.
        if (track != 0 || id == kTrackMute || id == kTrackSolo || id == kTrackSend1 || id == kTrackSend2)
            return;
    } else if (track < 0 || track >= kTrackCount) {
        return;
    }

    // While an audition runs only some ids reach the edit copy, and the playing copy
    // follows only when the audition leaves the tracks playing.
    const bool mixerId = id == kTrackMute || id == kTrackSolo || id == kTrackInsertSwitch;
    bool apply = true;
    bool copy = true;
    if (programMode) {
        // In program mode any audition limits edits to the insert switch, and even that reaches
        // only the edit record.
        if (auditions.anyAudition()) {
            apply = id == kTrackInsertSwitch;
            copy = false;
        }
    } else if (playingMode == kHostModeCombination && AuditionState::on(auditions.combinationAudition)) {
        apply = mixerId;
        copy = false;
    } else if (auditions.soundAudition()) {
        // On the current track only mute, solo and the insert switch are stored, and the playing
        // copy is left alone. On other tracks every id is stored, and the playing copy follows if
        // the audition lets the tracks play.
        if (track == modeCurrentTrack(playingMode)) {
            apply = mixerId;
            copy = false;
        } else {
            copy = auditions.soundAuditionLetsTracksPlay();
        }
    }
    if (!apply) return;

    TrackNotificationList notes;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Notifications are only gathered under the lock. They go out after it is released and
        // after offsets are reapplied, so listeners find the finished state.
        storeTrackParameter(playingMode, track, id, alternativeValue, value, notes);
        if (copy) {
            // The whole record is copied, which puts the edit outputs and sends back into the
            // playing copy. In combination mode the sends must therefore be derived again
            // afterwards.
            playingTracks[size_t(track)] = *modeTrackSetup(playingMode, track);
            if (playingMode == kHostModeCombination) deriveCombinationTrackSends(track);
        }
    }
    const TrackStore store = kTrackParameterRows[id].store;
    // The new offset is stored, but the program bytes still hold the value combined with the old
    // one, so they are set anew. This happens even when the playing track record was not updated.
    if (store == TrackStore::Offset) {
        if (id == kTrackDryWetOffset)
            reapplyInsertEffectBalance(track);
        else
            reapplyTrackOffset(track, id);
    }
    for (int i = 0; i < notes.count; ++i) notifyTrackParameter(notes.items[i].track, notes.items[i].id);
}

// Member setter of one id, under the engine lock; collects its notifications.
void CV9Host::storeTrackParameter(int32_t playingMode, int track, int32_t id, int32_t alternativeValue,
                                  int32_t value, TrackNotificationList& notes) {
    const TrackParameterRow& row = kTrackParameterRows[id];
    const ParameterDescriptor& d = kParameterDescriptors[id];
    const int32_t source = row.fromAlternative ? alternativeValue : value;
    uint8_t* bytes = modeTrackSetup(playingMode, track)->bytes;
    // Bound for every row, but written only by the cases that store in the track record: for an
    // offset the same row byte indexes the offset record instead.
    uint8_t& b = bytes[row.byte];

    switch (row.store) {
    case TrackStore::Byte:
        // A negative value is stored in two's complement, -12 as 244 for example, and the getter
        // turns it back for signed parameters.
        b = uint8_t(clampTo(source, d.minimum, d.maximum));
        break;
    case TrackStore::Flag:
        b = uint8_t(source > 0);
        break;
    case TrackStore::Channel:
        // Only the channel bits change; the track-off bit in the same byte has to survive.
        b = uint8_t((b & ~TrackRecord::kChannelMask) | clampTo(source, 0, TrackRecord::kChannelMask));
        break;
    case TrackStore::ToggleBit:
        b = uint8_t((b & 0x0F) ^ row.bit);
        break;
    case TrackStore::Offset:
        trackOffsetRecord(playingMode, track).bytes[row.byte] =
            uint8_t(clampTo(source, d.minimum, d.maximum));
        break;
    case TrackStore::Mute:
        // Returns at once because setTrackMute and setTrackSolo add their own notes, which may
        // name other tracks too.
        setTrackMute(playingMode, track, source, notes);
        return;
    case TrackStore::Solo:
        setTrackSolo(playingMode, track, source, notes);
        return;
    case TrackStore::Send:
        b = uint8_t(clampTo(source, d.minimum, d.maximum));
        if (playingMode != kHostModeMulti) return; // combination sends are stored silently
        break;
    }
    if (row.memberNotifies) notes.add(track, id);
}

int32_t CV9Host::getModeTrackParameter(int32_t playingMode, int32_t track, int32_t id) {
    if (!isValidTrackParameter(id) || !isValidPlayingMode(playingMode)) return 0;
    if (playingMode == kHostModeProgram ? track != 0 : (track < 0 || track >= kTrackCount)) return 0;
    const TrackParameterRow& row = kTrackParameterRows[id];
    if (row.store == TrackStore::Send && playingMode != kHostModeMulti) return 0;

    std::lock_guard<EngineMutex> lock(engineLock);
    const uint8_t b = modeTrackSetup(playingMode, track)->bytes[row.byte];
    const uint8_t* block = modeEditorBlock(playingMode);
    const MuteSoloLayout& l = kMuteSoloLayouts[playingMode];
    switch (row.store) {
    case TrackStore::Byte:
    case TrackStore::Send:
        return kParameterDescriptors[id].kind == kParameterSignedByte ? readSigned8(b) : int32_t(b);
    case TrackStore::Flag:
        return b;
    case TrackStore::Channel:
        return b & TrackRecord::kChannelMask;
    case TrackStore::ToggleBit:
        return (b & row.bit) ? 1 : 0;
    case TrackStore::Offset:
        // Offsets are signed: a stored 251 reads as -5.
        return readSigned8(trackOffsetRecord(playingMode, track).bytes[row.byte]);
    case TrackStore::Mute: {
        // The audible view: a soloed track reads unmuted, the others muted.
        if (block[l.solo + size_t(track)] != 0) return 0;
        // With only track 5 soloed, track 5 reads 0 even if its mute byte is set, and track 2
        // reads 1 even if its own is clear. The stored byte shows only when nothing is soloed.
        if (otherTrackSoloed(block, l, track)) return 1;
        return block[l.mute + size_t(track)];
    }
    case TrackStore::Solo:
        return block[l.solo + size_t(track)];
    }
    return 0;
}

// ---- Mute and solo ----------------------------------------------------------------

void CV9Host::setTrackMute(int32_t playingMode, int track, int32_t value, TrackNotificationList& notes) {
    const MuteSoloLayout& l = kMuteSoloLayouts[playingMode];
    uint8_t* block = modeEditorBlock(playingMode);
    const uint8_t v = uint8_t(clampTo(value, 0, 1));
    // With track 5 soloed, unmuting track 2 solos it as well, so both are heard and the mask is
    // 0x24; muting it clears that solo. Its mute byte is not touched and counts again once no solo
    // is left.
    if (otherTrackSoloed(block, l, track)) {
        // While another track is soloed, muting acts on this track's solo instead.
        setTrackSolo(playingMode, track, v != 1 ? 1 : 0, notes);
    } else {
        block[l.mute + size_t(track)] = v;
        if (v == 1) block[l.solo + size_t(track)] = 0; // a muted track is not soloed
        block[l.mask] = audibleTracks(block, l);
    }
    notes.add(track, kTrackMute);
    handOverAudibleMask(playingMode, track, false);
}

void CV9Host::setTrackSolo(int32_t playingMode, int track, int32_t value, TrackNotificationList& notes) {
    const MuteSoloLayout& l = kMuteSoloLayouts[playingMode];
    uint8_t* block = modeEditorBlock(playingMode);
    const uint8_t v = uint8_t(clampTo(value, 0, 1));
    // Every track whose audible view changes is reported under id 4.
    notes.add(track, kTrackMute);
    // Switching a solo on makes the other unsoloed tracks read as muted, so each is reported.
    // Those already soloed keep their reading.
    if (v == 1) {
        for (int t = 0; t < l.trackCount; ++t)
            if (t != track && block[l.solo + size_t(t)] == 0) notes.add(t, kTrackMute);
    } else if (otherTrackSoloed(block, l, track)) {
        notes.add(track, kTrackMute);
    } else {
        // The last solo is going off, so the mute bytes count again and each unmuted track is
        // reported.
        for (int t = 0; t < l.trackCount; ++t)
            if (block[l.mute + size_t(t)] == 0) notes.add(t, kTrackMute);
    }
    block[l.solo + size_t(track)] = v;
    // Derived from the solo byte stored just above, so the two lines cannot change places.
    block[l.mask] = audibleTracks(block, l);
    notes.add(track, kTrackSolo);
    handOverAudibleMask(playingMode, track, true);
}

// Gives the mode's audible tracks to the render cycle, the preview part always audible,
// unless an audition on the preview part owns what is heard.
void CV9Host::handOverAudibleMask(int32_t playingMode, int track, bool soloEdit) {
    const bool programAudition = AuditionState::on(auditions.programAudition);
    if (playingMode == kHostModeCombination && AuditionState::on(auditions.combinationAudition) &&
        !programAudition)
        return;
    if (programAudition) {
        // During a program audition an edit on the current track changes the stored mask but not
        // what is heard. Edits on other tracks pass, except solo edits while the preview plays
        // alone.
        if (track == modeCurrentTrack(playingMode)) return;
        if (soloEdit && AuditionState::on(auditions.programPreviewAlone)) return;
    }
    const uint8_t mask = modeEditorBlock(playingMode)[kMuteSoloLayouts[playingMode].mask];
    // A mode mask of 0x24 is handed over as 0x124.
    audibleMask.store(uint16_t(mask | kPreviewPartBit), std::memory_order_relaxed);
}

// ---- Combination sends ------------------------------------------------------------

void CV9Host::deriveCombinationTrackSends(int track) {
    if (track < 0 || track >= kTrackCount) return;
    // setModeTrackParameter already holds this lock when it calls here, so the mutex has to allow
    // a second lock by the same thread.
    std::lock_guard<EngineMutex> lock(engineLock);
    deriveTrackSends(combination.tracks[track], combination.programs[track], playingTracks[size_t(track)]);
}

void CV9Host::deriveTrackSends(const TrackRecord& source, const ProgramRecord& program,
                               TrackRecord& playing) {
    // Every read goes through this copy, so the result is the same even if source and playing are
    // one record.
    const TrackRecord editCopy = source;
    const uint8_t* edit = editCopy.bytes;
    uint8_t* p = playing.bytes;
    // Starting from the edit values undoes an earlier derivation, and outputs and buses not
    // rewritten below keep them. Both send levels are replaced on every path, so the edit levels
    // do not reach the playing track.
    for (size_t i : {TrackRecord::kOutputA, TrackRecord::kOutputB, TrackRecord::kSend1, TrackRecord::kSend2,
                     TrackRecord::kSend1Bus, TrackRecord::kSend2Bus})
        p[i] = edit[i];

    const bool drums = program.bytes()[ProgramRecord::kOscMode] == 2;
    uint8_t bus = 0;
    if (drums) {
        // Each output drives its own send.
        const size_t outputs[2] = {TrackRecord::kOutputA, TrackRecord::kOutputB};
        const size_t sends[2] = {TrackRecord::kSend1, TrackRecord::kSend2};
        const size_t buses[2] = {TrackRecord::kSend1Bus, TrackRecord::kSend2Bus};
        // Output A = 2 and output B = 5 give output A 0 with send 1 at 99 on bus 1, while output B
        // stays 5 and send 2 is 0.
        for (int s = 0; s < 2; ++s) {
            if (outputToSend(edit[outputs[s]], bus)) {
                p[outputs[s]] = 0;
                p[sends[s]] = 99;
                p[buses[s]] = bus;
            } else {
                p[sends[s]] = 0;
            }
        }
    } else if (outputToSend(edit[TrackRecord::kOutputA], bus)) {
        // Output A alone decides: bus 0 feeds send 1, bus 1 feeds send 2.
        p[TrackRecord::kOutputA] = 0;
        // Output A = 2 means bus 1: send 1 becomes 0 and send 2 becomes 99, with the buses fixed
        // at 0 and 1. Output B stays as copied.
        p[TrackRecord::kSend1] = bus == 0 ? 99 : 0;
        p[TrackRecord::kSend2] = bus == 1 ? 99 : 0;
        p[TrackRecord::kSend1Bus] = 0;
        p[TrackRecord::kSend2Bus] = 1;
    } else {
        p[TrackRecord::kSend1] = 0;
        p[TrackRecord::kSend2] = 0;
    }
}

// ---- Calls into the track offsets and the effect routing ---------------------------

void CV9Host::reapplyTrackOffset(int track, int32_t id) {
    // Each program parameter of the offset is set again from its user value, so the
    // program byte becomes the user value combined with the new offset.
    struct Field {
        int field;
        int32_t parameter;
    };
    static constexpr Field kFields[] = {{0, 127},  {1, 148},  {2, 77},   {3, 102},  {4, 79},
                                        {5, 104},  {6, 82},   {7, 107},  {8, 86},   {9, 111},
                                        {10, 133}, {11, 154}, {12, 88},  {13, 113}, {14, 135},
                                        {15, 156}, {16, 92},  {17, 117}, {18, 139}, {19, 160}};
    // Fields of each offset id 18-24.
    static constexpr int kFirstField[] = {0, 2, 4, 6, 8, 12, 16, 20};
    if (id < 18 || id > 24) return;
    // Id 22 picks 8 and 12, so fields 8 to 11 are reapplied through parameters 86, 111, 133 and
    // 154. The closing 20 in the table gives id 24 its end.
    const int first = kFirstField[id - 18], last = kFirstField[id - 17];
    // The user values are read as one snapshot under the engine lock: a program change
    // on the render thread refreshes the offset base under it.
    uint8_t users[std::size(kFields)] = {};
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const TrackOffsetBase& base = trackOffsetBase(getMode(), track);
        for (int f = first; f < last; ++f) users[f] = base.bytes[kFields[f].field] & 0x7F;
    }
    // Set from the user values and not from the program bytes, which already contain the old
    // offset; starting from those would pile one offset on another. The lock taken for the
    // snapshot is released by now.
    for (int f = first; f < last; ++f) setProgramParameter(track, kFields[f].parameter, 0, users[f], 0);
}

void CV9Host::reapplyInsertEffectBalance(int track) {
    // The wet levels 2-5 are set again from their user values with the new offset.
    uint8_t users[4] = {};
    {
        std::lock_guard<EngineMutex> lock(engineLock); // snapshot, as in reapplyTrackOffset
        const TrackOffsetBase& base = trackOffsetBase(getMode(), track);
        for (int i = 0; i < 4; ++i) users[i] = base.bytes[TrackOffsetBase::kInsertWetLevels + i];
    }
    // Routing ids 2 to 5 take the saved levels 0 to 3 in order.
    for (int32_t id = 2; id <= 5; ++id) setInsertEffectRoutingParameter(track, id, 0, users[id - 2], 0);
}

} // namespace zem
