// Editor state accessors: what the pages come back to per mode and track (drum key,
// key chase, VDF/VDA and EG selections, effect selections) and the current
// combination's name. Main thread, except the drum-key setter (also key chase on
// the render thread).
#include "engine/host/CV9Host.h"

#include "engine/host/ShownName.h"

#include <algorithm>

namespace zem {

namespace {

// First byte of a per-track field in the combination block; the multi block has the
// same layout two bytes lower; the program block keeps one byte per field.
struct FieldPlace {
    size_t combination;
    // kNone here makes editorByte return null in program mode.
    size_t program; // SIZE_MAX: program mode has none
};

constexpr size_t kNone = SIZE_MAX;
// editorByte indexes this table with the numeric value of EditorField, so the rows must stay in
// the order of the enumerators. In the combination column the number is the byte of track 0, and
// the track index is added to it.
constexpr FieldPlace kFieldPlaces[] = {
    {4, 1},     // drum key
    {12, 2},    // key chase
    {21, 3},    // insert-effect select
    {63, 8},    // VDF select and OSC EG points
    {71, 9},    // VDF EG select and VDF EG points
    {79, 10},   // VDA select and VDA EG points
    {55, kNone} // cleared when a program is loaded
};
// Example: the drum key of track 3 is byte 4 + 3 = 7 of the combination block and byte 4 - 2 + 3 =
// 5 of the multi block.
constexpr size_t kMultiShift = 2;
// A single byte for the whole combination, directly before the insert-effect bytes that start at
// 21; in the multi block it is byte 18.
constexpr size_t kMasterSelect = 20;

// The VDF, VDF EG and VDA bytes each pack three values: the select in bit 0, the first EG point in
// bits 4-5 and the second in bits 6-7.
constexpr int kFirstPointShift = 4;
constexpr int kSecondPointShift = 6;

} // namespace

// Resolves a field to its byte in the block of the current mode, so the pointer should be used at
// once and not kept across a mode change. An out-of-range track is clamped to the nearest valid
// one; program mode ignores the track. Null means the mode has no such field, and callers must
// check for it. It takes no lock itself.
uint8_t* CV9Host::editorByte(EditorField field, int32_t track) {
    const FieldPlace& place = kFieldPlaces[size_t(field)];
    const size_t t = size_t(std::clamp(track, 0, kTrackCount - 1));
    switch (getMode()) {
    case kHostModeCombination:
        return &editor.combination[place.combination + t];
    case kHostModeMulti:
        return &editor.multi[place.combination - kMultiShift + t];
    case kHostModeProgram:
        return place.program == kNone ? nullptr : &editor.program[place.program];
    default:
        return nullptr;
    }
}

void CV9Host::setSelectedDrumKey(int32_t track, int32_t key) {
    if (uint8_t* b = editorByte(EditorField::DrumKey, track)) {
        std::lock_guard<EngineMutex> lock(engineLock);
        *b = uint8_t(std::clamp(key, 0, 127));
    }
    // Sent after the lock's scope has ended, so listeners do not run under the engine lock.
    notifySelectedDrumKeyChanged(track);
}

void CV9Host::notifySelectedDrumKeyChanged(int32_t track) {
    // The drum key goes out through the general program-parameter callback, with the fixed number
    // 8 in place of the key; a listener reads the key back with getSelectedDrumKey.
    notify([track](CV9HostListener* l) { l->programParameterChanged(track, 8); });
}

int32_t CV9Host::getSelectedDrumKey(int32_t track) {
    const uint8_t* b = editorByte(EditorField::DrumKey, track);
    // A stored byte above 127 reads as 127; a mode without the field reads as 0, the same as key
    // 0.
    return b ? std::min<uint8_t>(*b, 127) : 0;
}

// Replaces bit 0 only, because bits 4-7 of the same byte hold EG points: 0xB0 with value 5 becomes
// 0xB1. Zero and negative values clear the bit.
void CV9Host::setSelectBit(EditorField field, int32_t track, int32_t value) {
    if (uint8_t* b = editorByte(field, track)) *b = uint8_t((*b & ~1) | (value > 0 ? 1 : 0));
}

void CV9Host::setVdfSelect(int32_t track, int32_t value) {
    setSelectBit(EditorField::VdfSelect, track, value);
    // Listeners get 0 or 1, the form the getter returns, not the raw argument.
    notifyVdfSelectChanged(track, value > 0);
}
void CV9Host::setVdfEgSelect(int32_t track, int32_t value) {
    setSelectBit(EditorField::VdfEgSelect, track, value);
    notifyVdfEgSelectChanged(track, value > 0);
}
void CV9Host::setVdaSelect(int32_t track, int32_t value) {
    setSelectBit(EditorField::VdaSelect, track, value);
    notifyVdaSelectChanged(track, value > 0);
}
void CV9Host::notifyVdfSelectChanged(int32_t track, int32_t value) {
    notify([=](CV9HostListener* l) { l->vdfSelectChanged(track, value); });
}
void CV9Host::notifyVdfEgSelectChanged(int32_t track, int32_t value) {
    notify([=](CV9HostListener* l) { l->vdfEgSelectChanged(track, value); });
}
void CV9Host::notifyVdaSelectChanged(int32_t track, int32_t value) {
    notify([=](CV9HostListener* l) { l->vdaSelectChanged(track, value); });
}
int32_t CV9Host::getVdfSelect(int32_t track) {
    const uint8_t* b = editorByte(EditorField::VdfSelect, track);
    return b ? *b & 1 : 0;
}
int32_t CV9Host::getVdfEgSelect(int32_t track) {
    const uint8_t* b = editorByte(EditorField::VdfEgSelect, track);
    return b ? *b & 1 : 0;
}
int32_t CV9Host::getVdaSelect(int32_t track) {
    const uint8_t* b = editorByte(EditorField::VdaSelect, track);
    return b ? *b & 1 : 0;
}

void CV9Host::setKeyChase(int32_t track, int32_t value) {
    // Unlike the select fields, key chase owns its whole byte, so it is overwritten with 0 or 1.
    // The write is locked because the render thread reaches key chase too.
    if (uint8_t* b = editorByte(EditorField::KeyChase, track)) {
        std::lock_guard<EngineMutex> lock(engineLock);
        *b = value > 0;
    }
    notifyKeyChaseChanged(track, value > 0);
}
void CV9Host::notifyKeyChaseChanged(int32_t track, int32_t value) {
    notify([=](CV9HostListener* l) { l->keyChaseChanged(track, value); });
}
int32_t CV9Host::getKeyChase(int32_t track) {
    const uint8_t* b = editorByte(EditorField::KeyChase, track);
    return b ? *b != 0 : 0;
}

// Program mode has no byte for this: nothing is stored and the getter returns 0, yet listeners are
// still told the requested state.
void CV9Host::setMasterEffectSelect(int32_t value) {
    const int32_t m = getMode();
    if (m == kHostModeCombination) editor.combination[kMasterSelect] = value > 0;
    if (m == kHostModeMulti) editor.multi[kMasterSelect - kMultiShift] = value > 0;
    notifyMasterEffectSelectChanged(value > 0);
}
void CV9Host::setInsertEffectSelect(int32_t track, int32_t value) {
    if (uint8_t* b = editorByte(EditorField::InsertSelect, track)) *b = value > 0;
    // The track is not passed on; listeners learn only the new state.
    notifyInsertEffectSelectChanged(value > 0);
}
void CV9Host::notifyMasterEffectSelectChanged(int32_t value) {
    notify([=](CV9HostListener* l) { l->masterEffectSelectChanged(value); });
}
void CV9Host::notifyInsertEffectSelectChanged(int32_t value) {
    notify([=](CV9HostListener* l) { l->insertEffectSelectChanged(value); });
}
int32_t CV9Host::getMasterEffectSelect() {
    const int32_t m = getMode();
    if (m == kHostModeCombination) return editor.combination[kMasterSelect] != 0;
    if (m == kHostModeMulti) return editor.multi[kMasterSelect - kMultiShift] != 0;
    return 0;
}
int32_t CV9Host::getInsertEffectSelect(int32_t track) {
    const uint8_t* b = editorByte(EditorField::InsertSelect, track);
    return b ? *b != 0 : 0;
}

// Clears the two bits at shift, then inserts the point, leaving the select bit and the other point
// alone. Clamping to 0-3 keeps a larger point from spilling into neighbouring bits. Example: 0xC1
// with shift 4 and point 2 becomes 0xE1. No listener is notified.
void CV9Host::setEgPoint(EditorField field, int32_t track, int shift, int32_t point) {
    if (uint8_t* b = editorByte(field, track))
        *b = uint8_t((*b & ~(3 << shift)) | (std::clamp(point, 0, 3) << shift));
}
int32_t CV9Host::getEgPoint(EditorField field, int32_t track, int shift) {
    const uint8_t* b = editorByte(field, track);
    // From 0xE1, shift 4 gives 14 & 3 = 2 and shift 6 gives 3.
    return b ? (*b >> shift) & 3 : 0;
}

// The oscillator EG points have no byte of their own; they share the one that holds the VDF
// select.
void CV9Host::setOsc1EgPoint(int32_t t, int32_t p) {
    setEgPoint(EditorField::VdfSelect, t, kFirstPointShift, p);
}
void CV9Host::setOsc2EgPoint(int32_t t, int32_t p) {
    setEgPoint(EditorField::VdfSelect, t, kSecondPointShift, p);
}
// The VDF points sit beside the VDF EG select, not the VDF select.
void CV9Host::setVdf1EgPoint(int32_t t, int32_t p) {
    setEgPoint(EditorField::VdfEgSelect, t, kFirstPointShift, p);
}
void CV9Host::setVdf2EgPoint(int32_t t, int32_t p) {
    setEgPoint(EditorField::VdfEgSelect, t, kSecondPointShift, p);
}
void CV9Host::setVda1EgPoint(int32_t t, int32_t p) {
    setEgPoint(EditorField::VdaSelect, t, kFirstPointShift, p);
}
void CV9Host::setVda2EgPoint(int32_t t, int32_t p) {
    setEgPoint(EditorField::VdaSelect, t, kSecondPointShift, p);
}
int32_t CV9Host::getOsc1EgPoint(int32_t t) {
    return getEgPoint(EditorField::VdfSelect, t, kFirstPointShift);
}
int32_t CV9Host::getOsc2EgPoint(int32_t t) {
    return getEgPoint(EditorField::VdfSelect, t, kSecondPointShift);
}
int32_t CV9Host::getVdf1EgPoint(int32_t t) {
    return getEgPoint(EditorField::VdfEgSelect, t, kFirstPointShift);
}
int32_t CV9Host::getVdf2EgPoint(int32_t t) {
    return getEgPoint(EditorField::VdfEgSelect, t, kSecondPointShift);
}
int32_t CV9Host::getVda1EgPoint(int32_t t) {
    return getEgPoint(EditorField::VdaSelect, t, kFirstPointShift);
}
int32_t CV9Host::getVda2EgPoint(int32_t t) {
    return getEgPoint(EditorField::VdaSelect, t, kSecondPointShift);
}

// Renames the combination edit data whatever the current mode is, and notifies after storing so
// that a listener reading the name back gets the new one.
void CV9Host::setCombinationName(const char* text) {
    storeNameField(combination.name, text);
    notifyCombinationRenamed();
}
void CV9Host::notifyCombinationRenamed() {
    notify([](CV9HostListener* l) { l->combinationRenamed(); });
}
std::string CV9Host::getCombinationName() {
    return toShownName(combination.name);
}

// Zeroing the packed bytes resets the select bit and both EG points together. The insert and
// master effect selections are not in the list and survive, and listeners are not notified.
void CV9Host::clearTrackEditorState(int32_t track) {
    // Needed because editorByte clamps: without this check an invalid track would wipe the state
    // of the first or last one.
    if (track < 0 || track >= kTrackCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    for (EditorField f : {EditorField::DrumKey, EditorField::KeyChase, EditorField::VdfSelect,
                          EditorField::VdfEgSelect, EditorField::VdaSelect, EditorField::Cleared})
        if (uint8_t* b = editorByte(f, track)) *b = 0;
}

} // namespace zem
