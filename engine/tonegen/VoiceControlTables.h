// The tables of voice start and the control-rate step: playback step by pitch, the
// one-pole cutoff poles and resonance coefficients by cutoff index (all for one engine
// rate), and the constant detune, velocity-curve and pure-scale tables. Built by
// ToneGenerator::setSampleRate (never on the render thread), read on the render thread.
// Every lookup clamps its index to its table.
#pragma once

#include <cstdint>

namespace zem {

class VoiceControlTables {
public:
    static constexpr int kCutoffIndexCount = 8192;  // cutoff index 0..8191
    static constexpr int kSemitoneRatioCount = 176; // semitone index 0..175 (140 = the recorded pitch)
    static constexpr int kFineRatioCount = 128;     // 1/128 semitone steps
    static constexpr int kClassicKnee = 7191;       // classic-filter poles are extrapolated above this index
    static constexpr int kMasterTuneUnity = 44000;  // 1/100 Hz of A4 at which the tables hold

    // Fills every rate-dependent table for the engine rate (Hz, > 0).
    void build(double rate) noexcept;

    // Wave samples per output sample for a pitch (1/128 semitone above the sample's
    // recorded pitch) at a master tune (GlobalRecord u16, 1/100 Hz of A4).
    double step(int32_t pitch, int masterTune) const noexcept;

    float cutoffPole(int index) const noexcept;           // A: pole p of each of the four stages
    float classicCutoffPole(int index) const noexcept;    // B: the classic filter's pole
    float resonanceCoefficient(int index) const noexcept; // C: feedback delay coefficient (the voice uses -C)

    static float resonanceAmount(int value) noexcept; // value / 99 over 0..99
    static int32_t detune(int value) noexcept; // min(127, floor(i x 128 / 50)) over -50..50; 1/128 semitone
    static int32_t velocityCurve(int index) noexcept; // 0..255 -> 60..16383
    static int32_t pureMajor(int degree) noexcept;    // degree 0..11 above the scale key; 1/128 semitone
    static int32_t pureMinor(int degree) noexcept;

private:
    double semitoneRatio_[kSemitoneRatioCount] = {};
    double topRatio_ = 8.0;
    double fineRatio_[kFineRatioCount] = {};
    float poleA_[kCutoffIndexCount] = {};
    float poleB_[kCutoffIndexCount] = {};
    float resonanceC_[kCutoffIndexCount] = {};
};

} // namespace zem
