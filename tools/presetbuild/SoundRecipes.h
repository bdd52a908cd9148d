// The sound recipes of our factory banks: per sound family (chosen by the General MIDI
// program a multisound was sampled from) the envelopes, filter, velocity response, MGs
// and insert effect that suit it; the styles that vary a family's sound; the kit
// styles; and the combination kinds. Build-time tool; constant data.
#pragma once

#include <cstdint>
#include <string>

namespace presetbuild {

// Effect types the recipes use.
constexpr uint8_t kNone = 0, kHall = 1, kConcertHall = 3, kRoom = 4, kLiveStage = 6, kEarly1 = 7, kDelay = 10,
                  kChorus = 12, kFlanger = 14, kPhaser = 16, kTremolo = 18, kEq = 20, kOverdrive = 21,
                  kExciter = 23, kEnsemble = 24, kRotary = 25;
// The preset encoding names types 0-33 of the effect unit's 34 effects, so the cards
// use no compressor (type 34).

// The General MIDI program of the pizzicato strings.
constexpr int kPizzicato = 45;

// An envelope in the engine's 0-99 times and levels.
struct Envelope {
    uint8_t attackTime, attackLevel, decayTime, decayLevel, slopeTime, sustainLevel, releaseTime;
};

struct InsertEffect {
    uint8_t type; // effect type 0-34, 0 none
    uint8_t wet;  // 0-99; 0 takes the type's default level
};

struct FamilyRecipe {
    const char* family;
    int firstProgram, lastProgram; // General MIDI programs 0-127 the family covers
    const char* tag;               // a short word naming the family in combination names
    uint16_t instrument;           // program instrument category bits (browser filter)
    uint16_t character;            // program character category bits
    Envelope amp;                  // VDA
    Envelope filter;               // VDF EG
    uint8_t cutoff;                // 0-99
    uint8_t filterEgIntensity;     // 0-99
    int8_t keyTrackCutoff;         // -99..99
    int8_t velocityToFilter;       // -99..99: velocity to VDF EG intensity
    int8_t velocityToAmp;          // -99..99: velocity to VDA EG intensity
    uint8_t vibratoRate;           // pitch MG frequency 0-99
    uint8_t vibratoDelay;          // 0-99
    uint8_t autoVibrato;           // pitch MG intensity without the wheel, 0-99
    uint8_t wheelVibrato;          // CC #1 to pitch MG intensity, 0-99
    InsertEffect insert;
    bool mono;
    int complementProgram;     // General MIDI program layered by the "+" style
    const char* complementTag; // its short name in program names
    uint8_t level = 99;        // OSC level, linear in amplitude: evens out the families' loudness
};

// What a style changes on top of the family.
enum class Layer : uint8_t {
    None,       // a single program
    Complement, // OSC 2 plays the family's complementary sound
    Detune,     // OSC 2 plays the same sound slightly detuned
    Octave,     // OSC 2 plays the same sound an octave up
};

struct StyleRecipe {
    const char* word;    // null: the plain name
    bool prefix;         // the word goes before the sound's name
    int8_t cutoff;       // added to the family's cutoff
    int8_t attack;       // added to the VDA attack time
    int8_t release;      // added to the VDA release time
    InsertEffect insert; // type 0: the family's own
    Layer layer;
    bool mono;
    uint16_t character; // character bits added
};

// What sets one instrument apart from the rest of its family: its own envelope where the
// family's does not fit it (a plucked string among bowed ones, a swell among hits), a
// brighter or darker filter, a detuned second oscillator, its own insert effect.
struct InstrumentRecipe {
    int program;             // General MIDI program
    const Envelope* amp;     // null: the family's VDA envelope
    int8_t cutoff;           // added to the family's cutoff
    int8_t attack;           // added to the VDA attack time
    int8_t release;          // added to the VDA release time
    InsertEffect insert;     // type 0: the family's own
    int8_t detune;           // non-zero: OSC 2 plays the same sound this much detuned
    uint8_t level = 99;      // scales the family's OSC level (linear; 99 keeps it, more raises it)
    int8_t autoVibrato = -1; // pitch MG intensity without the wheel, -1: the family's
};

struct KitStyle {
    const char* word;   // the kit name's second word
    bool internalFirst; // prefer the internal kit of source 1 over source 0
    int8_t tune, decay; // drum key tune and decay offsets
};

enum class CombinationKind : uint8_t { Layer, Split, VelocitySwitch, Stack };

// What a combination's track looks for among the bank's programs.
enum class Role : uint8_t {
    Lead,   // the main sound: no bass
    Bass,   // a bass
    Behind, // strings, a pad or voices, to sit behind the main sound
    Bright, // a bell, mallet or synth lead for the top
    Other,  // a sound of another family than the lead's, no bass
    Alike,  // another program of the lead's kind, to come in on top at high velocities
};

struct TrackRecipe {
    Role role;
    uint8_t level;             // 0-99, linear in amplitude
    int8_t transpose;          // semitones
    uint8_t keyBottom, keyTop; // key zone
    uint8_t velocityBottom;    // velocity zone from here to 127
    uint8_t pan;               // 0-100, 50 centre
};

struct CombinationRecipe {
    CombinationKind kind;
    char joiner;              // between the two tags of the name
    uint8_t master1, master2; // master effect types
    int trackCount;           // 1-8
    TrackRecipe tracks[8];
};

const FamilyRecipe& familyOf(int generalProgram, bool drumKitMultisound);
// The instrument's own changes to its family, or null: by SoundFont bank and program (a
// variant preset, else its general program; bank 128 a whole kit).
const InstrumentRecipe* instrumentOf(int soundFontBank, int program);
// The OSC level (0-99, linear) that evens out a sound of the set louder than its family.
uint8_t soundLevel(const std::string& name);
// Whether an insert effect type leaves a short sound's course as it is: it adds no delayed
// copy (reverb, reflections, echo), sweeps no phase (chorus, ensemble, flanger, phaser,
// rotary) and mixes no partials (overdrive). None, the EQ, the exciter and the tremolo.
bool keepsCourse(uint8_t effectType);
extern const StyleRecipe kStyles[];
extern const int kStyleCount;
extern const KitStyle kKitStyles[];
extern const int kKitStyleCount;
extern const CombinationRecipe kCombinationRecipes[];
extern const int kCombinationRecipeCount;

// Program category bits of the browser filter.
enum ProgramInstrument : uint16_t {
    kPiano = 1 << 0,
    kKeyboard = 1 << 1,
    kOrgan = 1 << 2,
    kBellMallet = 1 << 3,
    kStrings = 1 << 4,
    kWoodwind = 1 << 5,
    kBrass = 1 << 6,
    kVocalAiry = 1 << 7,
    kGuitar = 1 << 8,
    kBass = 1 << 9,
    kSynthLead = 1 << 10,
    kSynthPoly = 1 << 11,
    kSynthPad = 1 << 12,
    kMotion = 1 << 13,
    kSfx = 1 << 14,
    kDrumsHit = 1 << 15,
};
enum ProgramCharacter : uint16_t {
    kBright = 1 << 0,
    kDark = 1 << 1,
    kFast = 1 << 2,
    kSlow = 1 << 3,
    kFat = 1 << 4,
    kSoft = 1 << 5,
    kSolo = 1 << 6,
    kLayered = 1 << 7,
    kAcoustic = 1 << 8,
    kElectric = 1 << 9,
    kEthnic = 1 << 10,
    kSynthesized = 1 << 11,
    kDance = 1 << 12,
    kPopRock = 1 << 13,
    kJazzFunk = 1 << 14,
    kOrchestral = 1 << 15,
};

} // namespace presetbuild
