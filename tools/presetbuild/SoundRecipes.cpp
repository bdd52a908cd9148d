// One row per sound family, style, kit style and combination kind. Times and levels
// are the engine's 0-99 values; effect types are the engine's 0-34.
#include "tools/presetbuild/SoundRecipes.h"

#include <iterator>
#include <string>

namespace presetbuild {

namespace {

// clang-format off
// A piano decays, a pad swells, an organ sustains, a bass is dry and punchy.
//   family         GM programs tag      instrument   character
//   amp EG {attack time, attack level, decay time, decay level, slope time, sustain level, release}
//   filter EG (same fields), cutoff, EG intensity, key track, velocity to filter, velocity to amp,
//   vibrato rate, delay, auto depth, wheel depth, insert {type, wet}, mono, complement GM program, tag
const FamilyRecipe kFamilies[] = {
    {"Piano",      0,   3,  "Piano", kPiano,      kAcoustic,
     {0, 99, 60, 80, 82, 0, 38},  {0, 99, 50, 55, 60, 30, 35}, 62, 45, 30, 50, 79,
     60, 0, 0, 5, {kHall, 18}, false, 48, "Str"},
    {"E.Piano",    4,   5,  "Keys",  kKeyboard,   kElectric,
     {0, 99, 50, 60, 65, 0, 30},  {0, 99, 40, 50, 50, 25, 30}, 58, 40, 20, 45, 75,
     55, 0, 0, 5, {kTremolo, 35}, false, 89, "Pad"},
    {"Harpsi",     6,   7,  "Keys",  kKeyboard,   kAcoustic | kBright,
     {0, 99, 40, 50, 55, 0, 20},  {0, 99, 30, 60, 40, 40, 20}, 75, 30, 25, 30, 63,
     55, 0, 0, 5, {kRoom, 16}, false, 48, "Str"},
    {"Mallet",     8,  15,  "Bell",  kBellMallet, kAcoustic,
     {0, 99, 45, 55, 60, 0, 40},  {0, 99, 35, 50, 50, 30, 35}, 70, 35, 20, 40, 75,
     50, 0, 0, 5, {kHall, 21}, false, 88, "Pad"},
    {"Organ",     16,  20,  "Organ", kOrgan,      kElectric | kJazzFunk,
     {0, 99, 10, 99, 10, 99, 12}, {0, 99, 10, 80, 10, 80, 10}, 80, 10, 0, 0, 38,
     60, 0, 0, 5, {kRotary, 50}, false, 52, "Vox", 65},
    {"Reed Organ",21,  23,  "Wind",  kWoodwind,   kAcoustic | kEthnic,
     {8, 99, 20, 90, 20, 88, 18}, {5, 99, 20, 75, 20, 70, 15}, 72, 20, 10, 20, 50,
     55, 30, 1, 5, {kRoom, 14}, false, 48, "Str", 85},
    {"Guitar",    24,  26,  "Gtr",   kGuitar,     kAcoustic,
     {0, 99, 45, 50, 55, 0, 30},  {0, 99, 30, 50, 40, 30, 25}, 65, 40, 20, 45, 79,
     55, 0, 0, 5, {kChorus, 25}, false, 48, "Str"},
    {"E.Guitar",  27,  31,  "Gtr",   kGuitar,     kElectric | kPopRock,
     {0, 99, 50, 60, 60, 30, 25}, {0, 99, 35, 55, 45, 40, 25}, 68, 35, 15, 35, 71,
     55, 0, 0, 5, {kOverdrive, 40}, false, 89, "Pad"},
    {"Bass",      32,  37,  "Bass",  kBass,       kAcoustic | kFast,
     {0, 99, 35, 75, 50, 55, 12}, {0, 99, 25, 40, 30, 30, 10}, 55, 40, 10, 40, 75,
     55, 0, 0, 5, {kEq, 0}, false, 38, "Syn"},
    {"Synth Bass",38,  39,  "Bass",  kBass,       kSynthesized | kDance,
     {0, 99, 30, 70, 40, 60, 10}, {0, 99, 30, 30, 35, 20, 10}, 45, 60, 10, 45, 63,
     55, 0, 0, 5, {kNone, 0}, true, 33, "Fngr"},
    {"Strings",   40,  45,  "Str",   kStrings,    kAcoustic | kOrchestral,
     {25, 99, 30, 95, 40, 90, 45},{20, 99, 40, 80, 40, 75, 40}, 60, 25, 15, 30, 68,
     55, 45, 1, 5, {kHall, 24}, false, 52, "Vox"},
    {"Harp",      46,  46,  "Harp",  kStrings,    kAcoustic | kOrchestral,
     {0, 99, 50, 55, 60, 0, 45},  {0, 99, 40, 55, 50, 35, 40}, 68, 30, 20, 35, 79,
     50, 0, 0, 5, {kHall, 24}, false, 48, "Str"},
    {"Timpani",   47,  47,  "Hit",   kDrumsHit,   kOrchestral,
     {0, 99, 55, 50, 60, 0, 45},  {0, 99, 40, 50, 50, 30, 40}, 60, 30, 10, 40, 79,
     50, 0, 0, 0, {kConcertHall, 35}, false, 48, "Str"},
    {"Ensemble",  48,  51,  "Str",   kStrings,    kOrchestral | kLayered,
     {35, 99, 35, 95, 40, 92, 55},{30, 99, 40, 85, 40, 80, 50}, 58, 20, 15, 25, 68,
     50, 50, 1, 5, {kConcertHall, 35}, false, 52, "Vox"},
    {"Choir",     52,  54,  "Vox",   kVocalAiry,  kSlow | kLayered,
     {40, 99, 40, 95, 45, 92, 55},{35, 99, 40, 85, 40, 80, 50}, 60, 15, 10, 20, 59,
     45, 50, 1, 5, {kHall, 28}, false, 89, "Pad"},
    {"Orch Hit",  55,  55,  "Hit",   kDrumsHit,   kOrchestral | kFast,
     {0, 99, 40, 40, 50, 0, 30},  {0, 99, 30, 50, 40, 30, 25}, 75, 25, 10, 30, 71,
     50, 0, 0, 0, {kHall, 21}, false, 48, "Str"},
    {"Brass",     56,  61,  "Brass", kBrass,      kAcoustic | kOrchestral,
     {8, 99, 25, 90, 30, 85, 20}, {10, 99, 30, 70, 35, 65, 20}, 50, 45, 20, 50, 71,
     55, 40, 1, 5, {kRoom, 16}, false, 48, "Str"},
    {"Syn Brass", 62,  63,  "Brass", kBrass,      kSynthesized | kFat,
     {5, 99, 30, 85, 30, 80, 22}, {5, 99, 35, 60, 35, 50, 20}, 45, 60, 15, 50, 63,
     55, 0, 0, 5, {kEnsemble, 30}, false, 81, "Saw"},
    {"Reed",      64,  71,  "Wind",  kWoodwind,   kAcoustic | kSolo,
     {6, 99, 25, 90, 30, 85, 18}, {8, 99, 30, 70, 30, 65, 18}, 58, 35, 15, 40, 68,
     55, 40, 1, 5, {kRoom, 16}, false, 48, "Str", 85},
    {"Pipe",      72,  79,  "Wind",  kWoodwind,   kAcoustic | kSoft,
     {10, 99, 25, 92, 30, 88, 22},{10, 99, 30, 75, 30, 70, 20}, 62, 25, 10, 30, 74,
     55, 40, 1, 5, {kHall, 21}, false, 89, "Pad"},
    {"Lead",      80,  87,  "Lead",  kSynthLead,  kSynthesized | kSolo,
     {0, 99, 20, 90, 30, 85, 15}, {0, 99, 35, 60, 40, 55, 15}, 55, 55, 20, 40, 74,
     60, 35, 1, 5, {kDelay, 18}, true, 81, "Saw"},
    {"Pad",       88,  95,  "Pad",   kSynthPad,   kSynthesized | kSlow,
     {45, 99, 50, 95, 50, 92, 65},{50, 99, 55, 85, 50, 80, 60}, 50, 30, 10, 20, 59,
     45, 50, 0, 5, {kChorus, 35}, false, 48, "Str"},
    {"Motion",    96, 103,  "Motion",kMotion,     kSynthesized | kSlow,
     {20, 99, 60, 90, 60, 85, 60},{30, 99, 60, 70, 60, 60, 60}, 55, 40, 10, 25, 59,
     35, 20, 0, 5, {kDelay, 20}, false, 89, "Pad"},
    {"World",    104, 111,  "World", kGuitar,     kEthnic | kAcoustic,
     {0, 99, 45, 55, 55, 20, 30}, {0, 99, 35, 55, 45, 35, 25}, 66, 35, 20, 40, 75,
     55, 20, 1, 5, {kRoom, 16}, false, 48, "Str"},
    {"Bell",     112, 114,  "Bell",  kBellMallet, kEthnic,
     {0, 99, 55, 55, 65, 0, 50},  {0, 99, 40, 55, 50, 35, 45}, 72, 30, 20, 35, 75,
     50, 0, 0, 5, {kHall, 24}, false, 88, "Pad"},
    {"Perc",     115, 119,  "Hit",   kDrumsHit,   kFast,
     {0, 99, 40, 45, 45, 0, 30},  {0, 99, 30, 50, 40, 30, 25}, 70, 30, 10, 35, 75,
     50, 0, 0, 0, {kRoom, 18}, false, 89, "Pad"},
    {"Effect",   120, 127,  "FX",    kSfx,        kSynthesized,
     {5, 99, 50, 80, 55, 70, 50}, {10, 99, 50, 70, 55, 60, 45}, 60, 30, 10, 25, 59,
     40, 0, 0, 5, {kDelay, 20}, false, 89, "Pad"},
};

// A multisound sampled from a whole kit (one sample per key, fixed pitch).
const FamilyRecipe kKitMultisound =
    {"Kit",        0,   0,  "Hit",   kDrumsHit,   kAcoustic | kFast,
     {0, 99, 0, 99, 0, 99, 45},   {0, 99, 30, 60, 40, 50, 30}, 85, 10, 0, 20, 75,
     50, 0, 0, 0, {kRoom, 16}, false, 89, "Pad"};
// clang-format on

// A plucked string: no bow, the sound decays.
constexpr Envelope kPluck = {0, 99, 45, 45, 55, 0, 30};
// A sound that swells by itself (reverse cymbal) or dies away by itself (a pizzicato
// section): held at full level until released.
constexpr Envelope kHeld = {0, 99, 0, 99, 0, 99, 35};
// A synth pad played like a keyboard: quick attack, a body that settles.
constexpr Envelope kPolyKeys = {2, 99, 40, 85, 45, 80, 40};
// A struck or plucked pad that dies away by itself (Atmosphere): a quick attack, which the
// styles keep, and a long fall to a quiet hold.
constexpr Envelope kStruckPad = {0, 99, 55, 80, 65, 45, 55};
// An electric piano held down: the tine's strike falls to a quiet hum that stays while the
// key is held, instead of dying away like an acoustic piano's string.
constexpr Envelope kHeldTine = {0, 99, 50, 65, 70, 30, 30};
// The second electric piano's bell-like tine rings on longer and holds louder.
constexpr Envelope kHeldBell = {0, 99, 55, 80, 75, 65, 30};

// clang-format off
//   GM program, amp EG, cutoff, attack, release, insert {type, wet}, detune[, level, auto vibrato]
const InstrumentRecipe kInstruments[] = {
    {1,   nullptr,    25,   0,   0, {kExciter, 45},  0},  // Bright piano: open filter, exciter
    {2,   nullptr,    10,   0,   0, {kChorus, 30},   0},  // Electric grand: chorus
    {3,   nullptr,     5,   0,  -5, {kRoom, 18},    12, 62},  // Honky-tonk: detuned unison, a small room; 4 dB under its family
    {4,   &kHeldTine,  0,   0,   0, {kNone, 0},      0},  // E.Piano 1: held, the tine hums on
    {5,   &kHeldBell,  8,   0,   0, {kChorus, 40},   0},  // E.Piano 2: the same, chorus rather than tremolo
    {7,   nullptr,    12,   0,  -5, {kPhaser, 35},   0},  // Clavi
    {17,  nullptr,     8,   0,   0, {kRotary, 30},   0},  // Percussive organ
    {18,  nullptr,     5,   0,   0, {kRotary, 25},   0, 125},  // Rock organ: a light rotary, 2 dB over its
    // family to stay as loud. At 60 % wet the cabinet combed the dry lows: at C2 the 16' and 8' fell 6 dB
    // and the 4' 23 dB under FluidSynth's, and the 5 1/3' and 2 2/3' left on top share a period a fourth
    // below the key, which half the frames of a held note read
    {19,  nullptr,     0,   5,  15, {kConcertHall, 25}, 0}, // Church organ: a light hall, whose tail
    // beats against the held pipes (4-5 dB over 50 ms windows at 45 % wet, 2.3 at 25 %)
    {27,  nullptr,     0,   0,   0, {kChorus, 35},   0, 72},  // Clean guitar: 3 dB under its family, whose
    // bright style (open filter, exciter) would lift its clean highs 5 dB over the plain sound
    {9,   nullptr,     0,   0,   0, {kNone, 0},      0, 45},  // Glockenspiel: 7 dB under its family
    {12,  nullptr,     0,   0,   0, {kNone, 0},      0, 80},  // Marimba: 2 dB under its family
    {14,  nullptr,     0,   0,   0, {kNone, 0},      0, 70},  // Tubular bells: 3 dB under their family
    {28,  &kPluck,   -12,   0, -10, {kEq, 0},        0, 60},  // Muted guitar: 4 dB under its family
    {31,  nullptr,    10,   0,  10, {kHall, 24},     0},  // Harmonics
    {36,  nullptr,    15,   0,   0, {kEq, 0},        0},  // Slap bass
    {39,  nullptr,   -12,   0,   0, {kChorus, 30},   0},  // Synth bass 2
    {44,  nullptr,     0,   0,   0, {kTremolo, 40},  0},  // Tremolo strings
    {45,  &kHeld,      5,   0,   0, {kEq, 0},        0, 52},  // Pizzicato: dry, at the level it had through
    // the hall (3 dB under the bowed strings), whose tail outlasts the short pluck and moved
    // its pitch at middle C from +7 to +24 cents (at 12 % wet to -2, through a room to -34). The
    // samples die away by themselves: a pluck envelope cut the late part of a note, whose
    // players have drifted flat, and left C6 reading 18 cents sharp (let ring, 9)
    {49,  nullptr,    -8,  30,  10, {kConcertHall, 40}, 0}, // Slow strings
    {85,  nullptr,     0,   0,   0, {kDelay, 12},    0},  // Solo vox: a lighter echo, whose repeats of
    // the sung vowel comb-filter it as its pitch moves (a held C4 swung 4.0 dB at 18 %, 4.1 darker)
    {50,  nullptr,     5,   0,   0, {kEnsemble, 40}, 10}, // Synth strings 1
    {51,  nullptr,   -12,  12,   5, {kChorus, 40},   0},  // Synth strings 2
    {63,  nullptr,   -15,  10,   0, {kEnsemble, 35}, 0},  // Synth brass 2
    {72,  nullptr,     0,   0,   0, {kEq, 0},        0},  // Piccolo: dry
    {78,  nullptr,     0,   0,   0, {kNone, 0},      0, 99, 0}, // Whistle: the recording's own vibrato
    {82,  nullptr,     0,   0,   0, {kNone, 0},      0, 75},  // Calliope: 2.5 dB under its family
    {87,  nullptr,   -10,   0,   0, {kNone, 0},      7},  // Bass and lead: darker, doubled
    {89,  nullptr,   -15,   5,   5, {kHall, 28},     0},  // Warm pad: dark, a hall
    {90,  &kPolyKeys, 10,   0,   0, {kChorus, 35},  10},  // Polysynth: played like keys
    {91,  nullptr,   -12,   0,   5, {kEnsemble, 40}, 0},  // Space voice: darker, an ensemble
    {94,  nullptr,    -5,  15,  15, {kEnsemble, 45}, 0},  // Halo pad: a slow swell
    {95,  nullptr,     5,  10,   5, {kFlanger, 30},  0},  // Sweep pad
    {99,  &kStruckPad, 0,   0,   0, {kNone, 0},      0},  // Atmosphere: struck, it dies away
    {103, nullptr,     0,   0,   0, {kNone, 0},      6},  // Star theme: a detuned pair, fuller
    {110, nullptr,     0,   0,   0, {kEq, 0},        0},  // Fiddle: close and dry, as loud as its family
    {112, nullptr,     0,   0,   0, {kNone, 0},      0, 62},  // Tinkle bell: 4 dB under its family
    {120, nullptr,     0,   0,   0, {kNone, 0},      0, 72},  // Fret noise: 3 dB under its family, for the same reason
    {116, nullptr,     0,   0,   0, {kNone, 0},      0, 70},  // Taiko: 3 dB under its family
    {119, &kHeld,      0,   0,   0, {kHall, 24},     0},  // Reverse cymbal: its own swell
};

// The variant presets that differ from their general program in the way their names say.
// (program is the variant's SoundFont bank * 128 + program.)
const InstrumentRecipe kVariantInstruments[] = {
    {8 * 128 + 4, &kHeldTine,  0,   0,   0, {kChorus, 35},  12},  // Detuned E.Piano 1: a detuned pair
    {8 * 128 + 5, &kHeldBell,  8,   0,   0, {kEnsemble, 40}, 10}, // Detuned E.Piano 2: OSC 2 10 cents
    // up (at 12, C2 read 10-11 cents sharp through the ensemble, against 0 without the pair)
    {8 * 128 + 28, &kPluck,    0,   0, -10, {kChorus, 25},  0},   // Funk guitar: muted, as loud as its family
};

// Sounds of the set that sit louder than the rest of their family, by catalog name, and
// the OSC level that evens them out. Source 1's reduced piano, which sat 5 dB over the full
// piano at middle C while its C7 sample played there two octaves down, now plays the full
// piano's own zone there (the A#4 sample) at its level.
struct SoundLevel {
    const char* name;
    uint8_t level;
};
constexpr SoundLevel kSoundLevels[] = {{"Piano 2", 99}};

// Whole kits played one sample per key, by SoundFont kit program: each has a room, an
// envelope and a colour of its own, as its name says (many share their samples).
const InstrumentRecipe kKitInstruments[] = {
    {8,  nullptr,      0,   0,  10, {kRoom, 32},       0},       // Room: a bigger room
    {16, nullptr,      8,   0,   0, {kEarly1, 40},     0},       // Power: bright, close reflections
    {32, nullptr,     -8,   0,  -8, {kHall, 16},       0},       // Jazz: warm, a small hall
    {40, nullptr,    -15,   0,   5, {kRoom, 22},       0},       // Brush: dark and soft
    {48, nullptr,     -5,   0,  20, {kConcertHall, 32}, 0},      // Orchestra: the concert hall
};
// clang-format on

} // namespace

// clang-format off
// The first style is the plain sound; later styles vary it. A word, where given, is
// put before or after the sound's name.
// The reverbs and reflections of Hall, Stage and Near stay light: their delayed copies of a
// held pad or a blown note whose pitch moves comb-filter it, and at 28-35 % wet the level
// swings 5-6 dB over 50 ms windows (3-3.7 dB at 18-20 %).
const StyleRecipe kStyles[] = {
    //  word      prefix cutoff attack release insert       layer              mono   character
    {nullptr,  false,   0,   0,   0, {kNone, 0},        Layer::None,       false, 0},
    {"+",      false,   0,   0,   0, {kNone, 0},        Layer::Complement, false, kLayered},
    {"Hall",   false,   0,   0,  10, {kHall, 18},       Layer::None,       false, 0},
    {"Bright", true,   22,   0,   0, {kExciter, 40},    Layer::None,       false, kBright},
    {"Soft",   true,  -18,   8,   6, {kNone, 0},        Layer::None,       false, kSoft},
    {"Wide",   false,   0,   0,   0, {kEnsemble, 45},   Layer::Detune,     false, kFat},
    {"Oct",    false,   5,   0,   0, {kNone, 0},        Layer::Octave,     false, kFat},
    {"Dark",   true,  -30,   0,   0, {kNone, 0},        Layer::None,       false, kDark},
    {"Pad",    false, -10,  40,  40, {kChorus, 40},     Layer::None,       false, kSlow},
    {"Echo",   false,   0,   0,   5, {kDelay, 20},      Layer::None,       false, 0},
    {"Trem",   false,   0,   0,   0, {kTremolo, 50},    Layer::None,       false, 0},
    {"Mono",   true,    5,   0,  -5, {kNone, 0},        Layer::None,       true,  kSolo},
    {"Room",   false,   0,   0,   5, {kRoom, 20},       Layer::None,       false, 0},
    {"Phase",  false,   0,   0,   0, {kPhaser, 45},     Layer::None,       false, 0},
    {"Drive",  false,  10,   0,   0, {kOverdrive, 30},  Layer::None,       false, kFat},
    {"Flange", false,   0,   0,   0, {kFlanger, 40},    Layer::None,       false, 0},
    {"Stage",  false,   5,   0,   0, {kLiveStage, 20},  Layer::None,       false, 0},
    {"EQ",     false,  10,   0,   0, {kEq, 0},          Layer::None,       false, kBright},
    {"Near",   false,   0,   0,  -5, {kEarly1, 20},     Layer::None,       false, kFast},
};
const int kStyleCount = int(std::size(kStyles));

// Four kits a card bank, more in the collection; each takes the card's own drum sounds
// where it has them and the internal kits' otherwise.
const KitStyle kKitStyles[] = {
    {"Kit",   false,   0,   0},
    {"Room",  true,    0,  10},
    {"Tight", false,  10, -25},
    {"Deep",  true,  -15,  20},
};
const int kKitStyleCount = int(std::size(kKitStyles));

// Combinations as a player sets them up: layers with the second sound behind the first,
// splits with the bass under the main sound (both about centred, the bass at full level;
// a few pan steps off the centre where the master effects lean the other way),
// velocity layers that add a sound of the same kind on top of a continuing one, softer
// (no level jump), stacks
// of three to eight tracks. Levels are linear: 45 sits about 7 dB behind 99. The main
// sound's level evens out the kinds: a stack that adds layers under it sits lower, a
// split's middle part, alone at middle C, higher.
//   role, level, transpose, key bottom, key top, velocity bottom, pan
const CombinationRecipe kCombinationRecipes[] = {
    {CombinationKind::Layer, '+', kHall, kChorus, 2,
     {{Role::Lead, 95, 0, 0, 127, 1, 50}, {Role::Behind, 43, 0, 0, 127, 1, 50}}},
    {CombinationKind::Split, '/', kRoom, kDelay, 2,
     {{Role::Bass, 99, 0, 0, 59, 1, 49}, {Role::Lead, 99, 0, 60, 127, 1, 48}}},
    {CombinationKind::VelocitySwitch, '>', kConcertHall, kNone, 2,
     {{Role::Lead, 74, 0, 0, 127, 1, 50}, {Role::Alike, 14, 0, 0, 127, 100, 50}}},
    {CombinationKind::Stack, '&', kLiveStage, kDelay, 3,
     {{Role::Lead, 85, 0, 0, 127, 1, 50}, {Role::Behind, 40, 0, 0, 127, 1, 47},
      {Role::Bright, 30, 12, 0, 127, 1, 53}}},
    {CombinationKind::Split, '/', kHall, kChorus, 4,
     {{Role::Bass, 99, 0, 0, 59, 1, 50}, {Role::Lead, 85, 0, 60, 127, 1, 50},
      {Role::Behind, 40, 0, 60, 127, 1, 50}, {Role::Behind, 30, 0, 0, 59, 1, 50}}},
    {CombinationKind::Stack, '&', kConcertHall, kDelay, 8,
     {{Role::Bass, 90, 0, 0, 47, 1, 50}, {Role::Lead, 68, 0, 48, 127, 1, 50},
      {Role::Behind, 32, 0, 48, 127, 1, 40}, {Role::Behind, 29, 0, 48, 127, 1, 60},
      {Role::Bright, 24, 12, 60, 127, 1, 55}, {Role::Alike, 16, 0, 48, 127, 100, 45},
      {Role::Behind, 22, -12, 48, 127, 1, 50}, {Role::Bright, 22, 0, 72, 127, 1, 50}}},
    {CombinationKind::Stack, '&', kHall, kEnsemble, 3,
     {{Role::Other, 76, 0, 0, 127, 1, 50}, {Role::Other, 43, -12, 0, 127, 1, 50},
      {Role::Behind, 33, 0, 0, 127, 1, 50}}},
    {CombinationKind::Split, '/', kHall, kNone, 3,
     {{Role::Bass, 86, 0, 0, 54, 1, 50}, {Role::Behind, 80, 0, 55, 71, 1, 50},
      {Role::Bright, 78, 0, 72, 127, 1, 50}}},
};
const int kCombinationRecipeCount = int(std::size(kCombinationRecipes));
// clang-format on

const InstrumentRecipe* instrumentOf(int soundFontBank, int program) {
    if (soundFontBank == 128) {
        for (const auto& i : kKitInstruments)
            if (i.program == program) return &i;
        return nullptr;
    }
    for (const auto& i : kVariantInstruments)
        if (i.program == soundFontBank * 128 + program) return &i;
    for (const auto& i : kInstruments)
        if (i.program == program) return &i;
    return nullptr;
}

bool keepsCourse(uint8_t t) {
    return t == kNone || t == kEq || t == kExciter || t == kTremolo;
}

uint8_t soundLevel(const std::string& name) {
    for (const auto& l : kSoundLevels)
        if (name == l.name) return l.level;
    return 99;
}

const FamilyRecipe& familyOf(int generalProgram, bool drumKitMultisound) {
    if (drumKitMultisound) return kKitMultisound;
    for (const auto& f : kFamilies)
        if (generalProgram >= f.firstProgram && generalProgram <= f.lastProgram) return f;
    return kFamilies[0];
}

} // namespace presetbuild
