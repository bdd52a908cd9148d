#include "tools/wavebuild/PitchReading.h"

#include <algorithm>
#include <cmath>

namespace wavebuild {
namespace {

constexpr double kRate = 44100.0; // the rate the sound check renders at

double keyHz(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// The region played from its start at `pitch`, linearly interpolated, `seconds` long;
// silence after a one-shot's end.
std::vector<float> play(const Region& r, int pitch, double seconds) {
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    const double step = std::pow(2.0, pitch / 1536.0) * kWaveRate / kRate;
    const double end = double(r.end);
    const double loopLength = r.loop ? double(r.end) - double(r.loopStart) : 0.0;
    double at = 0.0;
    for (float& y : out) {
        if (at >= end) {
            if (loopLength <= 0) break;
            at -= loopLength * std::floor((at - end) / loopLength + 1.0);
        }
        const size_t i = size_t(at);
        const double frac = at - double(i);
        const double a = r.samples[i] / 32768.0,
                     b = i + 1 < r.samples.size() ? r.samples[i + 1] / 32768.0 : 0.0;
        y = float(a + frac * (b - a));
        at += step;
    }
    return out;
}

double rms(const std::vector<float>& x, size_t a, size_t n) {
    const size_t b = std::min(x.size(), a + n);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// Fundamental of x[at, at + window) by the YIN difference function; 0 when not periodic.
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

double partialPower(const std::vector<float>& x, size_t a, const std::vector<double>& window, double hz) {
    const double k = 2 * std::cos(2 * M_PI * hz / kRate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        const double s0 = x[a + i] * window[i] + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The first partial's frequency over the whole window, in cents against f: its strongest
// frequency within 200 cents of `about`; NaN at the span's edge or where it carries less
// than 1 % of the window's energy.
double firstPartial(const std::vector<float>& x, double f, PitchWindow w, double about) {
    const size_t a = std::min(x.size(), size_t(w.from * kRate)), b = std::min(x.size(), size_t(w.to * kRate));
    if (b <= a + 64) return NAN;
    const size_t n = b - a;
    std::vector<double> hann(n);
    double energy = 0;
    for (size_t i = 0; i < n; ++i) {
        hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
        energy += x[a + i] * hann[i] * x[a + i] * hann[i];
    }
    auto at = [&](double c) { return partialPower(x, a, hann, f * std::pow(2.0, c / 1200.0)); };
    double best = about, bestPower = -1;
    for (double c = about - 200; c <= about + 200; c += 5)
        if (const double p = at(c); p > bestPower) bestPower = p, best = c;
    const double coarse = best;
    for (double c = coarse - 4; c <= coarse + 4; c += 1)
        if (const double p = at(c); p > bestPower) bestPower = p, best = c;
    if (std::fabs(best - about) >= 199 || energy <= 0 || 3 * bestPower / double(n) < 0.01 * energy)
        return NAN;
    return best;
}

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

double readCents(const Region& r, int key, int pitch, PitchWindow w, bool struck) {
    if (r.end < 64) return NAN;
    const double f = keyHz(key);
    const size_t window = size_t(std::max(3.0 * kRate / f, 0.02 * kRate));
    const std::vector<float> x = play(r, pitch, w.to + 0.15 + double(window) / kRate);
    // Frames 30 dB below the loudest 50 ms are left out (a plucked note's tail).
    const size_t n = size_t(0.05 * kRate);
    double loudest = 0;
    for (size_t a = 0; a + n <= x.size(); a += n / 2) loudest = std::max(loudest, rms(x, a, n));
    const double floor = loudest * std::pow(10.0, -30.0 / 20.0);
    // The coarse pitch: YIN's median over the window, a period an octave below the key
    // read as the key's own.
    std::vector<double> track;
    const double hop = std::max(0.01, (w.to - w.from) / 24.0);
    for (double t = w.from; t < w.to; t += hop) {
        const size_t a = size_t(t * kRate);
        if (rms(x, a, window) < floor) continue;
        double hz = yin(x, a, window, f / 2.1, f * 1.45);
        if (hz > 0 && hz < f / 1.45) hz *= 2;
        if (hz > 0) track.push_back(1200.0 * std::log2(hz / f));
    }
    const double coarse = median(track);
    if (std::isnan(coarse)) return NAN;
    // A struck or plucked note is read about its first partial over the whole window: a
    // struck bar's inharmonic partials and fast decay pull YIN's period far off.
    const double first = struck ? firstPartial(x, f, w, coarse) : NAN;
    const double centre = std::isnan(first) ? coarse : first;
    // Frame by frame: each 50 ms frame's median of its first three partials that carry at
    // least 1 % of the strongest one's power (of two, the stronger), within 40 cents of
    // the coarse pitch; the median over the frames.
    std::vector<double> hann(n);
    for (size_t i = 0; i < n; ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    std::vector<double> frames;
    for (double t = w.from; t + 0.05 <= w.to; t += 0.025) {
        const size_t a = size_t(t * kRate);
        if (a + n > x.size()) break;
        if (rms(x, a, n) < floor) continue;
        std::vector<std::pair<double, double>> peaks;
        double strongest = 0;
        for (int h = 1; h <= 3 && h * f < 0.45 * kRate; ++h) {
            auto at = [&](double c) { return partialPower(x, a, hann, h * f * std::pow(2.0, c / 1200.0)); };
            double best = centre, bestPower = -1;
            for (double c = centre - 40; c <= centre + 40; c += 4)
                if (const double p = at(c); p > bestPower) bestPower = p, best = c;
            const double coarse = best;
            for (double c = coarse - 3; c <= coarse + 3; c += 1)
                if (const double p = at(c); p > bestPower) bestPower = p, best = c;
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
    return frames.size() >= 5 ? median(frames) : NAN;
}

} // namespace wavebuild
