// Effect routing parameters: the master-effect block of the current combination or
// multi and the insert-effect block of each track's program, edited by id, with
// type changes loading their defaults and every change reaching the effect units.
// Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/EffectParameterTable.h"
#include "engine/host/ParameterDescriptor.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

// Block byte offsets, shared by the master block (29 bytes) and an insert block (25).
constexpr int kTypeByte = 0;   // + slot
// Slot 0 has its two wet bytes at 2 and 3, slot 1 at 4 and 5. These offsets equal the routing ids
// 2-5, and setInsertWetLevel relies on that when it indexes the block by id.
constexpr int kWetByte = 2;    // + 2 x slot; the second wet level follows it
constexpr int kPanByte = 6;    // + slot
constexpr int kSwitchByte = 8; // bits 0-1 FX1 on, 2-3 FX2 on, bit 4 routing
// Slot 0's knobs start at byte 9 and slot 1's at byte 17, so an insert block ends with byte 24.
constexpr int kKnobByte = 9;   // + 8 x slot + parameter
constexpr uint8_t kRoutingBit = 0x10;
constexpr uint8_t kPanSwitchBit = 0x80;

// Unit addressing: slots 0 / 1 are the two effects, 2 the unit's own parameters.
constexpr int kOwnSlot = 2;
constexpr int kOwnType = 0; // + slot
constexpr int kOwnPan = 6;  // + slot
constexpr int kOwnRouting = 8;
constexpr int kSlotWet = 3;
constexpr int kSlotWet2 = 4;
constexpr int kSlotSwitch = 5;
constexpr int kSlotKnob = 20;     // + parameter
constexpr int kSerialRouting = 2; // insert units of non-drum programs

constexpr int kMasterIdCount = 15;
constexpr int kInsertIdCount = 11;

int clampTo(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

uint8_t onBits(int slot) {
    return slot == 0 ? 0x03 : 0x0C;
}

bool slotOn(const uint8_t* block, int slot) {
    return (block[kSwitchByte] & (slot == 0 ? 0x01 : 0x04)) != 0;
}

// A stored type past the table is read as the last type, so looking up knob rows by this value
// stays inside the table.
int typeOf(const uint8_t* block, int slot) {
    return std::min<int>(block[kTypeByte + slot], kEffectTypeCount - 1);
}

// The early-reflection classes count their time knob from 10 above the stored byte,
// so the value shown and stored is raised by 10 on its way to the unit.
constexpr int kEarlyReflectionTimeOffset = 10;
int unitKnobValue(int type, int knob, int stored) {
    // For type 8, knob 0, a stored 5 goes to the unit as 15 while the block keeps 5. A path that
    // sends knobs without this step would leave the unit with a different time than the others do.
    const bool reflectionTime = (type >= 7 && type <= 9 && knob == 0) || (type == 28 && knob == 4);
    return reflectionTime ? stored + kEarlyReflectionTimeOffset : stored;
}

// A routing id's value as the getters answer it: pans as the switch (flag set) or the
// 7-bit pan, the three switch-byte fields, else the id's byte.
int32_t readRoutingValue(const uint8_t* block, int32_t id, int32_t flag) {
    switch (id) {
    case 6:
    case 7:
        return flag ? (block[kPanByte + id - 6] & kPanSwitchBit) != 0 : block[kPanByte + id - 6] & 0x7F;
    case 8:
        return (block[kSwitchByte] >> 4) & 1;
    case 9:
        return block[kSwitchByte] & 1;
    case 10:
        return (block[kSwitchByte] >> 2) & 1;
    default:
        // Insert ids are looked up in the master rows too, which works because ids 0-10 lie at the
        // same offsets in both blocks.
        return block[kParameterDescriptors[kMasterRoutingRow + id].offset];
    }
}

} // namespace

// Combination and multi tracks have offset bases of their own; in other modes all tracks share the
// program's. An out-of-range track is clamped to the nearest one and is no error.
TrackOffsetBase& CV9Host::trackOffsetBase(int32_t playingMode, int track) {
    const size_t t = size_t(std::clamp(track, 0, kTrackCount - 1));
    switch (playingMode) {
    case kHostModeCombination:
        return combinationOffsetBases[t];
    case kHostModeMulti:
        return multiOffsetBases[t];
    default:
        return programOffsetBase;
    }
}

