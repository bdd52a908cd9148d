// Voice start of the tone generator: what a voice takes from its part when its pending
// start falls due: scale offset and zone, modulation generators and envelopes, level
// factors from key and velocity, and its first pitch, cutoff and amplitude.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/ToneGeneratorProgram.h"
#include "engine/tonegen/ToneTables.h"

#include <algorithm>
#include <cstdlib>

namespace zem {
namespace {

constexpr uint8_t kReceiveGlobalBend = 1 << 3; // GlobalRecord byte 1: bend from the global channel
constexpr int kScaleEqual = 0;
constexpr int kScaleRandom = 1;
constexpr int kScalePureMajor = 2;
constexpr int kScalePureMinor = 3;
constexpr int kScaleTypeLast = 15; // 4-15: user scales
constexpr int kNoteBase = 7680;    // 60 semitones in 1/128 semitone

inline int mod12(int v) noexcept {
    return ((v % 12) + 12) % 12;
}
inline int s8(const uint8_t* bytes, size_t i) noexcept {
    return readSigned8(bytes[i]);
}
// x * 329 >> 8: a signed amount -99..99 scaled to -127..127.
inline int32_t amount127(int x) noexcept {
    return (x * 329) >> 8;
}

} // namespace

// Step, cutoff-pole and resonance tables for sampleRate_.
void ToneGenerator::buildRateTables() noexcept {
    controlTables_->build(double(sampleRate_));
}

int ToneGenerator::panController(int part) const noexcept {
    if (!(track(part).bytes[TrackRecord::kReceive] & kTrackRespondsToControllers)) return 64;
    return channels_[partChannel(part)].pan;
}

ToneGenerator::VoiceControllers ToneGenerator::voiceControllers(const VoiceState& s) const noexcept {
    VoiceControllers c;
    if (!hasPlayData() || s.track == nullptr || s.program == nullptr) return c;
    const uint8_t receive = s.track->bytes[TrackRecord::kReceive];
    const MidiChannelState& ch = channels_[partChannel(clampPart(s.part))];
    if (receive & kTrackRespondsToControllers) {
        c.modulation = ch.modulation;
        c.breath = ch.breath;
        c.effect = ch.effectController;
        c.volume = ch.volume;
        c.expression = ch.expression;
        c.respondsToControllers = true;
    }
    if (receive & kTrackRespondsToPressure)
        c.pressure = std::min(127, ch.channelPressure + ch.polyPressure[s.key & 0x7F]);
    if (globalByte(GlobalRecord::kReceive) & kReceiveGlobalBend) {
        c.bend = channels_[globalByte(GlobalRecord::kGlobalChannel) & 0x0F].pitchBend;
        c.bendRange = readSigned8(globalByte(GlobalRecord::kBendRange));
    } else {
        c.bend = ch.pitchBend;
        c.bendRange = s8(s.program->bytes(), kBendRange);
    }
    return c;
}

// Random tuning: a 16-bit shift register; bits 8-14 as a signed 7-bit value b give
// floor(b |b| / 256), -16..15 (1/128 semitone).
int32_t ToneGenerator::nextRandomTuning() noexcept {
    const uint16_t r = randomTuning_;
    int b = (r >> 8) & 0x7F;
    if (b >= 64) b -= 128;
    randomTuning_ = uint16_t((r << 1) | ((r ^ (r >> 2) ^ (r >> 11) ^ (r >> 15)) & 1));
    return (b * std::abs(b)) >> 8;
}

// Scale offset u (1/128 semitone) of a key by the global scale type.
int32_t ToneGenerator::scaleOffset(int key) noexcept {
    const int type = std::min<int>(globalByte(GlobalRecord::kScaleType), kScaleTypeLast);
    const int degree = mod12(key + globalTranspose());
    switch (type) {
    case kScaleEqual:
        return 0;
    case kScaleRandom:
        return nextRandomTuning();
    case kScalePureMajor:
    case kScalePureMinor: {
        const int fromScaleKey = mod12(degree - globalByte(GlobalRecord::kRootKey));
        return type == kScalePureMajor ? VoiceControlTables::pureMajor(fromScaleKey)
                                       : VoiceControlTables::pureMinor(fromScaleKey);
    }
    default: // user scales: -99..99 per note, 99 = one semitone
        return ToneTables::intensityCurve(readSigned8(globalByte(GlobalRecord::scaleOffset(type, degree))));
    }
}

void ToneGenerator::startVoice(VoiceNode& node) noexcept {
    if (!hasPlayData()) return;
    const int v = node.voice;
    const int part = clampPart(node.part);
    VoiceState& s = voices_[v];
    const ProgramRecord& prog = program(part);
    const uint8_t* pb = prog.bytes();
    s.part = part;
    s.oscillator = node.oscillator;
    s.partner = node.partner;
    s.key = node.key;
    s.velocity = node.velocity;
    s.track = &track(part);
    s.program = &prog;
    s.oscillatorBlock = pb + (node.oscillator == 1 ? kOsc2Block : kOsc1Block);
    s.scaleOffset = scaleOffset(node.key);
    const VoiceControllers c = voiceControllers(s);

    // The note and the fine tune follow from the scale offset.
    const int u = s.scaleOffset;
    const int transposed =
        node.key + globalTranspose() + readSigned8(s.track->bytes[TrackRecord::kTranspose]);
    const int note = ((u + 128 * transposed - kNoteBase) >> 7) + 60;
    const int fineTune = u & 127;
    const int pan = panController(part);
    if (oscillatorMode(prog) == kOscModeDrums) {
        s.note = note + 12 * readSigned8(pb[ProgramRecord::kOsc1Octave]);
        findDrumSoundZone(v, s.note, fineTune, pan);
    } else if (node.oscillator == 1) {
        s.note = note;
        const int shift = 12 * readSigned8(pb[ProgramRecord::kOsc2Octave]) + readSigned8(pb[kOsc2Interval]);
        findMultisoundZone(v, pb[ProgramRecord::kOsc2Source], pb[ProgramRecord::kOsc2Number], note, fineTune,
                           shift, pan);
    } else {
        s.note = note;
        findMultisoundZone(v, pb[ProgramRecord::kOsc1Source], pb[ProgramRecord::kOsc1Number], note, fineTune,
                           12 * readSigned8(pb[ProgramRecord::kOsc1Octave]), pan);
    }
    setUpModulation(v, c);
    setUpEnvelopes(v);

    // Level offset by keyboard distance from the centre key, and the velocity factor.
    const uint8_t* osc = s.oscillatorBlock;
    const int32_t kbd = (s.key - osc[OscillatorBlock::kLevelCentreKey]) *
                        amount127(s8(osc, OscillatorBlock::kKeyboardToLevel));
    s.keyboardLevelOffset = std::clamp(kbd, -2048, 2047) * 4;
    const int sens = s8(osc, OscillatorBlock::kVelocityToLevel);
    const int32_t scale = sens < -98 ? -127 : amount127(sens);
    const int32_t velocity = sens < 0 ? s.velocity : s.velocity - 127;
    s.velocityFactor = VoiceControlTables::velocityCurve(((scale * velocity + 16129) >> 6) & 255);

    if (isVoiceSounding(v)) setUpVoiceSound(v, c);
}

// Cutoff and amplitude set at once without ramps, the filter cleared, then the pitch.
void ToneGenerator::setUpVoiceSound(int voice, const VoiceControllers& c) noexcept {
    updateCutoff(voice, c, true);
    updateAmplitude(voice, c, true);
    updatePitch(voice, c);
}

// The three MGs at voice start. A waveform that restarts with each note, or the part's
// first voice, starts from phase 0 (an OSC 2 voice takes its partner's phase so that both
// oscillators of a note move together); otherwise the MG runs free and the voice takes
// it over from the part's first busy voice.
void ToneGenerator::setUpModulation(int voice, const VoiceControllers& c) noexcept {
    VoiceState& s = voices_[voice];
    const uint8_t* pb = s.program->bytes();
    const int first = findPartVoice(s.part);
    const bool firstOfPart = first < 0 || first == voice;
    const VoiceState* partner = nullptr;
    if (s.oscillator == 1 && s.partner >= 0 && s.partner < kVoiceLimit) {
        const VoiceNode& p = nodes_[s.partner];
        if (p.partner == voice && busy_.contains(&p)) partner = &voices_[s.partner];
    }
    struct Generator {
        ModulationGenerator VoiceState::*mg;
        MgKind kind;
        int controller;
    };
    const Generator generators[] = {
        {&VoiceState::pitchMg, MgKind::kPitch, c.modulation},
        {&VoiceState::vdfMg, MgKind::kVdf, c.breath},
        {&VoiceState::vdaMg, MgKind::kVda, c.effect},
    };
    for (const Generator& g : generators) {
        const MgSettings settings = MgSettings::fromProgram(pb, g.kind);
        const bool restart = settings.restartEachNote || firstOfPart;
        ModulationGenerator& mg = s.*g.mg;
        mg.start(settings, g.kind, s.oscillator, restart, g.controller, c.pressure);
        if (!restart)
            mg.takeOver(voices_[first].*g.mg);
        else if (partner != nullptr)
            mg.takeOver(partner->*g.mg);
    }
}

void ToneGenerator::setUpEnvelopes(int voice) noexcept {
    VoiceState& s = voices_[voice];
    s.envelopes.start(s.oscillatorBlock, s.key, s.velocity);
}

} // namespace zem
