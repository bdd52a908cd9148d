#include "tools/presetbuild/ProgramDesign.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/EffectParameterTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace presetbuild {

using namespace zem;

namespace {

// Program bytes (ProgramRecord layout); OSC 2's blocks lie 41 bytes above OSC 1's.
constexpr size_t kOscMode = 13, kAssign = 14, kOsc1Source = 15, kOsc1Number = 16, kOsc2Source = 18,
                 kOsc2Number = 19, kOsc2Octave = 20, kOsc2Detune = 22;
constexpr size_t kPitchMgShape = 24, kPitchMgRate = 25, kPitchMgDelay = 26, kPitchMgDepth = 27;
constexpr size_t kBendRange = 51, kWheelToPitchMg = 53, kAftertouchToCutoff = 47;
constexpr size_t kOsc2Block = 41;
constexpr size_t kCutoff = 92, kResonance = 93, kVdfKeyCentre = 94, kVdfKeyTrack = 95, kVdfEgIntensity = 96,
                 kVdfVelocityToIntensity = 99, kVdfEg = 100; // attack time .. release level, 8 bytes
constexpr size_t kOscLevel = 108, kVdaKeyCentre = 109, kVdaVelocityToIntensity = 111, kVdaEg = 114; // 7 bytes
constexpr size_t kInstrumentWord = 166, kCharacterWord = 170;

constexpr uint8_t kMgBothOscillators = 0x60; // pitch MG to OSC 1 and OSC 2, triangle
constexpr uint8_t kResonanceOff = 0x80;
constexpr int kMiddleC = 60;
constexpr int kKitCutoffFloor = 65;
constexpr int kSynthBassCutoffFloor = 30;

uint8_t clamp99(int v) {
    return uint8_t(std::clamp(v, 0, 99));
}
uint8_t signedByte(int v) {
    return uint8_t(int8_t(std::clamp(v, -99, 99)));
}

void writeVdf(uint8_t* p, size_t osc, const FamilyRecipe& f, const StyleRecipe& s) {
    p[kCutoff + osc] = clamp99(f.cutoff + s.cutoff);
    p[kResonance + osc] = kResonanceOff; // the cards carry no resonance
    p[kVdfKeyCentre + osc] = kMiddleC;
    p[kVdfKeyTrack + osc] = signedByte(f.keyTrackCutoff);
    p[kVdfEgIntensity + osc] = f.filterEgIntensity;
    p[kVdfVelocityToIntensity + osc] = signedByte(f.velocityToFilter);
    const Envelope& e = f.filter;
    const uint8_t eg[8] = {e.attackTime, signedByte(e.attackLevel),  e.decayTime,   signedByte(e.decayLevel),
                           e.slopeTime,  signedByte(e.sustainLevel), e.releaseTime, 0};
    std::memcpy(p + kVdfEg + osc, eg, sizeof eg);
}

void writeVda(uint8_t* p, size_t osc, uint8_t level, const FamilyRecipe& f, const StyleRecipe& s) {
    p[kOscLevel + osc] = level;
    p[kVdaKeyCentre + osc] = kMiddleC;
    p[kVdaVelocityToIntensity + osc] = signedByte(f.velocityToAmp);
    const Envelope& e = f.amp;
    // A sound that dies away by itself (struck, plucked, a bass) keeps its own attack: a
    // style's slower one would swell in after the sound has decayed (a xylophone 25 dB
    // down, a bass 12 dB).
    const int attack = e.sustainLevel < 75 ? std::min<int>(s.attack, 0) : s.attack;
    const uint8_t eg[7] = {clamp99(e.attackTime + attack),
                           e.attackLevel,
                           e.decayTime,
                           e.decayLevel,
                           e.slopeTime,
                           e.sustainLevel,
                           clamp99(e.releaseTime + s.release)};
    std::memcpy(p + kVdaEg + osc, eg, sizeof eg);
}

// The pitch EG stays flat: every level 0.
void writePitchEg(uint8_t* p, size_t osc) {
    std::memset(p + 84 + osc, 0, 8);
    p[87 + osc] = 49; // decay time, as the initial program
}

} // namespace