uint8_t* CV9Host::masterEffectBlock() {
    if (mode == kHostModeCombination) return combination.masterEffect.bytes;
    if (mode == kHostModeMulti) return multi.masterEffect.bytes;
    return nullptr;
}

// The pointer leads into the track's edit program, so writing through it changes that program. It
// is null for a track out of range or without program data, and callers index the insert units
// only after that check.
uint8_t* CV9Host::insertEffectBlock(int track) {
    if (track < 0 || track >= kTrackCount) return nullptr;
    ProgramRecord* program = GetTrackProgramData(track);
    return program ? program->bytes() + ProgramRecord::kInsertEffect : nullptr;
}

// Program mode works on part 0 whatever the track; in the other modes track and part numbers are
// equal.
int CV9Host::playingPartOfTrack(int track) const {
    return getMode() == kHostModeProgram ? 0 : track;
}

// Edits go to the edit block, and the playing head holds a copy that is renewed here. Setters call
// this with the engine lock already held and it locks again, so EngineMutex has to be re-entrant
// on one thread.
void CV9Host::copyMasterBlockToPlaying() {
    const uint8_t* block = masterEffectBlock();
    if (!block) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    std::memcpy(playingHead.masterEffect.bytes, block, sizeof playingHead.masterEffect.bytes);
}

void CV9Host::copyInsertBlockToPlaying(int track) {
    const uint8_t* block = insertEffectBlock(track);
    if (!block) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    std::memcpy(playingPrograms[size_t(playingPartOfTrack(track))].bytes() + ProgramRecord::kInsertEffect,
                block, ProgramRecord::kInsertEffectSize);
}

// Setters arrive here holding the engine lock, so the order is engine lock first, effect lock
// second. Taking them the other way round elsewhere could deadlock.
void CV9Host::sendToUnit(CV9fx& unit, int slot, int index, int value) {
    std::lock_guard<EngineMutex> lock(effectLock);
    unit.setParameterValue(slot, index, value, 0);
}

// Writes the block only and sends no knob to the unit. A two-byte knob gets its bytes from two
// neighbouring rows.
void CV9Host::loadEffectTypeDefaults(uint8_t* block, int slot, int type) {
    for (int k = 0; k < kEffectKnobCount; ++k)
        block[kKnobByte + 8 * slot + k] = uint8_t(effectKnobRow(type, k).initial);
}

// The type stored in the block picks the knob's row, and the row's kind decides how the value is
// limited and laid out. A new type must therefore be in the block before its knobs are edited.
void CV9Host::storeEffectKnob(uint8_t* block, int slot, int parameter, int value, CV9fx& unit) {
    if (parameter < 0 || parameter >= kEffectKnobCount || slot < 0 || slot > 1) return;
    const ParameterDescriptor& row = effectKnobRow(typeOf(block, slot), parameter);
    uint8_t* byte = block + kKnobByte + 8 * slot + parameter;
    int stored = 0;
    switch (row.kind) {
    case kParameterSignedByte:
    case kParameterUnsignedByte:
        stored = clampTo(value, row.minimum, row.maximum);
        *byte = uint8_t(stored);
        break;
    // Only bit 0 changes and the other seven survive. The unit gets the whole byte, as in
    // pushEffectBlock: 0x46 set to 1 is stored and sent as 0x47.
    case kParameterWaveBit:
        *byte = uint8_t((*byte & ~1) | (value > 0 ? 1 : 0));
        stored = *byte;
        break;
    case kParameterWord:
        // A word takes this knob's byte and the next, so the last knob cannot start one; in slot 0
        // it would run into slot 1's first knob.
        if (parameter + 1 >= kEffectKnobCount) return;
        stored = clampTo(value, 0, 500);
        // Low byte first, as readLe16 reads it back: 500 is 0x01F4, stored as 0xF4, 0x01.
        byte[0] = uint8_t(stored);
        byte[1] = uint8_t(stored >> 8);
        break;
    default:
        return;
    }
    sendToUnit(unit, slot, kSlotKnob + parameter, unitKnobValue(typeOf(block, slot), parameter, stored));
}

