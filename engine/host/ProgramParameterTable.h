// The program parameters 0-168 (ProgramParameterId) as one descriptor row per id:
// where the value lives, which setter argument it reads, its range and family, and
// what a change does besides storing. Constant data and pure helpers, any thread.
#pragma once

#include <array>
#include <cstdint>

namespace zem {

enum ProgramParameterId : int32_t {
    kProgramOscMode = 0,
    kProgramAssign,
    kProgramHold,
    kProgramOsc1Octave,
    kProgramOsc2Octave,
    kProgramOsc2Interval,
    kProgramOsc2Detune,
    kProgramOsc2DelayStart,
    kProgramSelectedDrumKey = 8,
    kProgramDrumKeyNote,
    kProgramDrumTune,
    kProgramDrumLevel,
    kProgramDrumDecay,
    kProgramDrumPan,
    kProgramDrumCutoff,
    kProgramDrumResonance,
    kProgramDrumNoteOnReceive,
    kProgramDrumNoteOffReceive,
    kProgramDrumBus,
    kProgramDrumGroup,
    kProgramPitchMgFlag = 20,
    kProgramPitchMgWaveform,
    kProgramPitchMgDestination,
    kProgramPitchMgKeySync,
    kProgramPitchMgTempoSync,
    kProgramPitchMgBaseNote,
    kProgramPitchMgFrequency,
    kProgramPitchMgDelay,
    kProgramPitchMgIntensity,
    kProgramVdfMgFlag = 29,
    kProgramVdfMgWaveform,
    kProgramVdfMgDestination,
    kProgramVdfMgKeySync,
    kProgramVdfMgTempoSync,
    kProgramVdfMgBaseNote,
    kProgramVdfMgFrequency,
    kProgramVdfMgDelay,
    kProgramVdfMgIntensity,
    kProgramVdaMgFlag = 38,
    kProgramVdaMgWaveform,
    kProgramVdaMgDestination,
    kProgramVdaMgKeySync,
    kProgramVdaMgTempoSync,
    kProgramVdaMgBaseNote,
    kProgramVdaMgFrequency,
    kProgramVdaMgDelay,
    kProgramVdaMgIntensity,
    kProgramAftertouchPitch = 47,
    kProgramAftertouchPitchMg,
    kProgramAftertouchCutoff,
    kProgramAftertouchVdfMg,
    kProgramAftertouchAmplitude,
    kProgramAftertouchVdaMg,
    kProgramBendPitch,
    kProgramBendVdfSweep,
    kProgramCc1PitchMgIntensity,
    kProgramCc1PitchMgFrequency,
    kProgramCc2VdfMgIntensity,
    kProgramCc2VdfMgFrequency,
    kProgramCc92VdaMgIntensity,
    kProgramCc92VdaMgFrequency,
    // OSC 2's pitch EG is the same block at id + 8.
    kProgramOsc1EgStartLevel = 61,
    kProgramOsc1EgAttackTime,
    kProgramOsc1EgAttackLevel,
    kProgramOsc1EgDecayTime,
    kProgramOsc1EgReleaseTime,
    kProgramOsc1EgReleaseLevel,
    kProgramOsc1VelocityToEgTime,
    kProgramOsc1VelocityToEgIntensity,
    kProgramOsc2EgStartLevel = 69,
    // VDF 2 is the same block at id + 25.
    kProgramVdf1Cutoff = 77,
    kProgramVdf1ResonanceSwitch,
    kProgramVdf1Resonance,
    kProgramVdf1KeyTrackCentre,
    kProgramVdf1KeyTrackToCutoff,
    kProgramVdf1EgIntensity,
    kProgramVdf1KeyTrackToEgTime,
    kProgramVdf1VelocityToEgTime,
    kProgramVdf1VelocityToEgIntensity,
    kProgramVdf1AttackTime,
    kProgramVdf1AttackLevel,
    kProgramVdf1DecayTime,
    kProgramVdf1DecayLevel,
    kProgramVdf1SustainTime,
    kProgramVdf1SustainLevel,
    kProgramVdf1ReleaseTime,
    kProgramVdf1ReleaseLevel,
    kProgramVdf1KeyTrackPolarity = 94, // attack, decay, sustain, release: 94-97
    kProgramVdf1VelocityPolarity = 98, // 98-101
    kProgramVdf2Cutoff = 102,
    kProgramVdf2ResonanceSwitch,
    kProgramVdf2Resonance,
    kProgramVdf2EgIntensity = 107,
    kProgramVdf2AttackTime = 111,
    kProgramVdf2DecayTime = 113,
    kProgramVdf2ReleaseTime = 117,
    // VDA 2 (ids 149-168) is the VDA 1 block 128-147 at id + 21.
    kProgramOsc1Level = 127,
    kProgramVda1KeyTrackCentre,
    kProgramVda1KeyTrackToAmplitude,
    kProgramVda1VelocityToEgIntensity,
    kProgramVda1KeyTrackToEgTime,
    kProgramVda1VelocityToEgTime,
    kProgramVda1AttackTime,
    kProgramVda1AttackLevel,
    kProgramVda1DecayTime,
    kProgramVda1DecayLevel,
    kProgramVda1SustainTime,
    kProgramVda1SustainLevel,
    kProgramVda1ReleaseTime,
    kProgramVda1KeyTrackPolarity = 140, // 140-143
    kProgramVda1VelocityPolarity = 144, // 144-147
    kProgramOsc2Level = 148,
    kProgramVda2KeyTrackCentre = 149,
    kProgramVda2AttackTime = 154,
    kProgramVda2DecayTime = 156,
    kProgramVda2ReleaseTime = 160,
    kProgramVda2KeyTrackPolarity = 161,
    kProgramVda2VelocityPolarity = 165,
};

constexpr int kProgramParameterCount = 169;

// How a setter stores its id; every family has one code path in the host.
enum class ProgramFamily : uint8_t {
    None,            // no storage and no notification (id 8)
    Value,           // argument clamped into minimum..maximum, stored into the field
    Switch,          // 1 into the field when the argument is above 0, else 0
    Toggle,          // the field becomes 1 when it was 0, else 0; arguments ignored
    PartFlag,        // toggles bit `shift` of the track's PartRecord flags
    Polarity,        // polarity code: on bit `shift`, negative bit `shift` + 4
    MgFrequency,     // frequency, or times while the MG's tempo sync byte is 1
    Offset,          // user value with the track's offset added (or subtracted)
    OscMode,         // id 0
    ResonanceSwitch, // ids 78, 103: bit 7 set means off
};

enum class ProgramArg : uint8_t { None, Switch, Value };
enum class ProgramSpace : uint8_t { Program, DrumKey, Part };
enum class VoiceCut : uint8_t { Never, WhenChanged, Always };

enum ProgramMg : int8_t { kNoMg = -1, kPitchMg = 0, kVdfMg = 1, kVdaMg = 2 };
constexpr int kProgramMgCount = 3;

struct ProgramParameterRow {
    ProgramFamily family = ProgramFamily::None;
    ProgramArg arg = ProgramArg::None;
    ProgramSpace space = ProgramSpace::Program;
    uint8_t byte = 0;      // ProgramRecord byte; DrumKeyRecord byte for DrumKey rows
    uint8_t shift = 0;     // lowest bit of the field
    uint8_t width = 8;     // bits of the field
    bool isSigned = false; // two's complement byte, sign-extended by the getter
    int16_t minimum = 0;
    int16_t maximum = 0;
    uint8_t clearMask = 0; // bits of the byte cleared by every store
    VoiceCut cut = VoiceCut::Never;
    int8_t mg = kNoMg;                // MG whose synchronised rate follows a change
    int8_t offsetField = -1;          // TrackOffsetBase field 0-19
    int8_t offsetTrackParameter = -1; // track parameter 18-24 holding the offset
    bool offsetSubtracted = false;    // OSC 2 level: user value - offset
};

extern const std::array<ProgramParameterRow, kProgramParameterCount> kProgramParameterRows;

// Note lengths in ticks of 1/24 quarter note, by MG base note 0-9: whole, half, half
// triplet, quarter, quarter triplet, eighth, eighth triplet, sixteenth, sixteenth
// triplet, thirty-second.
inline constexpr std::array<int32_t, 10> MgNoteLengths = {96, 48, 32, 24, 16, 12, 8, 6, 4, 3};

// Bytes of an MG's tempo-synchronised rate.
struct MgSyncBytes {
    uint8_t tempoSync; // 1 = on
    uint8_t baseNote;  // index into MgNoteLengths
    uint8_t times;     // 0..15; a cycle lasts 16 - times base notes
};
inline constexpr std::array<MgSyncBytes, kProgramMgCount> kMgSyncBytes = {
    {{28, 29, 30}, {35, 36, 37}, {42, 43, 44}}};

constexpr int32_t kMgControlPeriod = 660; // samples per MG control update

// The field of a row inside its byte (sign-extended for signed rows).
int32_t readProgramField(const ProgramParameterRow& row, uint8_t byte);
// The byte with the row's cleared bits cleared and its field replaced by value.
uint8_t writeProgramField(const ProgramParameterRow& row, uint8_t byte, int32_t value);

// Polarity codes: argument 0 negative, 1 off, 2 positive, any other off. The getter's
// answer: 0 when both bits are set, 1 when the on bit is clear, 2 when only it is set.
uint8_t encodePolarity(uint8_t byte, int onBit, int32_t argument);
int32_t decodePolarity(uint8_t byte, int onBit);

// MG phase step per sample in 1/65,536 cycle: tempo x 65,536 / ((16 - times) x 2.5 x
// sampleRate x MgNoteLengths[base]). Base and times are clamped into the table and
// 0..15, a sample rate that is not positive reads as the engine rate and a negative or
// undefined tempo as 0, so bad record bytes never divide by zero or go negative.
float mgSyncRate(uint8_t baseNote, uint8_t times, float tempo, float sampleRate);

} // namespace zem