void writeEffectSlots(uint8_t* block, bool master, uint8_t type1, uint8_t type2, uint8_t wet1, uint8_t wet2) {
    const uint8_t types[2] = {type1, type2};
    const uint8_t wets[2] = {wet1, wet2};
    for (int slot = 0; slot < 2; ++slot) {
        block[slot] = types[slot];
        const EffectDefaultLevels levels = effectDefaultLevels(types[slot]);
        block[2 + 2 * slot] = wets[slot] ? wets[slot] : levels.wet;
        block[3 + 2 * slot] = wets[slot] && secondWetFollowsFirst(types[slot]) ? wets[slot] : levels.wet2;
        for (int k = 0; k < kEffectKnobCount; ++k) {
            const ParameterDescriptor& row = effectKnobRow(types[slot], k);
            if (row.kind == kParameterWord && k + 1 < kEffectKnobCount) {
                writeLe16(block + 9 + 8 * slot + k, uint16_t(row.initial));
                ++k;
            } else {
                block[9 + 8 * slot + k] = uint8_t(row.initial);
            }
        }
        // The stereo delay's right echo follows its left one at once: echoes 10 ms apart
        // leave the first second of a note 2 dB to the left.
        if (types[slot] == kDelay) std::memcpy(block + 9 + 8 * slot + 4, block + 9 + 8 * slot, 2);
    }
    block[6] = master ? 179 : 129; // pans switched on: the master's centred, the insert's hard left and right
    block[7] = master ? 179 : 229;
    block[8] = master ? 31 : 15; // both slots on; the master in series
    if (master) {
        block[25] = 1, block[26] = 2; // return buses
        block[27] = 99, block[28] = 99;
    }
}

// The family recipe with the instrument's own changes folded in.
FamilyRecipe instrumentRecipe(const SoundRef& sound) {
    FamilyRecipe f = familyOf(sound.generalProgram, sound.drumKit);
    if (const InstrumentRecipe* i = instrumentOf(sound.soundFontBank, sound.generalProgram)) {
        if (i->amp) f.amp = *i->amp;
        f.cutoff = clamp99(f.cutoff + i->cutoff);
        f.amp.attackTime = clamp99(f.amp.attackTime + i->attack);
        f.amp.releaseTime = clamp99(f.amp.releaseTime + i->release);
        if (i->insert.type) f.insert = i->insert;
        f.level = uint8_t((f.level * i->level + 49) / 99);
        if (i->autoVibrato >= 0) f.autoVibrato = uint8_t(i->autoVibrato);
    }
    f.level = uint8_t((f.level * soundLevel(sound.name) + 49) / 99);
    return f;
}

ProgramRecord designProgram(const std::string& name, const SoundRef& sound, const StyleRecipe& styleRecipe,
                            const SoundRef* layer) {
    FamilyRecipe f = instrumentRecipe(sound);
    // A whole kit darkened as far as a pad would muffle its hits 5 dB and more: its filter
    // stays open above 65.
    StyleRecipe style = styleRecipe;
    if (sound.drumKit)
        style.cutoff = int8_t(std::max<int>(style.cutoff, std::min<int>(0, kKitCutoffFloor - f.cutoff)));
    // A synth bass's filter EG that ends its sweep on the fundamental at C2 bends the note flat
    // as it falls: the dark style at cutoff 15 read 11 cents flat there, at 30 4.5.
    if (!sound.drumKit && std::strcmp(f.family, "Synth Bass") == 0)
        style.cutoff =
            int8_t(std::max<int>(style.cutoff, std::min<int>(0, kSynthBassCutoffFloor - f.cutoff)));
    // An overdrive evens out the levels it is fed: the velocity response widens to keep
    // the sound's dynamic range.
    const InsertEffect insert = style.insert.type ? style.insert : f.insert;
    if (insert.type == kOverdrive) f.velocityToAmp = int8_t(std::min(99, f.velocityToAmp + 15));
    const InstrumentRecipe* instrument = instrumentOf(sound.soundFontBank, sound.generalProgram);
    // An instrument played as a detuned pair has it in every style that leaves OSC 2 free.
    const int instrumentDetune = instrument && !layer ? instrument->detune : 0;
    if (instrumentDetune) layer = &sound;
    ProgramRecord program = initProgramTemplate();
    std::memset(program.bytes() + 13, 0, 165);
    uint8_t* p = program.bytes();
    setRecordName(p, name);

    const bool twoOscillators = layer != nullptr;
    p[kOscMode] = twoOscillators ? 1 : 0;
    p[kAssign] = (f.mono || style.mono) ? 1 : 0;
    p[kOsc1Source] = uint8_t(sound.source);
    p[kOsc1Number] = uint8_t(sound.number);
    const SoundRef& second = layer ? *layer : sound;
    p[kOsc2Source] = uint8_t(second.source);
    p[kOsc2Number] = uint8_t(second.number);
    if (style.layer == Layer::Octave) p[kOsc2Octave] = 1;
    // A struck bar's copy plays in unison and the ensemble alone widens it: 8 cents up, it
    // beats on each decaying note and sets the pitch 4 cents sharp, and with the ensemble's
    // sweep a vibraphone at C2 read 13 cents sharp.
    if (style.layer == Layer::Detune && !(f.instrument & kBellMallet)) p[kOsc2Detune] = uint8_t(int8_t(8));
    if (instrumentDetune) p[kOsc2Detune] = uint8_t(int8_t(instrumentDetune));

    p[kPitchMgShape] = kMgBothOscillators;
    p[kPitchMgRate] = f.vibratoRate;
    p[kPitchMgDelay] = f.vibratoDelay;
    p[kPitchMgDepth] = f.autoVibrato;
    p[kWheelToPitchMg] = f.wheelVibrato;
    p[kBendRange] = 2;
    p[kAftertouchToCutoff] = uint8_t(int8_t(20));

    writeEffectSlots(p + ProgramRecord::kInsertEffect, false, insert.type, 0, insert.wet, 0);

    const auto trimmed = [&](int level) { return uint8_t((level * f.level + 49) / 99); };
    const uint8_t level = trimmed(twoOscillators ? 85 : 99);
    for (size_t osc : {size_t(0), kOsc2Block}) {
        writePitchEg(p, osc);
        writeVdf(p, osc, f, style);
        writeVda(p, osc,
                 osc == 0 ? level
                          : trimmed(twoOscillators ? (style.layer == Layer::Complement ? 70 : 80) : 99),
                 f, style);
    }
    if (style.layer == Layer::Complement && layer) {
        // The layered sound swells in under the main one.
        p[kVdaEg + kOsc2Block] = clamp99(p[kVdaEg + kOsc2Block] + 15);
        p[kVdaEg + kOsc2Block + 6] = clamp99(p[kVdaEg + kOsc2Block + 6] + 10);
    }
    writeLe16(p + kInstrumentWord, f.instrument);
    writeLe16(p + kCharacterWord, uint16_t(f.character | style.character | (twoOscillators ? kLayered : 0)));
    return program;
}

