/*
 * Builds two ordered lists for a numbered sound source from constant tables: melodic or kit
 * presets, and single drum sounds. multisoundPicks gathers program numbers, mostly through theme,
 * and turns each into a pick by way of program, variant or kit, which look up name and category
 * and settle the number of zones. drumPicks names a place in kKits and keys, and run or list
 * passes them to drum, which joins the key's name and the kit's tag. The tables are found by
 * position, so their order matters as much as their contents. No state changes between calls, and
 * a source number without a case gives an empty list.
 */
#include "tools/wavebuild/SoundCatalog.h"

#include "engine/tonegen/SoundRecords.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <algorithm>
#include <array>

namespace wavebuild {
namespace {

using namespace zem;

// An entry's position in kPrograms is its SoundFont program number, so entries can't be reordered
// or removed. A table left short would still compile, with null names at its end, and program()
// would then build a string from null.
struct ProgramName {
    const char* name;
    uint16_t category;
};

// Our names of the 128 general programs, with their multisound category.
constexpr std::array<ProgramName, 128> kPrograms = {{
    {"Piano", kMsKeyboard},        {"BrightPno", kMsKeyboard},    {"E.Grand", kMsKeyboard},
    {"HonkyTonk", kMsKeyboard},    {"E.Piano 1", kMsKeyboard},    {"E.Piano 2", kMsKeyboard},
    {"Harpsichrd", kMsKeyboard},   {"Clavi", kMsKeyboard},        {"Celesta", kMsBellMallet},
    {"Glocken", kMsBellMallet},    {"Music Box", kMsBellMallet},  {"Vibraphone", kMsBellMallet},
    {"Marimba", kMsBellMallet},    {"Xylophone", kMsBellMallet},  {"Tube Bell", kMsBellMallet},
    {"Dulcimer", kMsBellMallet},   {"Drawbar", kMsOrgan},         {"Perc Organ", kMsOrgan},
    {"Rock Organ", kMsOrgan},      {"Pipe Organ", kMsOrgan},      {"Reed Organ", kMsOrgan},
    {"Accordion", kMsOrgan},       {"Harmonica", kMsOrgan},       {"Bandoneon", kMsOrgan},
    {"Nylon Gtr", kMsGuitar},      {"Steel Gtr", kMsGuitar},      {"Jazz Gtr", kMsGuitar},
    {"Clean Gtr", kMsGuitar},      {"Muted Gtr", kMsGuitar},      {"Overdrive", kMsGuitar},
    {"Distortion", kMsGuitar},     {"Harmonics", kMsGuitar},      {"Acous Bass", kMsBass},
    {"FingerBass", kMsBass},       {"Pick Bass", kMsBass},        {"Fretless", kMsBass},
    {"Slap Bass", kMsBass},        {"Pop Bass", kMsBass},         {"Syn Bass 1", kMsBass},
    {"Syn Bass 2", kMsBass},       {"Violin", kMsStrings},        {"Viola", kMsStrings},
    {"Cello", kMsStrings},         {"Contrabass", kMsStrings},    {"Tremolo", kMsStrings},
    {"Pizzicato", kMsStrings},     {"Harp", kMsOrchestra},        {"Timpani", kMsOrchestra},
    {"Strings", kMsStrings},       {"Slow Str", kMsStrings},      {"Syn Str 1", kMsStrings},
    {"Syn Str 2", kMsStrings},     {"Choir Aah", kMsVocalAiry},   {"Voice Ooh", kMsVocalAiry},
    {"Syn Voice", kMsVocalAiry},   {"Orch Hit", kMsOrchestra},    {"Trumpet", kMsOrchestra},
    {"Trombone", kMsOrchestra},    {"Tuba", kMsOrchestra},        {"Mute Tp", kMsOrchestra},
    {"Horn", kMsOrchestra},        {"Brass", kMsOrchestra},       {"Syn Brass1", kMsSynthWave},
    {"Syn Brass2", kMsSynthWave},  {"Soprano Sx", kMsOrchestra},  {"Alto Sax", kMsOrchestra},
    {"Tenor Sax", kMsOrchestra},   {"Bari Sax", kMsOrchestra},    {"Oboe", kMsOrchestra},
    {"Eng Horn", kMsOrchestra},    {"Bassoon", kMsOrchestra},     {"Clarinet", kMsOrchestra},
    {"Piccolo", kMsOrchestra},     {"Flute", kMsOrchestra},       {"Recorder", kMsVocalAiry},
    {"Pan Flute", kMsVocalAiry},   {"Bottle", kMsVocalAiry},      {"Shakuhachi", kMsVocalAiry},
    {"Whistle", kMsVocalAiry},     {"Ocarina", kMsVocalAiry},     {"Square", kMsSingleWave},
    {"Saw", kMsSingleWave},        {"Calliope", kMsSynthWave},    {"Chiff Lead", kMsSynthWave},
    {"Charang", kMsSynthWave},     {"Solo Vox", kMsVocalAiry},    {"Fifth Saw", kMsSingleWave},
    {"Bass Lead", kMsBass},        {"Fantasia", kMsSynthWave},    {"Warm Pad", kMsSynthWave},
    {"Polysynth", kMsSynthWave},   {"Space Vox", kMsVocalAiry},   {"Bowed Pad", kMsSynthWave},
    {"Metal Pad", kMsSynthWave},   {"Halo Pad", kMsVocalAiry},    {"Sweep Pad", kMsSynthWave},
    {"Ice Rain", kMsSynthWave},    {"Soundtrack", kMsSynthWave},  {"Crystal", kMsBellMallet},
    {"Atmosphere", kMsSynthWave},  {"Brightness", kMsSynthWave},  {"Goblin", kMsEffect},
    {"Echo Drops", kMsEffect},     {"Star Theme", kMsSynthWave},  {"Sitar", kMsGuitar},
    {"Banjo", kMsGuitar},          {"Shamisen", kMsGuitar},       {"Koto", kMsGuitar},
    {"Kalimba", kMsBellMallet},    {"Bagpipe", kMsVocalAiry},     {"Fiddle", kMsStrings},
    {"Shanai", kMsOrchestra},      {"Tinkle Bel", kMsBellMallet}, {"Agogo", kMsDrums},
    {"Steel Drum", kMsBellMallet}, {"Woodblock", kMsDrums},       {"Taiko", kMsDrums},
    {"Melo Tom", kMsDrums},        {"Syn Drum", kMsDrums},        {"Rev Cymbal", kMsEffect},
    {"Fret Noise", kMsEffect},     {"Breath", kMsEffect},         {"Seashore", kMsEffect},
    {"Bird", kMsEffect},           {"Telephone", kMsEffect},      {"Helicopter", kMsEffect},
    {"Applause", kMsEffect},       {"Gunshot", kMsEffect},
}};

// Unlike ProgramName, an entry carries its own bank and program, so its position only sets the row
// order within source 1. variant() copies the name uncut, so it must already fit the 10 characters
// allowed for a multisound.
struct Variant {
    int bank, program;
    const char* name;
    uint16_t category;
};

// Variant presets of the SoundFont beyond the general programs.
constexpr Variant kVariants[] = {
    {8, 4, "Detune EP1", kMsKeyboard},   {8, 5, "Detune EP2", kMsKeyboard},
    {8, 6, "Coupled Hp", kMsKeyboard},   {8, 14, "Church Bel", kMsBellMallet},
    {8, 16, "Det Organ", kMsOrgan},      {8, 17, "Det Organ2", kMsOrgan},
    {8, 19, "Church Org", kMsOrgan},     {8, 21, "Musette", kMsOrgan},
    {8, 24, "Ukulele", kMsGuitar},       {8, 25, "12Str Gtr", kMsGuitar},
    {8, 26, "Slide Gtr", kMsGuitar},     {8, 28, "Funk Gtr", kMsGuitar},
    {8, 30, "Feedbk Gtr", kMsGuitar},    {8, 38, "Syn Bass 3", kMsBass},
    {8, 39, "Syn Bass 4", kMsBass},      {8, 40, "Slow Violn", kMsStrings},
    {8, 48, "Orch Pad", kMsStrings},     {8, 50, "Syn Str 3", kMsStrings},
    {8, 61, "Brass 2", kMsOrchestra},    {8, 62, "Syn Brass3", kMsSynthWave},
    {8, 63, "Syn Brass4", kMsSynthWave}, {8, 80, "Sine", kMsSingleWave},
    {8, 107, "Taisho", kMsGuitar},       {8, 115, "Castanets", kMsDrums},
    {8, 116, "Concert BD", kMsDrums},    {8, 117, "Melo Tom 2", kMsDrums},
    {16, 25, "Mandolin", kMsGuitar},     {9, 125, "Noise", kMsEffect},
};

// Kits have two numbers: their index in kKits, which run(), list() and multisoundPicks() use, and
// the SoundFont program stored here, which goes into the picks. Index 3, for example, is program
// 24.
struct Kit {
    int program;
    const char* name; // multisound name
    const char* tag;  // drum-sound name suffix, at most 4 characters
    bool electric;
};

// The order is fixed by the callers: source 0 takes index 0, source 1 takes 1 to 7, and run()
// moves to the next index when a kit's keys are used up. An entry inserted in the middle would
// shift the kits of several sources.
constexpr Kit kKits[] = {
    {0, "Drum Kit", "Std", false},    {8, "Room Kit", "Room", false},   {16, "Power Kit", "Powr", false},
    {24, "Elec Kit", "Elec", true},   {25, "Analog Kit", "Anlg", true}, {32, "Jazz Kit", "Jazz", false},
    {40, "Brush Kit", "Brsh", false}, {48, "Orch Kit", "Orch", false},
};

// Zones a sound may take, and its share when a source's zones are balanced: the acoustic
// and electric pianos are heard across the whole keyboard and keep most of their samples,
// the grand piano all of them. The pizzicato section's pitch drifts as its pluck decays,
// differently in every sample, so a sample played far from its root is out of tune: it
// keeps more of its samples too.
int zoneShare(int p, int maxZones) {
    // Tested before the piano cases, so that a small request stays small: the repeated programs
    // ask for 3 zones, and even the grand piano then gets 3 instead of 60.
    if (maxZones <= 3) return maxZones;
    // The tests narrow from here by order: program 0 must be caught before p <= 3, and 1 to 3
    // before p <= 5. Above 3 zones the caller's number has no effect for these programs, so source
    // 2's request of 8 and source 26's of 19 both give program 0 its 60.
    if (p == 0) return 60;
    if (p <= 3) return 24;
    if (p <= 5 || p == 45) return 16;
    // A floor, not a cap: requests from 4 to 12 come out as 12, and only one above 12 passes
    // through as given.
    return std::max(maxZones, 12);
}

// p indexes kPrograms unchecked and must lie in 0 to 127. The preset is taken from bank 0; other
// banks go through variant() or kit().
MultisoundPick program(int p, int maxZones = 8, const char* suffix = nullptr) {
    maxZones = zoneShare(p, maxZones);
    MultisoundPick m;
    m.bank = 0;
    m.program = p;
    m.name = kPrograms[size_t(p)].name;
    // The name is cut first so that name and suffix together stay within 10 characters:
    // "BrightPno" with " 2" keeps 8 characters and becomes "BrightPn 2", while "Piano" is short
    // enough to become "Piano 2" whole. The suffix must not exceed 10 characters, or the unsigned
    // subtraction wraps round and nothing is cut.
    if (suffix) m.name = m.name.substr(0, size_t(10 - std::string(suffix).size())) + suffix;
    m.category = kPrograms[size_t(p)].category;
    m.maxZones = maxZones;
    return m;
}

// The zone number is used as given, without zoneShare(), so the detuned electric pianos get the
// default 12 where programs 4 and 5 get 16.
MultisoundPick variant(const Variant& v, int maxZones = 12) {
    MultisoundPick m;
    m.bank = v.bank;
    m.program = v.program;
    m.name = v.name;
    m.category = v.category;
    m.maxZones = maxZones;
    return m;
}

// Bypasses zoneShare(), which would take the kit's program for a melodic one: kit program 0 would
// get the grand piano's 60 zones.
MultisoundPick kit(const Kit& k, int maxZones) {
    MultisoundPick m;
    m.bank = 128;
    m.program = k.program;
    m.name = k.name;
    m.category = kMsDrums;
    m.maxZones = maxZones;
    m.fixedPitch = true;
    return m;
}

// A themed run: the programs in order, repeated with a suffix when the source wants more.
std::vector<MultisoundPick> theme(std::initializer_list<int> programs, int count, int maxZones) {
    // programs must not be empty, since its size is the divisor below. The calls in
    // multisoundPicks() each give a count equal to the length of their list, so a program added to
    // a list needs its count raised too, or the last one drops out.
    std::vector<MultisoundPick> out;
    const std::vector<int> list(programs);
    for (int i = 0; i < count; ++i) {
        // Round 0 is the first pass through the list. With programs {0, 1} and a count of 5 the
        // result is Piano, BrightPno, "Piano 2", "BrightPn 2", "Piano 3"; from the third round on
        // the suffix stays " 3", so a fourth would repeat names.
        const int round = i / int(list.size());
        const char* suffix = round == 0 ? nullptr : round == 1 ? " 2" : " 3";
        // Repeats ask for 3 zones, which zoneShare() leaves alone, so a second helping of a
        // program costs little wave data.
        out.push_back(program(list[size_t(i) % list.size()], round == 0 ? maxZones : 3, suffix));
    }
    return out;
}

// The general programs that source 0 leaves to source 1.
constexpr int kSource1Programs[] = {2,  10, 15, 20, 23, 31, 37, 39, 41, 43,  44,  51,  54,  59,
                                    63, 67, 69, 76, 79, 84, 86, 96, 97, 101, 103, 111, 112, 124};

// Keeps the split between sources 0 and 1 in one table: source 0 skips what this finds, and source
// 1 walks the same table.
bool inSource1(int p) {
    for (int q : kSource1Programs)
        if (q == p) return true;
    return false;
}

} // namespace

// The order of the push_back calls and of the program lists is the row order of the result, so
// moving an entry renumbers the ones after it.
std::vector<MultisoundPick> multisoundPicks(int source) {
    std::vector<MultisoundPick> out;
    switch (source) {
    case 0: // the broad palette
        // 28 of the 128 programs are held back for source 1, which leaves 100 here, in ascending
        // order.
        for (int p = 0; p < 128; ++p)
            if (!inSource1(p)) out.push_back(program(p));
        // Makes room for the kit as the hundredth entry by dropping the last program, 127. The
        // number depends on the length of kSource1Programs: with more than 29 entries there,
        // resize would grow the list instead and add default picks with empty names.
        out.resize(99);
        out.push_back(kit(kKits[0], 12));
        break;
    case 1: // more of the same families
        // The four groups add up to 90 rows: 28 programs, 28 variants, 7 kits and 27 repeats.
        for (int p : kSource1Programs) out.push_back(program(p));
        for (const Variant& v : kVariants) out.push_back(variant(v));
        for (int k = 1; k < 8; ++k) out.push_back(kit(kKits[k], 10));
        // These programs are already in source 0, so they come back with the suffix " 2" and only
        // 3 zones each.
        for (int p : {0,  4,  16, 19, 24, 25, 27, 33, 38, 40, 48, 52, 56, 61,
                      65, 71, 73, 80, 81, 88, 89, 90, 91, 95, 99, 11, 12})
            out.push_back(program(p, 3, " 2"));
        break;
    case 2:
        out = theme({0, 1, 2, 3, 4, 5, 6, 7}, 8, 8);
        break; // pianos and keys
    case 3:
        out = theme({48, 49, 44, 45, 40, 41, 42, 43, 46, 47, 56, 57, 60, 61, 73, 71, 68}, 17, 8);
        break; // orchestra
    case 5:
        out =
            theme({80, 81, 86, 82, 83, 84, 87, 62, 63, 50, 51, 88, 89, 90, 94, 95, 96, 99, 100, 103}, 20, 6);
        break;
    case 6:
        out = theme({0}, 1, 12);
        break; // one grand piano
    case 7:
        out = theme({24, 25, 26, 27, 28, 29, 30, 31, 104, 105, 106, 107, 120, 46}, 14, 8);
        break; // guitars
    case 8:
        out = theme({32, 33, 34, 35, 36, 37, 38, 39, 87, 43, 58, 70}, 12, 8);
        break; // basses
    case 9:
        out = theme({104, 105, 106, 107, 108, 109, 110, 111, 114, 75, 77, 79, 15, 12,
                     13,  116, 117, 113, 115, 22,  23,  21,  46,  47, 78, 11, 118},
                    27, 6);
        break; // world
    case 10:
        out = theme({16, 17, 18, 19, 20, 21, 22, 23, 6}, 9, 8);
        break; // organs
    case 11:
        out = theme({52, 53, 54, 85, 91, 94, 92, 99, 100, 95, 88, 89, 121, 75, 76, 78}, 16, 6);
        break; // voices
    case 12:
        out = theme({8, 9, 10, 11, 12, 13, 14}, 7, 8);
        break; // mallets
    case 13:
        out = theme({56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67}, 12, 8);
        break; // brass and saxes
    case 14:
        out = theme({68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 64, 65, 109}, 15, 8);
        break; // reeds and pipes
    case 15:
        out = theme({80, 81, 86, 87, 82, 83, 84, 85, 88,  89,  90,  91,
                     92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103},
                    24, 5);
        break; // synth waves
    case 17:
        out = theme({48, 49, 50, 51, 40, 41, 42, 43, 44, 45, 110, 46, 55, 52, 53, 89, 92, 94}, 18, 8);
        break;
    case 26:
        out = theme({0}, 1, 19);
        break;
    case 27:
        out = theme({38, 39, 81, 80, 87, 62, 90, 50, 118, 117, 55, 102}, 12, 6);
        break; // dance
    case 29:
        out = theme({0, 4, 26, 32, 56, 59, 65, 66, 11, 16}, 10, 8);
        break; // jazz
    case 30:
        out = theme({29, 30, 27, 28, 18, 33, 34, 36, 31}, 9, 8);
        break; // rock
    case 31:
        out = theme({88, 89, 91, 92, 93, 94, 95, 96, 97, 99, 100, 101, 102, 49, 52, 122}, 16, 4);
        break; // ambient
    case 32:
        out = theme({48, 49, 44, 45, 40, 42, 56, 57, 58, 60, 61, 47, 46, 55}, 14, 8);
        break; // orchestral
    case 33:
        out = theme({0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 11, 12, 21, 10}, 17, 8);
        break; // keyboards
    case 34:
        out = theme({104, 105, 106, 107, 108, 109, 110, 111, 114, 75, 77, 79,
                     15,  12,  13,  116, 113, 115, 22,  23,  21,  46, 47, 78},
                    24, 6);
        break; // world
    case 35:
        out = theme({0,  4,  16, 24, 25, 27, 33, 38, 48, 50, 52, 56, 61,
                     62, 65, 73, 80, 81, 88, 89, 90, 11, 29, 30, 35, 55},
                    26, 6);
        break; // pop
    case 36:
        out = theme({55, 119, 120, 122, 123, 124, 125, 126}, 8, 4);
        break; // hits and effects
    default:
        break;
    }
    return out;
}

namespace {

// Seven characters, a space and a tag of at most four make up the 12 that a drum sound's name may
// have.
struct KeyName {
    const char* name; // at most 7 characters
    uint16_t category;
};

// Keys 27-87 of a general percussion kit.
constexpr int kFirstDrumKey = 27;
// Entry 0 is key 27 and entry 60 is key 87, so each name must keep its place: key 36 is entry 9,
// "Kick 1". run() takes the last key from the array's size.
constexpr std::array<KeyName, 61> kDrumKeys = {{
    {"High Q", kDsEffect},       {"Slap", kDsHuman},
    {"ScrPush", kDsEffect},      {"ScrPull", kDsEffect},
    {"Sticks", kDsPerc2},        {"Click", kDsEffect},
    {"Metro", kDsMisc},          {"MetBell", kDsMisc},
    {"Kick 2", kDsAcousticKick}, {"Kick 1", kDsAcousticKick},
    {"Stick", kDsAcousticSnare}, {"Snare 1", kDsAcousticSnare},
    {"Clap", kDsHuman},          {"Snare 2", kDsAcousticSnare},
    {"Tom F2", kDsTom},          {"HH Cls", kDsCymbal},
    {"Tom F1", kDsTom},          {"HH Ped", kDsCymbal},
    {"Tom L", kDsTom},           {"HH Open", kDsCymbal},
    {"Tom LM", kDsTom},          {"Tom HM", kDsTom},
    {"Crash 1", kDsCymbal},      {"Tom H", kDsTom},
    {"Ride 1", kDsCymbal},       {"China", kDsCymbal},
    {"RideBel", kDsCymbal},      {"Tamb", kDsPerc2},
    {"Splash", kDsCymbal},       {"Cowbell", kDsPerc2},
    {"Crash 2", kDsCymbal},      {"Vibslap", kDsPerc2},
    {"Ride 2", kDsCymbal},       {"Bongo H", kDsPerc1},
    {"Bongo L", kDsPerc1},       {"Conga M", kDsPerc1},
    {"Conga H", kDsPerc1},       {"Conga L", kDsPerc1},
    {"Timbl H", kDsPerc1},       {"Timbl L", kDsPerc1},
    {"Agogo H", kDsPerc2},       {"Agogo L", kDsPerc2},
    {"Cabasa", kDsPerc2},        {"Maracas", kDsPerc2},
    {"Whstl S", kDsHuman},       {"Whstl L", kDsHuman},
    {"Guiro S", kDsPerc2},       {"Guiro L", kDsPerc2},
    {"Claves", kDsPerc2},        {"Block H", kDsPerc2},
    {"Block L", kDsPerc2},       {"Cuica M", kDsPerc1},
    {"Cuica O", kDsPerc1},       {"Trngl M", kDsPerc2},
    {"Trngl O", kDsPerc2},       {"Shaker", kDsPerc2},
    {"Jingle", kDsPerc2},        {"BellTr", kDsPerc2},
    {"Castnet", kDsPerc2},       {"Surdo M", kDsPerc1},
    {"Surdo O", kDsPerc1},
}};

// key must lie in 27 to 87, since the table is indexed without a check; run() wraps to stay
// inside, while list() relies on its caller.
DrumPick drum(const Kit& k, int key) {
    DrumPick d;
    d.kit = k.program;
    d.key = key;
    const KeyName& n = kDrumKeys[size_t(key - kFirstDrumKey)];
    d.category = n.category;
    // The key table holds acoustic categories only, so the electric kits swap kick and snare here
    // and keep the rest. Key 36 of the kit at index 3 becomes "Kick 1 Elec" in kDsElectricKick;
    // key 37, "Stick", counts as a snare and is moved as well.
    if (k.electric && d.category == kDsAcousticKick) d.category = kDsElectricKick;
    if (k.electric && d.category == kDsAcousticSnare) d.category = kDsElectricSnare;
    d.name = std::string(n.name) + " " + k.tag;
    return d;
}

// count consecutive kit keys from firstKey, wrapping over 27-87 and on to the next kits.
void run(std::vector<DrumPick>& out, int kitIndex, int firstKey, int count) {
    int key = firstKey;
    int k = kitIndex;
    for (int i = 0; i < count; ++i) {
        // The remainder makes the kit at index 0 follow the one at index 7, so a long run can't
        // leave the table.
        out.push_back(drum(kKits[size_t(k) % std::size(kKits)], key));
        // The last key is 27 + 61 - 1 = 87. The next kit starts from 27 even if the run began
        // higher, so only the first kit is entered at firstKey.
        if (++key > kFirstDrumKey + int(kDrumKeys.size()) - 1) {
            key = kFirstDrumKey;
            ++k;
        }
    }
}

// For picked keys instead of a stretch: the order given is kept and the kit never changes.
// kitIndex is not wrapped here and must be 0 to 7.
void list(std::vector<DrumPick>& out, int kitIndex, std::initializer_list<int> keys) {
    for (int key : keys) out.push_back(drum(kKits[size_t(kitIndex)], key));
}

} // namespace

// The second argument of run() and list() is an index into kKits, not a SoundFont program. Sources
// 4, 16, 21 and 28 have drum sounds here but no multisounds, so an empty list from one of the two
// functions is normal.
std::vector<DrumPick> drumPicks(int source) {
    std::vector<DrumPick> out;
    switch (source) {
    case 0:
        // Keys 35 to 78 of the first kit; a run stays in one kit as long as firstKey + count - 1
        // is at most 87.
        run(out, 0, 35, 44);
        break;
    case 1:
        run(out, 1, 35, 41);
        break;
    case 4:
        run(out, 3, 35, 28);
        break;
    case 9:
        list(out, 4, {35, 36, 37, 38, 39, 40, 42, 44, 46, 49, 56, 75});
        break;
    case 11:
        list(out, 5, {35, 36, 38, 40, 42, 46, 49, 51});
        break;
    case 14:
        run(out, 6, 35, 14);
        break;
    case 15:
        run(out, 2, 35, 20);
        break;
    case 16:
        run(out, 7, 35, 13);
        break;
    case 17:
        run(out, 0, 60, 9);
        break;
    case 21:
        // 411 is six full kits of 61 keys, indices 0 to 5, and then 45 keys of index 6, from 27 to
        // 71.
        run(out, 0, kFirstDrumKey, 411);
        break; // the collection: every kit's keys in turn
    case 26:
        run(out, 0, 60, 19);
        break;
    case 27:
        run(out, 3, kFirstDrumKey, 57);
        break;
    case 28:
        run(out, 4, 35, 13);
        break;
    case 29:
        run(out, 5, 35, 50);
        break;
    case 30:
        run(out, 6, 35, 40);
        break;
    case 31:
        run(out, 2, kFirstDrumKey, 51);
        break;
    case 32:
        // Spans two kits: the 61 keys of index 1, then 38 of index 2, from 27 to 64. Source 33
        // does the same with indices 4 and 5.
        run(out, 1, kFirstDrumKey, 99);
        break;
    case 33:
        run(out, 4, kFirstDrumKey, 99);
        break;
    case 34:
        run(out, 0, 35, 36);
        break;
    case 35:
        run(out, 7, 35, 14);
        break;
    case 36:
        run(out, 3, 35, 48);
        break;
    default:
        break;
    }
    return out;
}

} // namespace wavebuild
