// Zone and drum-sound resolution over a SoundSet.
#include "engine/tonegen/SoundZones.h"

#include "engine/host/ByteOrder.h"

#include <algorithm>

namespace zem {
namespace {

constexpr int kKeyCount = 128;
// Both factors are 32768 at value 0. A value of 99 gives 99 x 330 + 32768 = 65438 and -99 gives
// 98; anything below -99 would turn the factor negative.
constexpr int kFactorScale = 330; // level and decay: value x 330 + 32768
constexpr int kFactorCentre = 32768;

// An out-of-range source falls back to source 0 instead of failing, so null means the set has no
// source table. The array must hold kSoundSourceCount entries, because the index is checked
// against that constant and not against a count in the set.
const SoundSourceTable* sourceTable(const SoundSet& set, int source) noexcept {
    if (set.sources == nullptr) return nullptr;
    if (source < 0 || source >= kSoundSourceCount) source = 0;
    return &set.sources[source];
}

// The multisound row of (source, number) and the table of the source it belongs to.
const MultisoundRecord* resolveMultisound(const SoundSet& set, int source, int number,
                                          const SoundSourceTable*& table) noexcept {
    // The remap comes first so that the table lookup uses the source that owns the rows. Source
    // 39, number 9 becomes source 7, number 10.
    const MultisoundRef ref = SoundZones::resolveSource39(source, number);
    const SoundSourceTable* t = sourceTable(set, ref.source);
    if (t == nullptr) return nullptr;
    // The number is kept when source 0 stands in, and is then limited by source 0's count.
    if (t->multisoundCount <= 0) t = sourceTable(set, 0);
    if (t->multisoundCount <= 0) return nullptr;
    int n = std::max(ref.number, 0);
    // With 8 multisounds, number 9 becomes 0 when overflowToFirst is set and 7 otherwise.
    if (n >= t->multisoundCount) n = t->overflowToFirst ? 0 : t->multisoundCount - 1;
    const int64_t row = int64_t(t->multisoundFirst) + n;
    if (set.multisounds == nullptr || row < 0 || row >= set.multisoundCount) return nullptr;
    // Set on success alone. findZone needs this table because firstZone counts from the owning
    // source's zoneFirst.
    table = t;
    return &set.multisounds[row];
}

} // namespace

MultisoundRef SoundZones::resolveSource39(int source, int number) noexcept {
    if (source != kBank39Source) return {source, number};
    return kBank39MultisoundMap[size_t(std::clamp(number, 0, kBank39MapSize - 1))];
}

int32_t SoundZones::fineTunePitch(int fineTune) noexcept {
    const int v = std::clamp(fineTune, -100, 99) * 128;
    // Rounded to the nearest unit, halves away from zero.
    const int r = v >= 0 ? (2 * v + 99) / 198 : -((-2 * v + 99) / 198);
    // The end values round just past the range: 99 gives 128 and becomes 127, -100 gives -129 and
    // becomes -128.
    return std::clamp(r, -128, 127);
}

const MultisoundRecord* SoundZones::multisoundRow(const SoundSet& set, int source, int number) noexcept {
    const SoundSourceTable* table = nullptr;
    return resolveMultisound(set, source, number, table);
}

const ZoneRecord* SoundZones::findZone(const SoundSet& set, int source, int number, int key) noexcept {
    const SoundSourceTable* t = nullptr;
    const MultisoundRecord* ms = resolveMultisound(set, source, number, t);
    if (ms == nullptr || set.zones == nullptr) return nullptr;
    // The first match wins, so a multisound's zones must be stored with rising top keys. With top
    // keys 40, 60 and 127, key 41 picks the second zone.
    for (int i = 0; i < ms->zoneCount; ++i) {
        const int64_t z = int64_t(ms->firstZone) + i;
        const int64_t row = int64_t(t->zoneFirst) + z;
        // The zone must lie inside both the source's own stretch and the whole table. A bad index
        // ends the search rather than being skipped.
        if (z < 0 || z >= t->zoneCount || row < 0 || row >= set.zoneCount) return nullptr;
        const ZoneRecord& zone = set.zones[row];
        if (zone.topKey >= key) return &zone;
    }
    return nullptr;
}

bool SoundZones::multisoundZone(const SoundSet& set, int source, int number, int note, int fineTune,
                                int octaveShift, ZonePlayback& out) noexcept {
    const ZoneRecord* zone = findZone(set, source, number, note + octaveShift);
    if (zone == nullptr) return false;
    out.start = zone->start;
    out.loopStart = zone->loopStart();
    out.loopOn = zone->loopOn();
    out.end = zone->end;
    out.levelFactor = zone->level * kFactorScale + kFactorCentre;
    out.decayFactor = zone->decayScale * kFactorScale + kFactorCentre;
    out.cutoffOffset = zone->cutoffOffset;
    out.resonanceOffset = 0;
    // A fixed-pitch zone ignores the note and its root but still follows the octave shift.
    const int semitones = zone->fixedPitch() ? octaveShift : note + octaveShift - zone->root();
    // Note 64 on root 60 gives 4 x 128 = 512 before the tunings are added and the sample's
    // pitchOffset is taken off.
    out.pitch = fineTune + fineTunePitch(zone->fineTune) + 128 * semitones - zone->pitchOffset;
    return true;
}

int SoundZones::findDrumKey(const DrumKeyRecord* keys, int note) noexcept {
    if (keys == nullptr) return -1;
    // A note below key 0 (negative scale offset, transpose) searches from key 0: the bytes
    // before key 0 belong to the kit's name.
    for (int k = std::max(note, 0); k < kKeyCount; ++k)
        if (keys[k].soundNumber() != 0) return k;
    // A note above 127 also ends here, since the loop never runs.
    return -1;
}

const DrumSoundRecord* SoundZones::drumSoundRow(const SoundSet& set, int source, int soundNumber) noexcept {
    if (soundNumber <= 0) return nullptr;
    const SoundSourceTable* t = sourceTable(set, source);
    if (t == nullptr) return nullptr;
    if (t->drumSoundCount <= 0) t = sourceTable(set, 0);
    if (t->drumSoundCount <= 0) return nullptr;
    // Sound numbers start at 1, rows at 0. With 44 sounds, number 44 and number 60 both give the
    // source's row 43.
    const int64_t row = int64_t(t->drumSoundFirst) + std::min(soundNumber - 1, t->drumSoundCount - 1);
    if (set.drumSounds == nullptr || row < 0 || row >= set.drumSoundCount) return nullptr;
    return &set.drumSounds[row];
}

bool SoundZones::drumSoundZone(const SoundSet& set, const DrumKeyRecord* keys, int note, int fineTune,
                               DrumPlayback& out) noexcept {
    const int key = findDrumKey(keys, note);
    if (key < 0) return false;
    const DrumKeyRecord& rec = keys[key];
    const DrumSoundRecord* sound = drumSoundRow(set, rec.bytes[DrumKeyRecord::kSource], rec.soundNumber());
    // Nothing has been written to out yet, so a failed lookup leaves it as it was.
    if (sound == nullptr) return false;
    out.key = key;
    out.start = sound->start;
    out.loopStart = sound->loopStart();
    out.loopOn = sound->loopOn();
    out.end = sound->end;
    out.levelFactor = readSigned8(rec.bytes[DrumKeyRecord::kLevel]) * kFactorScale + kFactorCentre;
    out.decayFactor = readSigned8(rec.bytes[DrumKeyRecord::kDecay]) * kFactorScale + kFactorCentre;
    out.cutoffOffset = readSigned8(rec.bytes[DrumKeyRecord::kCutoff]);
    out.resonanceOffset = readSigned8(rec.bytes[DrumKeyRecord::kResonance]);
    // Key tune in tenths of a semitone; the integer division truncates towards zero.
    const int tune = readSigned8(rec.bytes[DrumKeyRecord::kTune]) * 128 / 10;
    // The unclamped note is used, so a key found higher up plays lower: note 36 found at key 38
    // adds -256. A key tune of 5 adds 64 and one of -3 adds -38.
    out.pitch = fineTune + 128 * (note - key) + tune - sound->pitchOffset;
    return true;
}

} // namespace zem