ProgramRecord designDrumProgram(const std::string& name, int kit, bool room, uint8_t level, uint8_t insert,
                                uint8_t wet) {
    ProgramRecord program = initProgramTemplate();
    uint8_t* p = program.bytes();
    setRecordName(p, name);
    p[kOscMode] = 2;
    p[kOsc1Source] = 0;
    p[kOsc1Number] = uint8_t(kit); // a drums program names its kit here
    p[kResonance] = p[kResonance + kOsc2Block] = kResonanceOff;
    p[kBendRange] = 0;
    // The theme's effect, or a room for a kit of the Room style.
    writeEffectSlots(p + ProgramRecord::kInsertEffect, false, room ? kRoom : insert, 0, room ? 20 : wet, 0);
    p[ProgramRecord::kInsertEffect + 8] = 15; // drums route both buses through the unit in parallel
    // Held at full level; a long release lets cymbals ring out their own decay after short hits.
    const uint8_t eg[7] = {0, 99, 40, 99, 40, 99, 85};
    std::memcpy(p + kVdaEg, eg, sizeof eg);
    p[kVdaVelocityToIntensity] = uint8_t(int8_t(75));
    p[kCutoff] = 99;
    p[kOscLevel] = level; // a kit's hits are peak-normalised one by one: louder than held sounds
    writeLe16(p + kInstrumentWord, kDrumsHit);
    writeLe16(p + kCharacterWord, kAcoustic);
    return program;
}

std::string fitName(const std::string& text, size_t limit) {
    std::string s;
    for (char c : text)
        if (c >= 0x20 && c < 0x7F && !(c == ' ' && !s.empty() && s.back() == ' ')) s.push_back(c);
    for (char drop : {'.', ' '}) {
        for (size_t i = s.size(); s.size() > limit && i-- > 0;)
            if (s[i] == drop) s.erase(i, 1);
    }
    if (s.size() > limit) s.resize(limit);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string styledName(const char* word, bool prefix, const std::string& base) {
    if (!word) return fitName(base);
    const std::string w(word);
    if (w == "+") return fitName(base);
    const size_t room = 12 - w.size() - 1;
    const std::string b = fitName(base, room);
    return prefix ? w + " " + b : b + " " + w;
}

void setRecordName(uint8_t* field, const std::string& name) {
    std::memset(field, 0, 13);
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), 12));
}

std::string NameSet::unique(const std::string& name) {
    std::string n = fitName(name);
    for (int i = 2; taken.count(n); ++i) {
        const std::string number = std::to_string(i);
        n = fitName(name, 11 - number.size());
        n.push_back(' ');
        n.append(number);
    }
    taken.insert(n);
    return n;
}

} // namespace presetbuild