// Answers the stored value, without the early-reflection offset that only the unit sees. A bad
// slot or knob, or a row of another kind, reads as 0.
int32_t CV9Host::readEffectKnob(const uint8_t* block, int slot, int parameter) const {
    if (parameter < 0 || parameter >= kEffectKnobCount || slot < 0 || slot > 1) return 0;
    const ParameterDescriptor& row = effectKnobRow(typeOf(block, slot), parameter);
    const uint8_t* byte = block + kKnobByte + 8 * slot + parameter;
    switch (row.kind) {
    case kParameterSignedByte:
        return readSigned8(*byte);
    case kParameterUnsignedByte:
        return *byte;
    case kParameterWaveBit:
        return *byte & 1;
    case kParameterWord:
        return parameter + 1 < kEffectKnobCount ? readLe16(byte) : 0;
    default:
        return 0;
    }
}

// Pans (ids 6 / 7): with the flag the switch bit, else the pan 1-101; the unit gets
// the whole byte.
void CV9Host::setEffectPan(uint8_t* block, CV9fx& unit, int32_t id, int32_t flag, int32_t value) {
    uint8_t& pan = block[kPanByte + id - 6];
    // Switch and pan are edited apart within one byte. Switch on with pan 30 is 0x9E; clearing the
    // switch leaves 0x1E, while asking for pan 200 is limited to 101 and gives 0xE5.
    if (flag)
        pan = uint8_t((pan & ~kPanSwitchBit) | (value > 0 ? kPanSwitchBit : 0));
    else
        pan = uint8_t((pan & kPanSwitchBit) | clampTo(value, 1, 101));
    sendToUnit(unit, kOwnSlot, kOwnPan + (id - 6), pan);
}

void CV9Host::setEffectOnSwitch(uint8_t* block, CV9fx& unit, int slot, int32_t value) {
    // From 0x13, turning slot 1 on gives 0x1F, and then turning slot 0 off gives 0x1C: the other
    // slot and the routing bit stay as they were.
    block[kSwitchByte] = uint8_t((block[kSwitchByte] & ~onBits(slot)) | (value > 0 ? onBits(slot) : 0));
    sendToUnit(unit, slot, kSlotSwitch, value > 0 ? 1 : 0);
}

// ---- Master block ----------------------------------------------------------------

// Under the engine lock, as the insert blocks (a combination program change on the
// render thread replaces the block); the listeners hear of it after.
void CV9Host::setMasterEffectRoutingParameter(int32_t id, int32_t flag, int32_t value) {
    bool announce;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        announce = applyMasterEffectRoutingParameter(id, flag, value);
    }
    if (announce) notify([id](CV9HostListener* l) { l->masterEffectRoutingParameterChanged(id); });
}

// Answers whether listeners should hear of the edit: false without a master block, for an unknown
// id, and for a wet level of a slot that is not selected. The caller holds the engine lock.
bool CV9Host::applyMasterEffectRoutingParameter(int32_t id, int32_t flag, int32_t value) {
    uint8_t* block = masterEffectBlock();
    if (!block || id < 0 || id >= kMasterIdCount) return false;
    CV9fx& unit = *masterUnit;
    const ParameterDescriptor& row = kParameterDescriptors[kMasterRoutingRow + id];
    bool announce = true;
    switch (id) {
    case 0:
    case 1: {
        const int slot = id;
        const int type = clampTo(value, 0, kEffectTypeCount - 1);
        block[kTypeByte + slot] = uint8_t(type);
        sendToUnit(unit, kOwnSlot, kOwnType + slot, type);
        loadEffectTypeDefaults(block, slot, type);
        sendToUnit(unit, slot, kSlotSwitch, slotOn(block, slot) ? 1 : 0);
        const EffectDefaultLevels levels = effectDefaultLevels(type);
        const uint8_t wet = std::min<uint8_t>(levels.wet, 100);
        block[kWetByte + 2 * slot] = wet;
        // The second wet level reaches the unit too, so that what plays is what the
        // block shows from the type change on.
        const uint8_t wet2 = secondWetFollowsFirst(type) ? wet : std::min<uint8_t>(levels.wet2, 100);
        block[kWetByte + 2 * slot + 1] = wet2;
        sendToUnit(unit, slot, kSlotWet2, wet2);
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        const int slot = (id - 2) / 2;
        const bool first = (id % 2) == 0;
        const int v = clampTo(value, 0, 100);
        block[row.offset] = uint8_t(v);
        sendToUnit(unit, slot, first ? kSlotWet : kSlotWet2, v);
        // For these types an edit of the first level also overwrites the second, in the block and
        // in the unit, so the two come out equal.
        if (first && secondWetFollowsFirst(typeOf(block, slot))) {
            block[row.offset + 1] = uint8_t(v);
            sendToUnit(unit, slot, kSlotWet2, v);
        }
        announce = getMasterEffectSelect() == slot;
        break;
    }
    case 6:
    case 7:
        setEffectPan(block, unit, id, flag, value);
        break;
    case 8:
        block[kSwitchByte] = uint8_t((block[kSwitchByte] & ~kRoutingBit) | (clampTo(value, 0, 1) << 4));
        // pushMasterEffectSettings reads the playing head, not the edit block, so the copy has to
        // come first; otherwise the unit would get the old routing bit.
        copyMasterBlockToPlaying();
        pushMasterEffectSettings();
        break;
    case 9:
    case 10:
        setEffectOnSwitch(block, unit, id - 9, value);
        break;
    default: // 11-14: output buses and return levels, read by the render cycle
        block[row.offset] = uint8_t(clampTo(value, row.minimum, row.maximum));
        break;
    }
    // Without this the playing head would keep the old bytes, and the next whole-block push would
    // put the old values back into the unit.
    copyMasterBlockToPlaying();
    return announce;
}

