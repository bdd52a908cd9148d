#include "engine/tonegen/VoiceControlTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zem {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWaveRate = 31250.0;     // Hz: the rate the wave data is recorded at
constexpr double kTopStep = 8.0;          // step of every semitone index above 175
constexpr int kRecordedPitchIndex = 140;  // semitone index of the recorded pitch
constexpr double kMinimumPole = 0.171574; // the pole at the Nyquist frequency, 3 - sqrt(8)
constexpr double kClassicSpread = 0.4;    // how far the classic poles lie beyond the four-pole ones
constexpr int kClassicSlopeSpan = 100;    // index span of the slope the classic poles continue
constexpr int kVelocityCurveCount = 256;
constexpr int kDetuneRange = 50;

constexpr std::array<int32_t, kVelocityCurveCount> makeVelocityCurve() {
    std::array<int32_t, kVelocityCurveCount> t{};
    for (int64_t i = 0; i < kVelocityCurveCount - 1; ++i)
        t[size_t(i)] = int32_t(60 + 16323 * i * i * i / 16777216);
    t[kVelocityCurveCount - 1] = 16383;
    return t;
}
constexpr std::array<int32_t, kVelocityCurveCount> kVelocityCurve = makeVelocityCurve();
static_assert(kVelocityCurve[10] == 60 && kVelocityCurve[64] == 315 && kVelocityCurve[127] == 2052 &&
              kVelocityCurve[254] == 16003);

constexpr std::array<int32_t, 2 * kDetuneRange + 1> makeDetune() {
    std::array<int32_t, 2 * kDetuneRange + 1> t{};
    for (int i = -kDetuneRange; i <= kDetuneRange; ++i) {
        const int n = i * 128;
        const int q = n >= 0 ? n / 50 : -((-n + 49) / 50); // floor
        t[size_t(i + kDetuneRange)] = std::min(127, q);
    }
    return t;
}
constexpr std::array<int32_t, 2 * kDetuneRange + 1> kDetune = makeDetune();

constexpr int32_t kPureMajor[12] = {0, -30, 4, 15, -14, -2, -32, 2, -28, -16, 17, -12};
constexpr int32_t kPureMinor[12] = {0, 33, 4, 16, -14, -2, 31, 2, 14, -16, 18, -12};

int clampIndex(int i, int count) {
    return std::clamp(i, 0, count - 1);
}

// Angular cutoff frequency of index i at rate fs, limited to the Nyquist frequency.
double cutoffAngle(int i, double fs) {
    const double fc = 440.0 * std::exp2(double(i - 4416) / 768.0);
    return 2.0 * kPi * std::min(fc / fs, 0.5);
}

// One-pole lowpass pole for an angular frequency w.
double poleFor(double w) {
    const double c = 2.0 - std::cos(w);
    return std::max(c - std::sqrt(c * c - 1.0), kMinimumPole);
}

// Coefficient of the feedback path's delay correction for angle w and pole p: the
// phase of the four stages at w folded into one first-order section.
double resonanceFor(double w, double p) {
    const double s = std::sin(w);
    const double k = std::cos(w);
    const double l = std::pow(1.0 - p, 4.0);
    const double p2 = p * p;
    const double p3 = p2 * p;
    const double p4 = p3 * p;
    const double re = 1.0 - 4.0 * p * std::cos(w) + 6.0 * p2 * std::cos(2.0 * w) -
                      4.0 * p3 * std::cos(3.0 * w) + p4 * std::cos(4.0 * w);
    const double im = 4.0 * p * std::sin(w) - 6.0 * p2 * std::sin(2.0 * w) + 4.0 * p3 * std::sin(3.0 * w) -
                      p4 * std::sin(4.0 * w);
    const double t = s * std::tan(std::atan2(-re * l * s - l * k * im, re * l * k - im * l * s) + kPi / 2.0);
    const double d = t - k;
    // As t approaches k the quotient approaches k; keep that limit instead of 0 / 0.
    if (std::fabs(d) < 1e-12) return k;
    const double c = (2.0 - std::sqrt(4.0 * d * (t + k) + 4.0)) / (-2.0 * d);
    return std::isfinite(c) ? c : 0.0;
}

} // namespace

void VoiceControlTables::build(double rate) noexcept {
    if (!(rate > 0.0)) return;
    for (int i = 0; i < kSemitoneRatioCount; ++i)
        semitoneRatio_[i] = std::exp2(double(i - kRecordedPitchIndex) / 12.0) * kWaveRate / rate;
    topRatio_ = kTopStep * kWaveRate / rate;
    for (int j = 0; j < kFineRatioCount; ++j) fineRatio_[j] = std::exp2(double(j) / 1536.0);

    double a[kCutoffIndexCount];
    for (int i = 0; i < kCutoffIndexCount; ++i) {
        const double w = cutoffAngle(i, rate);
        a[i] = poleFor(w);
        poleA_[i] = float(a[i]);
        resonanceC_[i] = float(resonanceFor(w, a[i]));
    }
    // Classic poles: the four-pole ones up to the knee, the slope of the last 100 indexes
    // below it continued above, then every entry moved 40% further from the four-pole pole.
    const double knee = a[kClassicKnee];
    const double slope = (knee - a[kClassicKnee - kClassicSlopeSpan]) / double(kClassicSlopeSpan);
    for (int i = 0; i < kCutoffIndexCount; ++i) {
        const double b = i <= kClassicKnee ? a[i] : knee + double(i - kClassicKnee) * slope;
        poleB_[i] = float(b + kClassicSpread * (b - a[i]));
    }
}

double VoiceControlTables::step(int32_t pitch, int masterTune) const noexcept {
    // Semitone index taken into 0..255 so that it never leaves the tables.
    const int i = ((pitch >> 7) + kRecordedPitchIndex) & 255;
    const double ratio = i >= kSemitoneRatioCount ? topRatio_ : semitoneRatio_[i] * fineRatio_[pitch & 127];
    return ratio * double(masterTune) / double(kMasterTuneUnity);
}

float VoiceControlTables::cutoffPole(int index) const noexcept {
    return poleA_[clampIndex(index, kCutoffIndexCount)];
}
float VoiceControlTables::classicCutoffPole(int index) const noexcept {
    return poleB_[clampIndex(index, kCutoffIndexCount)];
}
float VoiceControlTables::resonanceCoefficient(int index) const noexcept {
    return resonanceC_[clampIndex(index, kCutoffIndexCount)];
}

float VoiceControlTables::resonanceAmount(int value) noexcept {
    return float(std::clamp(value, 0, 99)) / 99.0f;
}
int32_t VoiceControlTables::detune(int value) noexcept {
    return kDetune[size_t(std::clamp(value, -kDetuneRange, kDetuneRange) + kDetuneRange)];
}
int32_t VoiceControlTables::velocityCurve(int index) noexcept {
    return kVelocityCurve[size_t(clampIndex(index, kVelocityCurveCount))];
}
int32_t VoiceControlTables::pureMajor(int degree) noexcept {
    return kPureMajor[clampIndex(degree, 12)];
}
int32_t VoiceControlTables::pureMinor(int degree) noexcept {
    return kPureMinor[clampIndex(degree, 12)];
}

} // namespace zem
