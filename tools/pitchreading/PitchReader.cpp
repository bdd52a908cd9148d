#include "tools/pitchreading/PitchReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pitchreading {
namespace {

std::vector<double> hann(size_t n) {
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    return w;
}

// Power at hz in x[a, a + window.size()), weighted by the window (Goertzel).
double partialPower(const std::vector<float>& x, size_t a, const std::vector<double>& window, double hz) {
    const double omega = 2 * M_PI * hz / kRate, k = 2 * std::cos(omega);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        const double s0 = x[a + i] * window[i] + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Fundamental frequency of x[at, at + window) by the YIN difference function; 0 when
// the window is not periodic enough.
double yin(const std::vector<float>& x, size_t at, size_t window, double lowHz, double highHz) {
    const size_t minLag = size_t(kRate / highHz), maxLag = size_t(kRate / lowHz);
    if (at + window + maxLag + 2 > x.size()) return 0;
    std::vector<double> d(maxLag + 2, 0.0), dp(maxLag + 2, 1.0);
    for (size_t lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (size_t i = 0; i < window; ++i) {
            const double diff = double(x[at + i]) - x[at + i + lag];
            sum += diff * diff;
        }
        d[lag] = sum;
    }
    double running = 0;
    for (size_t lag = 1; lag <= maxLag + 1; ++lag) {
        running += d[lag];
        dp[lag] = running > 0 ? d[lag] * double(lag) / running : 1.0;
    }
    // The first dip under the threshold, else the deepest dip when it is deep enough.
    size_t best = 0, deepest = 0;
    for (size_t lag = std::max<size_t>(minLag, 2); lag <= maxLag; ++lag) {
        if (!deepest || dp[lag] < dp[deepest]) deepest = lag;
        if (dp[lag] < 0.2) {
            while (lag + 1 <= maxLag && dp[lag + 1] < dp[lag]) ++lag;
            best = lag;
            break;
        }
    }
    if (!best && deepest && dp[deepest] < 0.5) best = deepest;
    if (!best) return 0;
    const double a = dp[best - 1], b = dp[best], c = dp[best + 1];
    const double den = a - 2 * b + c;
    const double shift = std::fabs(den) > 1e-12 ? 0.5 * (a - c) / den : 0.0;
    return kRate / (double(best) + std::clamp(shift, -1.0, 1.0));
}

// The strongest power(c) for c from centre - span to centre + span in `step`-cent
// steps, then in 1-cent steps within step - 1 of the best: {cents, power}.
template <class Power>
std::pair<double, double> strongestPeak(const Power& power, double centre, double span, double step) {
    double best = centre, bestPower = -1;
    for (double c = centre - span; c <= centre + span; c += step)
        if (const double p = power(c); p > bestPower) bestPower = p, best = c;
    const double coarse = best;
    for (double c = coarse - (step - 1); c <= coarse + (step - 1); c += 1)
        if (const double p = power(c); p > bestPower) bestPower = p, best = c;
    return {best, bestPower};
}

} // namespace

bool struckBar(int p) {
    return (p >= 8 && p <= 15) || p == 108 || p == 112 || p == 114;
}

double keyHz(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double vibratoDepth(std::vector<double> v) {
    if (v.size() < 10) return NAN;
    std::sort(v.begin(), v.end());
    return 0.5 * (v[v.size() * 95 / 100] - v[v.size() * 5 / 100]);
}

Sound::Sound(std::vector<float> mono) : mono_(std::move(mono)), power_(mono_.size()) {
    for (size_t i = 0; i < mono_.size(); ++i) power_[i] = double(mono_[i]) * mono_[i];
}

Sound::Sound(const std::vector<float>& left, const std::vector<float>& right)
    : mono_(std::min(left.size(), right.size())), power_(mono_.size()) {
    for (size_t i = 0; i < mono_.size(); ++i) {
        mono_[i] = 0.5f * (left[i] + right[i]);
        power_[i] = 0.5 * (double(left[i]) * left[i] + double(right[i]) * right[i]);
    }
}

double Sound::rms(size_t a, size_t b) const {
    a = std::min(a, size()), b = std::min(b, size());
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += power_[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

double Sound::rms(double from, double to) const {
    return rms(size_t(from * kRate), size_t(to * kRate));
}

double Sound::loudestFrame() const {
    const double end = double(size()) / kRate;
    double best = 0;
    for (double t = 0; t + 0.05 <= end; t += 0.025) best = std::max(best, rms(t, t + 0.05));
    return best;
}

PitchReader::PitchReader(const Sound& sound)
    : sound_(sound), floor_(sound.loudestFrame() * std::pow(10.0, -30.0 / 20.0)) {}

std::vector<double> PitchReader::yinTrack(int key, double from, double to, double hop) const {
    const std::vector<float>& m = sound_.samples();
    const double f = keyHz(key);
    const size_t window = size_t(std::max(3.0 * kRate / f, 0.02 * kRate));
    std::vector<double> cents;
    for (double t = from; t < to; t += hop) {
        const size_t a = size_t(t * kRate);
        if (sound_.rms(t, t + double(window) / kRate) < floor_) continue;
        double hz = yin(m, a, window, f / 2.1, f * 1.45);
        if (hz > 0 && hz < f / 1.45) hz *= 2;
        if (hz > 0) cents.push_back(1200.0 * std::log2(hz / f));
    }
    return cents;
}

// One partial alone is easily pulled: a distorted guitar's or a cello's first partial
// reads 20-50 cents away from its second and third, which agree; a piano's stretched
// upper partials move the median by a few cents only. Where YIN finds no period in
// range (an organ whose sub-octave or fifth drawbar sets a longer period, say) the
// search spans 60 cents about the key itself: a sound off by more than the span has no
// partial there.
double PitchReader::fundamentalCents(int key, double from, double to, double coarse) const {
    const bool fallback = std::isnan(coarse);
    const double centre = fallback ? 0.0 : coarse, span = fallback ? 60.0 : 40.0;
    const std::vector<float>& m = sound_.samples();
    const size_t a = std::min(m.size(), size_t(from * kRate)), b = std::min(m.size(), size_t(to * kRate));
    if (b <= a + 64) return coarse;
    const size_t n = b - a;
    std::vector<double> w(n);
    double energy = 0;
    for (size_t i = 0; i < n; ++i) {
        w[i] = m[a + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
        energy += w[i] * w[i];
    }
    struct Peak {
        double cents, power;
        bool inside;
    };
    std::vector<Peak> peaks;
    for (int h = 1; h <= 3 && h * keyHz(key) < 0.45 * kRate; ++h) {
        Peak p{centre, -1, false};
        for (double c = centre - span; c <= centre + span; c += 1.0) {
            const double omega = 2 * M_PI * h * keyHz(key) * std::pow(2.0, c / 1200.0) / kRate;
            const double k = 2 * std::cos(omega);
            double s1 = 0, s2 = 0;
            for (size_t i = 0; i < n; ++i) {
                const double s0 = w[i] + k * s1 - s2;
                s2 = s1, s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
            if (power > p.power) p.power = power, p.cents = c;
        }
        p.inside = std::fabs(p.cents - centre) < span - 1;
        peaks.push_back(p);
    }
    if (fallback) {
        // A Hann-windowed sinusoid of power P carries about 3 P / n of the window's energy.
        if (!peaks[0].inside || energy <= 0 || 3 * peaks[0].power / double(n) < 0.01 * energy) return NAN;
    }
    double strongest = 0;
    for (const Peak& p : peaks) strongest = std::max(strongest, p.inside ? p.power : 0.0);
    std::vector<Peak> counted;
    for (const Peak& p : peaks)
        if (p.inside && p.power >= 0.01 * strongest) counted.push_back(p);
    if (counted.empty()) return peaks[0].cents;
    if (counted.size() == 2)
        return counted[0].power >= counted[1].power ? counted[0].cents : counted[1].cents;
    std::sort(counted.begin(), counted.end(), [](const Peak& x, const Peak& y) { return x.cents < y.cents; });
    return counted[counted.size() / 2].cents;
}

// In 5-cent steps, then 1-cent steps about the best, of a Hann-windowed DFT.
double PitchReader::firstPartialCents(int key, double from, double to, double about) const {
    const std::vector<float>& m = sound_.samples();
    const size_t a = std::min(m.size(), size_t(from * kRate)), b = std::min(m.size(), size_t(to * kRate));
    if (b <= a + 64) return NAN;
    const size_t n = b - a;
    const std::vector<double> window = hann(n);
    double energy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = m[a + i] * window[i];
        energy += w * w;
    }
    auto at = [&](double c) { return partialPower(m, a, window, keyHz(key) * std::pow(2.0, c / 1200.0)); };
    const auto [best, bestPower] = strongestPeak(at, about, 200, 5);
    // A Hann-windowed sinusoid of power P carries about 3 P / n of the window's energy.
    if (std::fabs(best - about) >= 199 || energy <= 0 || 3 * bestPower / double(n) < 0.01 * energy)
        return NAN;
    return best;
}

// A long window's spectral peak lies at one turning point of a vibrato rather than at
// its centre (a violin at C7 read +48 cents there and -32 cents a semitone below; frame
// by frame both lie within 5 cents). A struck bar's inharmonic partials and its fast
// decay pull YIN's period far off while its first partial holds (a vibraphone at C2
// reads +45 cents by YIN, its first partial +2; a xylophone at C4 -72 by YIN, its first
// partial +7), and a search 40 cents about YIN's estimate then misses the partials.
double PitchReader::tuneCents(int key, double from, double to, bool firstPartial,
                              const TuneRules& rules) const {
    const double coarse = median(yinTrack(key, from, to, rules.coarseHop));
    if (std::isnan(coarse)) return rules.wholeWindowFallback ? fundamentalCents(key, from, to, coarse) : NAN;
    const double first = firstPartial ? firstPartialCents(key, from, to, coarse) : NAN;
    const double centre = std::isnan(first) ? coarse : first;
    const std::vector<float>& m = sound_.samples();
    const size_t n = size_t(0.05 * kRate);
    const std::vector<double> window = hann(n);
    const double f = keyHz(key);
    std::vector<double> frames;
    for (double t = from; t + 0.05 <= to; t += 0.025) {
        const size_t a = size_t(t * kRate);
        if (a + n > m.size()) break;
        if (sound_.rms(t, t + 0.05) < floor_) continue;
        std::vector<std::pair<double, double>> peaks; // cents, power
        double strongest = 0;
        for (int h = 1; h <= 3 && h * f < 0.45 * kRate; ++h) {
            auto at = [&](double c) { return partialPower(m, a, window, h * f * std::pow(2.0, c / 1200.0)); };
            const auto [best, bestPower] = strongestPeak(at, centre, 40, 4);
            if (std::fabs(best - centre) >= 39) continue;
            peaks.push_back({best, bestPower});
            strongest = std::max(strongest, bestPower);
        }
        std::vector<std::pair<double, double>> counted;
        for (const auto& p : peaks)
            if (p.second >= 0.01 * strongest) counted.push_back(p);
        if (counted.empty()) continue;
        if (counted.size() == 2) {
            frames.push_back(counted[0].second >= counted[1].second ? counted[0].first : counted[1].first);
        } else {
            std::sort(counted.begin(), counted.end());
            frames.push_back(counted[counted.size() / 2].first);
        }
    }
    if (frames.size() >= 5) return median(frames);
    return rules.wholeWindowFallback ? fundamentalCents(key, from, to, coarse) : NAN;
}

// The partial is the fundamental, or the second where that carries four times the
// fundamental's power. Vibrato moves every partial alike, so the track holds where YIN
// finds no period.
std::vector<double> PitchReader::partialTrack(int key, double from, double to) const {
    const std::vector<float>& m = sound_.samples();
    const size_t n = size_t(0.05 * kRate);
    const size_t a0 = std::min(m.size(), size_t(from * kRate));
    const size_t span = std::min(m.size() - a0, size_t((to - from) * kRate));
    if (span < n) return {};
    const double f = keyHz(key);
    const std::vector<double> whole = hann(span), window = hann(n);
    const int h = partialPower(m, a0, whole, 2 * f) > 4 * partialPower(m, a0, whole, f) ? 2 : 1;
    std::vector<double> cents;
    for (double t = from; t + 0.05 <= to; t += 0.01) {
        const size_t a = size_t(t * kRate);
        if (a + n > m.size()) break;
        if (sound_.rms(t, t + 0.05) < floor_) continue;
        auto at = [&](double c) { return partialPower(m, a, window, h * f * std::pow(2.0, c / 1200.0)); };
        const double best = strongestPeak(at, 0.0, 250, 5).first;
        if (std::fabs(best) < 248) cents.push_back(best);
    }
    return cents;
}

// Beyond 250 cents YIN read a period of a second oscillator or of an organ's drawbars,
// an octave or a fifth off, not a vibrato. A struck bar's decaying inharmonic partials
// and reverb move YIN's period while its first partial holds (a music box at C4 read
// 29 cents of vibrato by YIN where its first partial moves by 1 cent).
std::vector<double> PitchReader::vibratoTrack(int key, double from, double to, bool bar) const {
    if (bar) return partialTrack(key, from, to);
    std::vector<double> cents;
    for (double c : yinTrack(key, from, to))
        if (std::fabs(c) <= 250) cents.push_back(c);
    return cents.size() >= 10 ? cents : partialTrack(key, from, to);
}

} // namespace pitchreading