int32_t CV9Host::getMasterEffectRoutingParameter(int32_t id, int32_t flag) {
    const uint8_t* block = masterEffectBlock();
    if (!block || id < 0 || id >= kMasterIdCount) return 0;
    return readRoutingValue(block, id, flag);
}

void CV9Host::setMasterEffectKnobValue(int32_t slot, int32_t parameter, int32_t, int32_t value) {
    uint8_t* block = masterEffectBlock();
    if (!block || slot < 0 || slot > 1 || parameter < 0 || parameter >= kEffectKnobCount) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        storeEffectKnob(block, slot, parameter, value, *masterUnit);
        copyMasterBlockToPlaying();
    }
    notify([slot, parameter](CV9HostListener* l) { l->masterEffectParameterChanged(slot, parameter); });
}

int32_t CV9Host::getMasterEffectKnobValue(int32_t slot, int32_t parameter) {
    const uint8_t* block = masterEffectBlock();
    return block ? readEffectKnob(block, slot, parameter) : 0;
}

// ---- Insert blocks -----------------------------------------------------------------

// Wet level id 2-5 of a track through its dry/wet offset: the user value goes to the
// offset base, the block holds the clamped sum.
void CV9Host::setInsertWetLevel(int track, int id, int value, bool sendFirst) {
    uint8_t* block = insertEffectBlock(track);
    if (!block) return;
    const int slot = (id - 2) / 2;
    const bool first = (id % 2) == 0;
    const int offset = getTrackParameter(track, 25, 0, 0);
    TrackOffsetBase& base = trackOffsetBase(getMode(), track);
    CV9fx& unit = *insertUnits[size_t(playingPartOfTrack(track))];

    // With an offset of 20, a value of 90 stays 90 in the offset base, while the block and the
    // unit get 100, not 110. The level asked for is thus not lost to the clamp.
    const int user = clampTo(value, 0, 100);
    const int stored = clampTo(user + offset, 0, 100);
    base.bytes[TrackOffsetBase::kInsertWetLevels + id - 2] = uint8_t(user);
    block[id] = uint8_t(stored);
    // During a type change sendFirst is false: the first level is stored but not sent. A second
    // level is sent whatever sendFirst says.
    if (sendFirst || !first) sendToUnit(unit, slot, first ? kSlotWet : kSlotWet2, stored);
    const int type = typeOf(block, slot);
    if (first && (secondWetFollowsFirst(type) || type == 34)) {
        base.bytes[TrackOffsetBase::kInsertWetLevels + id - 1] = uint8_t(user);
        block[id + 1] = uint8_t(stored);
        sendToUnit(unit, slot, kSlotWet2, stored);
    }
}

