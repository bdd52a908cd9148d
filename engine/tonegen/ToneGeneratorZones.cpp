// Zone set-up of a starting voice: the drum key a drum note plays, the sample stretch,
// pan and output pair of the voice, or its silent state when there is nothing to play.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/SoundZones.h"
#include "engine/tonegen/ToneGeneratorProgram.h"

#include <algorithm>
#include <cmath>

namespace zem {
namespace {

constexpr uint32_t kReadGuard = 8;       // samples after the end that the 8-tap read touches
constexpr int kWholeBufferRootKey = 60;  // the key at which the whole buffer plays at its recorded pitch
// A value of 0 gives the centre, 32768; -99 gives 98 and 99 gives 65438, so the factor stays
// positive over that range.
constexpr int32_t kFactorCentre = 32768; // level and decay factors: value x 330 + 32,768
constexpr int32_t kFactorScale = 330;
constexpr float kHalfPi = 1.57079632679f;

} // namespace

// accumulators_ holds four runs, left and right for each of two pairs, with one slot per part. The
// chosen pair is also stored in the voice, because markVoiceSounding builds its activity bit from
// it; call this first.
void ToneGenerator::setVoiceOutputs(int voice, int part, bool secondPair) noexcept {
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.outLeft[l] = &accumulators_[(secondPair ? kSecondLeftBase : kFirstLeftBase) + part];
    b.outRight[l] = &accumulators_[(secondPair ? kSecondRightBase : kFirstRightBase) + part];
    voices_[voice].secondPair = secondPair ? 1 : 0;
}

// Byte 50 with controller 64 gives position 0 and c = 1, so the angle is a quarter of pi and both
// sides get about 0.707. Byte 0 with the same controller gives angle 0, left only; byte 100 gives
// right only. Controller values 0 and 1 both count as 0. Cosine and sine keep the summed power
// constant.
void ToneGenerator::setVoicePan(int voice, int panByte, int panController) noexcept {
    VoiceState& s = voices_[voice];
    s.panPosition = float((panByte & 0x7F) - 50) * 0.02f;
    const float c = panController > 1 ? float(panController - 1) / 63.0f : 0.0f;
    const float angle = std::clamp(0.5f * (s.panPosition + c), 0.0f, 1.0f) * kHalfPi;
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    // Current and target are set together with zero steps, so a new note starts at its pan
    // position instead of sliding from that of the previous note.
    b.panLeftCurrent[l] = b.panLeftTarget[l] = std::cos(angle);
    b.panRightCurrent[l] = b.panRightTarget[l] = std::sin(angle);
    b.panLeftStep[l] = b.panRightStep[l] = 0.0f;
}

// Call last, once part, output pair and sample positions are set. The activity word has two bits
// per part: part 3 on the second pair sets bit 7.
void ToneGenerator::markVoiceSounding(int voice) noexcept {
    VoiceState& s = voices_[voice];
    s.running = true;
    s.retireCounter = 0;
    s.controlCountdown = 0; // first control update at the next sample
    blockOf(voice).activeMask |= 1 << (voice % kVoiceLaneCount);
    activity_ |= 1u << (2 * s.part + s.secondPair);
}

// Leaves the lane with an ended sample, zero pan and neutral factors, and takes it out of the
// active mask. The outputs still point at the part's first pair, so the pointers stay valid.
void ToneGenerator::setVoiceSilent(int voice) noexcept {
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.position[l] = b.loopStart[l] = b.loopEnd[l] = 0;
    b.fraction[l] = 0.0f;
    b.loopOn[l] = 0;
    b.sampleEnded[l] = -1;
    b.panLeftCurrent[l] = b.panLeftTarget[l] = b.panLeftStep[l] = 0.0f;
    b.panRightCurrent[l] = b.panRightTarget[l] = b.panRightStep[l] = 0.0f;
    setVoiceOutputs(voice, voices_[voice].part, false);
    VoiceState& s = voices_[voice];
    s.running = false;
    s.controlCountdown = kControlPeriod;
    s.zonePitch = 0;
    s.levelFactor = s.decayFactor = kFactorCentre;
    s.cutoffOffset = s.resonanceOffset = 0;
    b.activeMask &= ~(1 << l);
}

// Without sound tables a multisound voice loops the whole wave buffer from its first
// sample and a drum voice plays it once.
static bool setUpWholeBuffer(VoiceBlock& b, int l, uint32_t waveLength, bool loop) noexcept {
    // The length test also keeps the unsigned subtraction below from wrapping. A buffer of 1000
    // samples plays up to 992, which leaves the 8-tap read inside the buffer. On false nothing has
    // been written, and the caller silences the voice.
    if (b.waveData[l] == nullptr || waveLength < 2 * kReadGuard) return false;
    b.position[l] = 0;
    b.fraction[l] = 0.0f;
    b.loopStart[l] = 0;
    b.loopEnd[l] = waveLength - kReadGuard;
    b.loopOn[l] = loop ? 1 : 0;
    b.sampleEnded[l] = 0;
    return true;
}

// Sample positions, pitch and factors of a resolved zone or drum sound.
void ToneGenerator::setVoiceZone(int voice, const ZonePlayback& z) noexcept {
    // The zone's end goes into loopEnd even when the loop is off, as it also bounds a one-shot
    // sample. Pan, outputs and the sounding mark are left to the caller.
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.position[l] = z.start;
    b.fraction[l] = 0.0f;
    b.loopStart[l] = z.loopStart;
    b.loopEnd[l] = z.end;
    b.loopOn[l] = z.loopOn ? 1 : 0;
    b.sampleEnded[l] = 0;
    VoiceState& s = voices_[voice];
    s.zonePitch = z.pitch;
    s.levelFactor = z.levelFactor;
    s.decayFactor = z.decayFactor;
    s.cutoffOffset = z.cutoffOffset;
    s.resonanceOffset = z.resonanceOffset;
}

// Reads the part from the voice state, so startVoice must have stored it already. Pan comes from
// the track, and the voice uses the first output pair.
void ToneGenerator::findMultisoundZone(int voice, int source, int multisound, int note, int fineTune,
                                       int octaveShift, int panController) noexcept {
    VoiceState& s = voices_[voice];
    const int part = s.part;
    if (soundSet_.multisounds != nullptr) {
        ZonePlayback z;
        // When sound tables are present, a missing zone silences the voice; the whole-buffer
        // fallback is for absent tables only.
        if (waveData_ == nullptr ||
            !SoundZones::multisoundZone(soundSet_, source, multisound, note, fineTune, octaveShift, z)) {
            setVoiceSilent(voice);
            return;
        }
        setVoiceZone(voice, z);
        setVoicePan(voice, track(part).bytes[TrackRecord::kPan], panController);
        setVoiceOutputs(voice, part, false);
        markVoiceSounding(voice);
        return;
    }
    if (!setUpWholeBuffer(blockOf(voice), voice % kVoiceLaneCount, waveLength_, true)) {
        setVoiceSilent(voice);
        return;
    }
    // In 1/128 semitone: note 64, shift -12 and fine tune 10 give 10 + 128 x (64 - 12 - 60) =
    // -1014, nearly eight semitones down.
    s.zonePitch = fineTune + 128 * (note + octaveShift - kWholeBufferRootKey);
    s.levelFactor = s.decayFactor = kFactorCentre;
    s.cutoffOffset = s.resonanceOffset = 0;
    setVoicePan(voice, track(part).bytes[TrackRecord::kPan], panController);
    setVoiceOutputs(voice, part, false);
    markVoiceSounding(voice);
}

// Unlike a multisound voice, a drum voice takes pan and output pair from its drum key record,
// where a nonzero bus byte selects the second pair.
void ToneGenerator::findDrumSoundZone(int voice, int note, int fineTune, int panController) noexcept {
    VoiceState& s = voices_[voice];
    const int part = s.part;
    const ProgramRecord& prog = program(part);
    if (soundSet_.drumSounds != nullptr) {
        DrumPlayback d;
        // The key is checked against 0..127 before it indexes the kit's key records below.
        if (waveData_ == nullptr ||
            !SoundZones::drumSoundZone(soundSet_, prog.drumKit.keys, note, fineTune, d) || d.key < 0 ||
            d.key > 127) {
            setVoiceSilent(voice);
            return;
        }
        setVoiceZone(voice, d);
        const DrumKeyRecord& rec = prog.drumKit.keys[d.key];
        setVoicePan(voice, rec.bytes[DrumKeyRecord::kPan], panController);
        setVoiceOutputs(voice, part, rec.bytes[DrumKeyRecord::kBus] != 0);
        markVoiceSounding(voice);
        return;
    }
    const int key = findDrumKey(prog, note);
    if (key < 0 || !setUpWholeBuffer(blockOf(voice), voice % kVoiceLaneCount, waveLength_, false)) {
        setVoiceSilent(voice);
        return;
    }
    const DrumKeyRecord& rec = prog.drumKit.keys[key];
    const uint8_t* kb = rec.bytes;
    // A note two above the found key plays 256 units, two semitones, higher. The tune byte counts
    // tenths of a semitone: 5 adds 64, and 7 adds 89 because the division drops the fraction.
    s.zonePitch = fineTune + 128 * (note - key) + readSigned8(kb[DrumKeyRecord::kTune]) * 128 / 10;
    s.levelFactor = readSigned8(kb[DrumKeyRecord::kLevel]) * kFactorScale + kFactorCentre;
    s.decayFactor = readSigned8(kb[DrumKeyRecord::kDecay]) * kFactorScale + kFactorCentre;
    s.cutoffOffset = readSigned8(kb[DrumKeyRecord::kCutoff]);
    s.resonanceOffset = readSigned8(kb[DrumKeyRecord::kResonance]);
    setVoicePan(voice, rec.bytes[DrumKeyRecord::kPan], panController);
    setVoiceOutputs(voice, part, rec.bytes[DrumKeyRecord::kBus] != 0);
    markVoiceSounding(voice);
}

} // namespace zem
