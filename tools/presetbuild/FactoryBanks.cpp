#include "tools/presetbuild/FactoryBanks.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/PresetConversions.h"
#include "engine/tonegen/BuiltInSoundSet.h"
#include "engine/tonegen/SoundZones.h"
#include "tools/presetbuild/KitDesign.h"
#include "tools/presetbuild/ProgramDesign.h"
#include "tools/wavebuild/SoundCatalog.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace presetbuild {

using namespace zem;

namespace {

constexpr int kCollectionDrumPrograms = 8;
constexpr int kCardDrumPrograms = 4;
constexpr int kInternalSources = 2;    // sources 0 and 1
constexpr uint8_t kMasterWet = 15;     // combinations' master effects, 0-99
constexpr size_t kVdaAttackTime = 114; // program byte: OSC 1's VDA EG attack time
constexpr int kMutedGuitar = 28;       // General MIDI program

// Later-model program numbers 20-99 as the programs of bank 26 they stand for (the
// engine re-points a combination's track from the one to the other).
constexpr uint8_t kLaterModelRemap[80] = {0,  1,  2,  13, 4,  45, 6,  7,  8,  29, 20, 21, 12, 23, 14, 55,
                                          16, 27, 18, 49, 40, 31, 32, 33, 44, 75, 26, 87, 38, 59, 50, 41,
                                          62, 43, 54, 85, 66, 42, 98, 89, 60, 51, 72, 63, 64, 95, 96, 57,
                                          39, 9,  80, 61, 82, 73, 84, 58, 78, 34, 15, 69, 10, 97, 92, 83,
                                          94, 35, 56, 37, 25, 19, 30, 70, 52, 53, 24, 65, 36, 88, 28, 90};

bool storedInPresets(int bank) {
    const CardBankType t = getCardBankType(bank);
    return t == kCardBankInstrumentCard || t == kCardBankLaterModelCard || t == kCardBankCollection;
}

std::vector<SoundRef> soundsOf(int source) {
    std::vector<SoundRef> out;
    const std::vector<wavebuild::MultisoundPick> picks = wavebuild::multisoundPicks(source);
    for (size_t i = 0; i < picks.size(); ++i)
        out.push_back({source, int(i), picks[i].program, picks[i].bank, picks[i].bank == 128, picks[i].name});
    return out;
}

// The internal sounds (sources 0 and 1), starting at a rotation so that banks built
// on them differ.
std::vector<SoundRef> internalSounds(int rotation) {
    std::vector<SoundRef> all = soundsOf(0);
    for (const auto& s : soundsOf(1)) all.push_back(s);
    std::rotate(all.begin(), all.begin() + (size_t(rotation) % all.size()), all.end());
    return all;
}

const SoundRef* internalSoundOf(int generalProgram) {
    static const std::vector<SoundRef> internal = internalSounds(0);
    for (const auto& s : internal)
        if (!s.drumKit && s.generalProgram == generalProgram) return &s;
    return nullptr;
}

// The style of the k-th program of a sound: every fourth sound starts layered, later
// rounds walk through the other styles from a place of the sound's own.
int styleFor(int round, int sound) {
    const int first = sound % 4 == 3 ? 1 : 0;
    if (round == 0) return first;
    int others[32];
    int n = 0;
    for (int s = 0; s < kStyleCount; ++s)
        if (s != first) others[n++] = s;
    return others[(round - 1 + sound) % n];
}

struct MelodicPick {
    SoundRef sound;
    int style;
};

// A style that does not suit the sound: a word the name already has ("Bright" on
// "BrightPno"), a layer on a whole drum kit, or mono play of a hit (one hit sounds the
// same either way).
bool unsuited(const SoundRef& sound, int style) {
    const StyleRecipe& s = kStyles[style];
    if (sound.drumKit && s.layer != Layer::None) return true;
    if (s.mono && (familyOf(sound.generalProgram, sound.drumKit).instrument & kDrumsHit)) return true;
    // A palm-muted pluck is over within a beat of a detuned pair: high up, the pair's first null
    // falls where the note carries its energy and, through the ensemble, takes its fundamental
    // (C6 has no first partial left, C5 reads 14 cents sharp).
    if (s.layer == Layer::Detune && !sound.drumKit && sound.generalProgram == kMutedGuitar) return true;
    // A solo bowed string doubled by a detuned copy is two players out of tune with each other,
    // and their beat against the recording's own vibrato reads sharp high up (the second
    // violin at C7: 15 cents; in unison, 3).
    if (s.layer == Layer::Detune && !sound.drumKit &&
        ((sound.generalProgram >= 40 && sound.generalProgram <= 42) || sound.generalProgram == 110))
        return true;
    // The solo violin's recorded vibrato reads 19 cents at middle C, and 22 through the dark
    // style's filter, which leaves the swinging fundamental alone: past a player's vibrato.
    if (s.cutoff <= -30 && !sound.drumKit && sound.generalProgram == 40) return true;
    // A pizzicato section's players spread about the note, and its first partial reads sharper
    // than its harmonics, most at the top (at C6 by 17 cents): whatever lengthens or smears the
    // short pluck moves the pitch heard in it 12-25 cents (a reverb's or an echo's tail, which
    // outlasts it: room C4 -12, echo C2 +18; a phaser C6 +12, the ensemble C7 -25, an
    // overdrive C6 +22, a copy an octave up C6 +18). It takes the styles that leave its course
    // alone and a held layer (+); not the darker filter, which leaves its first partial alone,
    // nor a slow attack, over before the pluck has sounded, nor mono or the EQ it already
    // plays through with its filter open, which sound as the plain pluck does.
    if (!sound.drumKit && sound.generalProgram == kPizzicato) {
        const InstrumentRecipe* own = instrumentOf(sound.soundFontBank, sound.generalProgram);
        if (s.mono || s.cutoff < -15 || s.attack > 20 || s.layer == Layer::Detune ||
            s.layer == Layer::Octave || !keepsCourse(s.insert.type) ||
            (own && s.insert.type && own->insert.type == s.insert.type))
            return true;
    }
    return s.word && s.word[0] != '+' && sound.name.find(s.word) != std::string::npos;
}

// Whether two sounds play the same zone at middle C: one sample at one level and pitch
// (a source's reduced copy of a preset and the full one, two presets built on a sample).
bool sameMiddleZone(const SoundRef& a, const SoundRef& b) {
    static const SoundSet set = BuiltInSoundSet::tables();
    const ZoneRecord* x = SoundZones::findZone(set, a.source, a.number, 60);
    const ZoneRecord* y = SoundZones::findZone(set, b.source, b.number, 60);
    return x && y && x->start == y->start && x->end == y->end && x->level == y->level &&
           x->fineTune == y->fineTune && x->pitchOffset == y->pitchOffset && x->rootKey == y->rootKey;
}

// Two sounds of one recipe that play the same zone at middle C sound alike in one style.
bool taken(const std::vector<MelodicPick>& picks, const SoundRef& sound, int style) {
    const FamilyRecipe& family = familyOf(sound.generalProgram, sound.drumKit);
    const InstrumentRecipe* instrument = instrumentOf(sound.soundFontBank, sound.generalProgram);
    for (const MelodicPick& p : picks)
        if (p.style == style && p.sound.drumKit == sound.drumKit &&
            &familyOf(p.sound.generalProgram, p.sound.drumKit) == &family &&
            instrumentOf(p.sound.soundFontBank, p.sound.generalProgram) == instrument &&
            soundLevel(p.sound.name) == soundLevel(sound.name) && sameMiddleZone(p.sound, sound))
            return true;
    return false;
}

// The style for the k-th program of a sound, passing over the ones that do not suit it.
// A sound the bank already plays alike in that style is played wide (detuned through an
// ensemble), else in the next style that makes it differ.
int suitedStyle(const std::vector<MelodicPick>& picks, const SoundRef& sound, int round, int index) {
    int wide = 0;
    while (wide < kStyleCount && kStyles[wide].layer != Layer::Detune) ++wide;
    for (int r = round; r < round + kStyleCount; ++r) {
        const int s = styleFor(r, index);
        if (unsuited(sound, s)) continue;
        if (!taken(picks, sound, s)) return s;
        if (wide < kStyleCount && !unsuited(sound, wide) && !taken(picks, sound, wide)) return wide;
        for (int n = r + 1; n < r + kStyleCount; ++n) {
            const int t = styleFor(n, index);
            if (!unsuited(sound, t) && !taken(picks, sound, t)) return t;
        }
        return s;
    }
    return 0;
}

std::vector<MelodicPick> melodicPicks(int bank, int needed) {
    std::vector<MelodicPick> picks;
    const std::vector<SoundRef> own = bank >= kInternalSources ? soundsOf(bank) : std::vector<SoundRef>{};
    const int m = int(own.size());
    if (m > 0) {
        const int rounds = std::min(kStyleCount, (needed + m - 1) / m);
        for (int k = 0; k < rounds; ++k)
            for (int i = 0; i < m && int(picks.size()) < needed; ++i)
                picks.push_back({own[size_t(i)], suitedStyle(picks, own[size_t(i)], k, i)});
    }
    // Cards without sounds of their own (and banks 0 and 1, which are the internal
    // sounds) fill up with the internal ones.
    const std::vector<SoundRef> internal = internalSounds(bank == 1 ? 100 : bank * 37);
    for (int j = 0; int(picks.size()) < needed; ++j) {
        const int i = j % int(internal.size());
        picks.push_back(
            {internal[size_t(i)], suitedStyle(picks, internal[size_t(i)], j / int(internal.size()), i)});
    }
    return picks;
}

ProgramRecord programOf(const MelodicPick& pick, NameSet& names) {
    const StyleRecipe& style = kStyles[pick.style];
    const FamilyRecipe& family = familyOf(pick.sound.generalProgram, pick.sound.drumKit);
    const SoundRef* layer = nullptr;
    std::string name;
    switch (style.layer) {
    case Layer::Complement:
        layer = internalSoundOf(family.complementProgram);
        name = fitName(pick.sound.name, 11 - std::strlen(family.complementTag)) + "+" + family.complementTag;
        break;
    case Layer::Detune:
    case Layer::Octave:
        layer = &pick.sound;
        [[fallthrough]];
    default:
        name = styledName(style.word, style.prefix, pick.sound.name);
        break;
    }
    return designProgram(names.unique(name), pick.sound, style, layer);
}

std::string kitName(int bank, int kit) {
    if (bank == kCollectionBank) {
        const int theme = kit < 8 ? kit : kit - 8;
        const KitStyle& style = kKitStyles[kit < 8 ? 0 : 1 + (kit - 8) % 3];
        return fitName(collectionKitTheme(theme) + " " + style.word);
    }
    return fitName(kitTheme(bank) + " " + kKitStyles[kit % kKitStyleCount].word);
}

void designKits(FactoryBanks& banks, int bank) {
    const int count = CardBankTables::kDrumKitCount[bank];
    for (int k = 0; k < count; ++k) {
        if (bank == kCollectionBank) {
            const int theme = k < 8 ? k : k - 8;
            const KitStyle& style = kKitStyles[k < 8 ? 0 : 1 + (k - 8) % 3];
            banks.drumKits[bank].push_back(
                designKit(kitName(bank, k), bank, collectionKitProgram(theme), style, 0));
        } else {
            banks.drumKits[bank].push_back(
                designKit(kitName(bank, k), bank, -1, kKitStyles[k % kKitStyleCount], k));
        }
    }
}

void designPrograms(FactoryBanks& banks, int bank) {
    const int count = CardBankTables::kProgramCount[bank];
    const int kits = CardBankTables::kDrumKitCount[bank];
    const int drums = std::min(kits, bank == kCollectionBank ? kCollectionDrumPrograms : kCardDrumPrograms);
    NameSet names;
    std::vector<ProgramRecord>& programs = banks.programs[bank];
    for (const MelodicPick& pick : melodicPicks(bank, count - drums))
        programs.push_back(programOf(pick, names));
    for (int d = 0; d < drums; ++d) {
        const bool room =
            bank != kCollectionBank && std::strcmp(kKitStyles[d % kKitStyleCount].word, "Room") == 0;
        const KitVoice voice = kitVoice(bank == kCollectionBank ? collectionKitTheme(d) : kitTheme(bank));
        programs.push_back(
            designDrumProgram(names.unique(kitName(bank, d)), d, room, voice.level, voice.insert, voice.wet));
    }
}

// ---- Combinations ---------------------------------------------------------------------

const FamilyRecipe& familyOfProgram(const ProgramRecord& p) {
    // The OSC 1 sound's family: its source and number name a row of the catalog.
    const std::vector<wavebuild::MultisoundPick> picks = wavebuild::multisoundPicks(p.bytes()[15]);
    const size_t n = p.bytes()[16];
    if (n >= picks.size()) return familyOf(0, false);
    return familyOf(picks[n].program, picks[n].bank == 128);
}

struct Part {
    int index;
    uint8_t level;
    int8_t transpose;
    uint8_t keyTop, keyBottom, velocityTop, velocityBottom, pan;
};

void setTrack(uint8_t* head, int t, int bank, const Part& part) {
    uint8_t* track = head + offsetof(CombinationRecord, tracks) + size_t(t) * sizeof(TrackRecord);
    const uint8_t bytes[19] = {uint8_t(bank),
                               uint8_t(part.index),
                               part.level,
                               uint8_t(part.transpose),
                               0,
                               1,
                               2,
                               part.pan,
                               part.keyTop,
                               part.keyBottom,
                               part.velocityTop,
                               part.velocityBottom,
                               0x0F,
                               0,
                               1,
                               40,
                               20,
                               0,
                               1};
    std::memcpy(track, bytes, sizeof bytes);
}

void offTrack(uint8_t* head, int t) {
    uint8_t* track = head + offsetof(CombinationRecord, tracks) + size_t(t) * sizeof(TrackRecord);
    std::memcpy(track, defaultTrackRecord().bytes, sizeof(TrackRecord));
    track[TrackRecord::kChannel] = uint8_t(TrackRecord::kTrackOffBit | t);
}

bool playsRole(Role role, const FamilyRecipe& f, const FamilyRecipe* lead) {
    switch (role) {
    case Role::Lead:
        return !(f.instrument & (kBass | kDrumsHit | kSfx));
    case Role::Bass:
        return (f.instrument & kBass) != 0;
    case Role::Behind:
        return (f.instrument & (kSynthPad | kStrings | kVocalAiry)) != 0;
    case Role::Bright:
        return (f.instrument & (kBellMallet | kSynthLead | kBrass)) != 0;
    case Role::Other:
        return &f != lead && !(f.instrument & (kBass | kDrumsHit | kSfx));
    case Role::Alike:
        return lead ? (f.instrument & lead->instrument) != 0 : !(f.instrument & (kBass | kDrumsHit | kSfx));
    }
    return false;
}

// The VDA attack time from which a sound swells in slowly (a halo pad, slow strings).
constexpr int kSlowSwellAttack = 55;

CombinationHead designCombination(const std::vector<ProgramRecord>& programs, int bank, int c,
                                  int melodicCount, NameSet& names) {
    CombinationHead head{};
    uint8_t* h = head.bytes;
    const CombinationRecipe& recipe = kCombinationRecipes[c % kCombinationRecipeCount];
    auto family = [&](int i) -> const FamilyRecipe& { return familyOfProgram(programs[size_t(i)]); };
    std::vector<int> used;
    const FamilyRecipe* lead = nullptr;
    int leadIndex = -1;
    // A sound that comes in on top at high velocities swells in no quicker than the one it
    // joins: a quick violin over slow strings jumps 6 dB at the switch.
    auto attackTime = [&](int i) { return int(programs[size_t(i)].bytes()[kVdaAttackTime]); };
    auto keepsAttack = [&](int i, Role role) {
        return role != Role::Alike || leadIndex < 0 || attackTime(i) + 10 >= attackTime(leadIndex);
    };
    // The first program from a place of the combination's own that plays the role (with
    // an attack that suits it) and is not used yet; else one that plays it; else the place.
    auto find = [&](int from, Role role) {
        for (bool attack : {true, false})
            for (bool fresh : {true, false})
                for (int k = 0; k < melodicCount; ++k) {
                    const int i = (from + k) % melodicCount;
                    if (fresh && std::find(used.begin(), used.end(), i) != used.end()) continue;
                    if (attack && !keepsAttack(i, role)) continue;
                    if (playsRole(role, family(i), lead)) return i;
                }
        return from % melodicCount;
    };
    uint16_t instruments = 0;
    std::vector<int> chosen;
    for (int t = 0; t < recipe.trackCount; ++t) {
        const TrackRecipe& r = recipe.tracks[t];
        // Two Other tracks in a row are one sound doubled an octave apart.
        int index = -1;
        if (t > 0 && r.role == recipe.tracks[t - 1].role && r.role == Role::Other) index = chosen.back();
        if (index < 0) index = find(c * (5 + 2 * t) + 7 * t, r.role);
        if (!lead && r.role != Role::Bass) lead = &family(index), leadIndex = index;
        used.push_back(index);
        chosen.push_back(index);
        instruments |= family(index).instrument;
        // A slow swell behind the others has not reached its level a second and a half in: it
        // plays a quarter louder.
        const bool slowSwell = r.role == Role::Behind && attackTime(index) >= kSlowSwellAttack;
        const uint8_t level = slowSwell ? uint8_t(std::min(99, r.level * 5 / 4)) : r.level;
        Part part{index, level, r.transpose, r.keyTop, r.keyBottom, 127, r.velocityBottom, r.pan};
        setTrack(h, t, bank, part);
    }
    for (int t = recipe.trackCount; t < 8; ++t) offTrack(h, t);

    // The name: the first two tracks' tags, the lower part first in a split.
    const std::string tagA = family(chosen[0]).tag;
    const std::string tagB = chosen.size() > 1 ? family(chosen[1]).tag : tagA;
    std::string name;
    if (tagA == tagB) {
        static const char* const kSameWords[] = {" Duo", " Split", " Vel", " Stack"};
        name = tagA + kSameWords[int(recipe.kind)];
    } else {
        name = tagA + recipe.joiner + tagB;
    }
    setRecordName(h, names.unique(name));

    // The master runs in series over the whole mix: a light reverb and chorus. At their
    // default 40-60 % wet, the reverbs' own left-right difference moves the mix 3-6 dB.
    writeEffectSlots(h + offsetof(CombinationRecord, masterEffect), true, recipe.master1, recipe.master2,
                     kMasterWet, kMasterWet);
    writeLe16(h + offsetof(CombinationRecord, instrumentCategory), instruments);
    writeLe16(h + offsetof(CombinationRecord, characterCategory),
              recipe.kind == CombinationKind::Split ? kSolo : kLayered);
    return head;
}

void designCombinations(FactoryBanks& banks, int bank) {
    const int count = CardBankTables::kCombinationCount[bank];
    const std::vector<ProgramRecord>& programs = banks.programs[bank];
    int melodic = 0;
    while (melodic < int(programs.size()) && programs[size_t(melodic)].bytes()[13] != 2) ++melodic;
    NameSet names;
    for (int c = 0; c < count; ++c)
        banks.combinations[bank].push_back(designCombination(programs, bank, c, melodic, names));
}

void designCollectionCombinations(FactoryBanks& banks) {
    for (const CombinationHead& head : banks.combinations[kCollectionBank]) {
        CombinationRecord c = initCombinationTemplate();
        std::memcpy(c.bytes(), head.bytes, sizeof head.bytes);
        for (int t = 0; t < 8; ++t) {
            const TrackRecord& track = c.tracks[t];
            c.programs[t] = initProgramTemplate();
            if (track.bytes[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) continue;
            c.programs[t] = banks.programs[kCollectionBank][track.bytes[TrackRecord::kIndex]];
        }
        banks.collectionCombinations.push_back(c);
    }
}

// The later-model cards: places 20-99 of banks 27-36 hold the bank-26 programs their
// numbers stand for, and every card's second hundred holds the programs of bank 1.
void fillLaterModelPlaces(FactoryBanks& banks) {
    for (int bank = kFirstLaterModelBank; bank <= kLastLaterModelBank; ++bank) {
        std::vector<ProgramRecord>& programs = banks.programs[bank];
        for (int n = int(programs.size()); n < 100; ++n)
            programs.push_back(n >= 20 ? banks.programs[kFirstLaterModelBank][kLaterModelRemap[n - 20]]
                                       : initProgramTemplate());
        banks.secondHundred[bank] = banks.programs[1];
    }
}

void designBestPrograms(FactoryBanks& banks) {
    std::vector<int> cards;
    for (int bank = 0; bank < kCardBankCount; ++bank)
        if (getCardBankType(bank) == kCardBankInstrumentCard ||
            getCardBankType(bank) == kCardBankLaterModelCard)
            cards.push_back(bank);
    NameSet names;
    for (int i = 0; i < 100; ++i) {
        const int bank = cards[size_t(i) % cards.size()];
        const int listed = CardBankTables::kProgramCount[bank] - kCardDrumPrograms;
        const int index = (i / int(cards.size()) * 5 + i) % listed;
        ProgramRecord p = asSelected(banks, bank, banks.programs[bank][size_t(index)]);
        std::string name(reinterpret_cast<const char*>(p.name),
                         strnlen(reinterpret_cast<const char*>(p.name), 12));
        setRecordName(p.name, names.unique(name));
        banks.bestPrograms.push_back(p);
    }
}

} // namespace

ProgramRecord asSelected(const FactoryBanks& banks, int bank, const ProgramRecord& program) {
    ProgramRecord p = program;
    uint8_t* b = p.bytes();
    const std::vector<DrumKitRecord>& kits = banks.drumKits[bank];
    int kit = 0;
    if (b[13] == 2) {
        kit = b[16];
        b[15] = b[16] = b[18] = b[19] = 0;
    } else {
        b[ProgramRecord::kInsertEffect + 6] = 129;
        b[ProgramRecord::kInsertEffect + 7] = 229;
    }
    if (!kits.empty()) {
        kit = std::min(kit, int(kits.size()) - 1);
        p.drumKit = kits[size_t(kit)];
        convertCardKitPans(p.drumKit);
        p.drumKitBank = uint8_t(bank);
        p.drumKitIndex = uint8_t(kit);
    }
    return p;
}

FactoryBanks designFactoryBanks() {
    FactoryBanks banks;
    for (int bank = 0; bank < kCardBankCount; ++bank) {
        if (!storedInPresets(bank)) continue;
        designKits(banks, bank);
        designPrograms(banks, bank);
        designCombinations(banks, bank);
    }
    // The collection keeps whole records: programs with their kits, combinations with
    // their programs inside.
    for (ProgramRecord& p : banks.programs[kCollectionBank]) p = asSelected(banks, kCollectionBank, p);
    designCollectionCombinations(banks);
    fillLaterModelPlaces(banks);
    designBestPrograms(banks);
    return banks;
}

} // namespace presetbuild