// The edit block changes under the engine lock (a program change or controller 91
// on the render thread writes it too); the listeners hear of it after.
void CV9Host::setInsertEffectRoutingParameter(int32_t track, int32_t id, int32_t flag, int32_t value,
                                              int32_t) {
    bool announce;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        announce = applyInsertEffectRoutingParameter(track, id, flag, value);
    }
    if (announce)
        notify([track, id](CV9HostListener* l) { l->insertEffectRoutingParameterChanged(track, id); });
}

// Works under the caller's engine lock, like its master counterpart, but sends to the insert unit
// of the part that plays the track.
bool CV9Host::applyInsertEffectRoutingParameter(int32_t track, int32_t id, int32_t flag, int32_t value) {
    uint8_t* block = insertEffectBlock(track);
    if (!block || id < 0 || id >= kInsertIdCount) return false;
    CV9fx& unit = *insertUnits[size_t(playingPartOfTrack(track))];
    switch (id) {
    case 0:
    case 1: {
        const int slot = id;
        const int type = clampTo(value, 0, kEffectTypeCount - 1);
        block[kTypeByte + slot] = uint8_t(type);
        sendToUnit(unit, kOwnSlot, kOwnType + slot, type);
        loadEffectTypeDefaults(block, slot, type);
        sendToUnit(unit, slot, kSlotSwitch, slotOn(block, slot) ? 1 : 0);
        const EffectDefaultLevels levels = effectDefaultLevels(type);
        setInsertWetLevel(track, 2 + 2 * slot, levels.wet, false);
        // From type 26 on, the second level has a default of its own, which replaces what the call
        // above left there. A default of 50 with an offset of 10 puts 50 in the base and 60 in the
        // block.
        if (type >= 26) {
            const int user = std::min<int>(levels.wet2, 100);
            trackOffsetBase(getMode(), track).bytes[TrackOffsetBase::kInsertWetLevels + 2 * slot + 1] =
                uint8_t(user);
            const int stored = clampTo(user + getTrackParameter(track, 25, 0, 0), 0, 100);
            block[kWetByte + 2 * slot + 1] = uint8_t(stored);
            sendToUnit(unit, slot, kSlotWet2, stored); // what plays is what the block shows
        }
        copyInsertBlockToPlaying(track);
        return true;
    }
    case 2:
    case 3:
    case 4:
    case 5:
        setInsertWetLevel(track, id, value, true);
        copyInsertBlockToPlaying(track);
        return getInsertEffectSelect(track) == (id - 2) / 2;
    case 6:
    case 7:
        setEffectPan(block, unit, id, flag, value);
        break;
    case 8:
        block[kSwitchByte] = uint8_t((block[kSwitchByte] & ~kRoutingBit) | (clampTo(value, 0, 1) << 4));
        copyInsertBlockToPlaying(track);
        // The push settles the routing by the playing program's kind: a drum program sends the bit
        // just stored, the others the serial value. It reads the playing copy, hence the copy
        // before it.
        pushInsertEffectSettings(playingPartOfTrack(track));
        break;
    default:
        setEffectOnSwitch(block, unit, id - 9, value);
        break; // 9, 10
    }
    copyInsertBlockToPlaying(track);
    return true;
}

int32_t CV9Host::getInsertEffectRoutingParameter(int32_t track, int32_t id, int32_t raw) {
    if (mode == kHostModeGlobal || id < 0 || id >= kInsertIdCount) return 0;
    // The block and the offset base change under the engine lock on the render thread
    // too (program changes, controller 91): read them under it.
    std::lock_guard<EngineMutex> lock(engineLock);
    const uint8_t* block = insertEffectBlock(track);
    if (!block) return 0;
    // The raw argument does two jobs: for wet levels it picks the block's sum instead of the user
    // value, and for pans it is the flag that selects the switch bit.
    if (id >= 2 && id <= 5 && !raw)
        return trackOffsetBase(getMode(), track).bytes[TrackOffsetBase::kInsertWetLevels + id - 2];
    return readRoutingValue(block, id, raw);
}

void CV9Host::setInsertEffectKnobValue(int32_t track, int32_t slot, int32_t parameter, int32_t,
                                       int32_t value) {
    uint8_t* block = insertEffectBlock(track);
    if (!block || slot < 0 || slot > 1 || parameter < 0 || parameter >= kEffectKnobCount) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        storeEffectKnob(block, slot, parameter, value, *insertUnits[size_t(playingPartOfTrack(track))]);
        copyInsertBlockToPlaying(track);
    }
    notify([track, slot, parameter](CV9HostListener* l) {
        l->insertEffectParameterChanged(track, slot, parameter);
    });
}

