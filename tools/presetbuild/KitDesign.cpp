#include "tools/presetbuild/KitDesign.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/DefaultRecords.h"
#include "tools/presetbuild/ProgramDesign.h"
#include "tools/wavebuild/SoundCatalog.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace presetbuild {

using namespace zem;

namespace {

struct Theme {
    const char* tag;  // the drum-sound name suffix of the sound tables
    const char* word; // our kit name word
    int program;      // SoundFont kit program
    bool electric;
    KitVoice voice;
};

// Kits of several themes share samples (the room and orchestra kits play the standard
// snare): each theme has its own room, tuning and decay, and a level that evens out the
// themes' snares (the analog one sits 5 dB under the standard one, the electric 2 dB over).
// clang-format off
constexpr Theme kThemes[] = {
    {"Std",  "Std",    0,  false, {60, kEq, 0, 0, 0}},
    {"Room", "Room",   8,  false, {60, kRoom, 26, 0, 12}},
    {"Powr", "Power",  16, false, {55, kEarly1, 35, 4, -5}},
    {"Elec", "Elec",   24, true,  {50, kEq, 0, 0, 0}},
    {"Anlg", "Analog", 25, true,  {99, kEq, 0, 0, 0}},
    {"Jazz", "Jazz",   32, false, {70, kHall, 14, 6, -10}},
    {"Brsh", "Brush",  40, false, {80, kRoom, 16, 0, 8}},
    {"Orch", "Orch",   48, false, {60, kConcertHall, 28, -8, 15}},
};
// clang-format on

// Pan of a key as the player sits (50 centre): toms sweep right to left, the hi-hat
// and the ride right, the crash left.
struct KeyPlace {
    int key;
    uint8_t pan;
    uint8_t group; // exclusive group, 0 none
};
constexpr KeyPlace kPlaces[] = {
    {41, 30, 0}, {43, 38, 0}, {45, 46, 0}, {47, 54, 0}, {48, 62, 0}, {50, 70, 0}, {42, 62, 1},
    {44, 62, 1}, {46, 62, 1}, {49, 38, 0}, {57, 64, 0}, {51, 64, 0}, {59, 64, 0}, {52, 36, 0},
    {55, 58, 0}, {53, 64, 0}, {60, 58, 0}, {61, 52, 0}, {62, 44, 0}, {63, 40, 0}, {64, 46, 0},
    {65, 60, 0}, {66, 56, 0}, {71, 45, 2}, {72, 45, 2}, {73, 58, 3}, {74, 58, 3}, {78, 42, 4},
    {79, 42, 4}, {80, 60, 5}, {81, 60, 5}, {86, 40, 6}, {87, 40, 6},
};

const Theme& themeOfTag(const std::string& tag) {
    for (const auto& t : kThemes)
        if (tag == t.tag) return t;
    return kThemes[0];
}

std::string tagOf(const wavebuild::DrumPick& pick) {
    const size_t space = pick.name.rfind(' ');
    return space == std::string::npos ? pick.name : pick.name.substr(space + 1);
}

struct Candidate {
    int source;
    int number; // 1-based sound number within the source
};

// The variant-th sound of source sampled for key (wrapping over those there are).
bool findSound(int source, int key, int kitProgram, int variant, Candidate& out) {
    const std::vector<wavebuild::DrumPick> picks = wavebuild::drumPicks(source);
    std::vector<int> rows;
    for (size_t r = 0; r < picks.size(); ++r)
        if (picks[r].key == key && (kitProgram < 0 || picks[r].kit == kitProgram)) rows.push_back(int(r));
    if (rows.empty()) return false;
    out = {source, rows[size_t(variant) % rows.size()] + 1};
    return true;
}

std::string collectionThemeOfProgram(int kitProgram) {
    for (const auto& t : kThemes)
        if (t.program == kitProgram) return t.word;
    return kThemes[0].word;
}

bool electricSources(int bank) {
    const std::vector<wavebuild::DrumPick> own = wavebuild::drumPicks(bank);
    return !own.empty() && themeOfTag(tagOf(own.front())).electric;
}

} // namespace

std::string kitTheme(int bank) {
    const std::vector<wavebuild::DrumPick> own = wavebuild::drumPicks(bank);
    return own.empty() || bank <= 1 ? "Std" : themeOfTag(tagOf(own.front())).word;
}

KitVoice kitVoice(const std::string& themeWord) {
    for (const auto& t : kThemes)
        if (themeWord == t.word) return t.voice;
    return kThemes[0].voice;
}

int collectionKitProgram(int kit) {
    return kThemes[size_t(kit) % std::size(kThemes)].program;
}
std::string collectionKitTheme(int kit) {
    return kThemes[size_t(kit) % std::size(kThemes)].word;
}

DrumKitRecord designKit(const std::string& name, int bank, int kitProgram, const KitStyle& style,
                        int variant) {
    DrumKitRecord kit = initDrumKitTemplate();
    setRecordName(kit.name, name);
    const int internal[2] = {style.internalFirst ? 1 : 0, style.internalFirst ? 0 : 1};
    bool electric = electricSources(bank);
    const KitVoice voice = kitVoice(kitProgram >= 0 ? collectionThemeOfProgram(kitProgram) : kitTheme(bank));
    for (int key = 0; key < kDrumKeyCount; ++key) {
        DrumKeyRecord& k = kit.keys[key];
        Candidate c{};
        const bool found = findSound(bank, key, kitProgram, variant, c) ||
                           findSound(internal[0], key, -1, 0, c) || findSound(internal[1], key, -1, 0, c);
        k.bytes[DrumKeyRecord::kKeyNote] = uint8_t(key);
        k.bytes[DrumKeyRecord::kPan] = 50;
        if (!found) {
            // A key without a sound of its own stays silent instead of playing the next
            // higher key's sound transposed.
            k.bytes[DrumKeyRecord::kReceive] = 0;
            continue;
        }
        k.bytes[DrumKeyRecord::kSource] = uint8_t(c.source);
        k.setSoundNumber(uint16_t(c.number));
        k.bytes[DrumKeyRecord::kReceive] = 2; // note-on received
        k.bytes[DrumKeyRecord::kTune] = uint8_t(int8_t(style.tune + voice.tune));
        k.bytes[DrumKeyRecord::kDecay] = uint8_t(int8_t(style.decay + voice.decay));
        for (const auto& place : kPlaces)
            if (place.key == key) {
                k.bytes[DrumKeyRecord::kPan] = place.pan;
                k.bytes[DrumKeyRecord::kGroup] = place.group;
            }
    }
    if (kitProgram >= 0) electric = kitProgram == 24 || kitProgram == 25;
    writeLe16(kit.instrumentCategory, electric ? 0x0002 : 0x0001); // electric or acoustic kit
    return kit;
}

} // namespace presetbuild