int32_t CV9Host::getInsertEffectKnobValue(int32_t track, int32_t slot, int32_t parameter) {
    const uint8_t* block = insertEffectBlock(track);
    return block ? readEffectKnob(block, slot, parameter) : 0;
}

// ---- Pushing whole blocks ----------------------------------------------------------

void CV9Host::pushEffectBlock(CV9fx& unit, const uint8_t* block, bool drumsRouting) {
    const int routing = drumsRouting ? (block[kSwitchByte] >> 4) & 1 : kSerialRouting;
    // Held over the whole block, so another holder of the effect lock does not meet a half-loaded
    // effect.
    std::lock_guard<EngineMutex> lock(effectLock);
    unit.setParameterValue(kOwnSlot, kOwnRouting, routing, 0);
    unit.setParameterValue(kOwnSlot, kOwnType, block[kTypeByte], 0);
    unit.setParameterValue(kOwnSlot, kOwnType + 1, block[kTypeByte + 1], 0);
    unit.setParameterValue(kOwnSlot, kOwnPan, block[kPanByte], 0);
    unit.setParameterValue(kOwnSlot, kOwnPan + 1, block[kPanByte + 1], 0);
    for (int k = 0; k < kEffectKnobCount; ++k) {
        for (int slot = 0; slot < 2; ++slot) {
            const uint8_t byte = block[kKnobByte + 8 * slot + k];
            const int type = typeOf(block, slot);
            // A signed knob byte is widened with its sign: 0xF6 has to reach the unit as -10, not
            // 246.
            const bool isSigned = effectKnobRow(type, k).kind == kParameterSignedByte;
            unit.setParameterValue(slot, kSlotKnob + k,
                                   unitKnobValue(type, k, isSigned ? readSigned8(byte) : byte), 0);
        }
    }
    for (int slot = 0; slot < 2; ++slot)
        unit.setParameterValue(slot, kSlotSwitch, slotOn(block, slot) ? 1 : 0, 0);
    for (int slot = 0; slot < 2; ++slot) {
        unit.setParameterValue(slot, kSlotWet, block[kWetByte + 2 * slot], 0);
        unit.setParameterValue(slot, kSlotWet2, block[kWetByte + 2 * slot + 1], 0);
    }
    // The knob loop above sent two-byte knobs as separate bytes, so a 500 arrived as 244. The
    // types with such knobs get the full words here, and this pass has to stay after that loop, or
    // the low byte would overwrite the word.
    for (int slot = 0; slot < 2; ++slot) {
        const int type = typeOf(block, slot);
        const uint8_t* knobs = block + kKnobByte + 8 * slot;
        if ((type >= 26 && type <= 28) || (type >= 30 && type <= 33)) {
            unit.setParameterValue(slot, kSlotKnob, readLe16(knobs), 0);
        } else if (type == 10 || type == 11 || type == 29) {
            unit.setParameterValue(slot, kSlotKnob, readLe16(knobs), 0);
            unit.setParameterValue(slot, kSlotKnob + 4, readLe16(knobs + 4), 0);
        }
    }
}

void CV9Host::pushMasterEffectSettings() {
    uint8_t block[sizeof(MasterEffectRoutingBlock)];
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        std::memcpy(block, playingHead.masterEffect.bytes, sizeof block);
    }
    pushEffectBlock(*masterUnit, block, true);
}

void CV9Host::pushInsertEffectSettings(int32_t part) {
    if (part < 0 || part >= kPlayingTrackCount) return;
    uint8_t block[ProgramRecord::kInsertEffectSize];
    bool drums;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const ProgramRecord& program = playingPrograms[size_t(part)];
        std::memcpy(block, program.bytes() + ProgramRecord::kInsertEffect, sizeof block);
        // Read under the same lock as the block, so both belong to one program. Mode 2 marks a
        // drum program, whose own routing bit is sent.
        drums = program.bytes()[ProgramRecord::kOscMode] == 2;
    }
    pushEffectBlock(*insertUnits[size_t(part)], block, drums);
}

} // namespace zem
