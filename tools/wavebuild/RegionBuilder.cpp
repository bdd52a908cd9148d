#include "tools/wavebuild/RegionBuilder.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace wavebuild {
namespace {

constexpr int kPadFrames = 32;        // input silence before the attack: the pre-roll
constexpr int kTailFrames = 64;       // input silence after a one-shot, for the filter to ring out
constexpr int kGuard = 8;             // samples after the end that the 8-tap read touches
constexpr int kMinLoopOut = 256;      // short loops are repeated until at least this long
constexpr int kLoopSettle = 64;       // output samples into the repeated loop before the loop starts
constexpr int kFilterReach = 4096;    // output samples the resampler needs behind a point
constexpr double kPeak = 0.89;        // normalised peak (-1 dBFS)
constexpr double kFadeSeconds = 0.02; // fade at a shortened one-shot's end
constexpr double kSteadyCents = 8.0;  // the two halves of a measured pitch agree this well

// Evening out the level of a held sound (evenLevel).
constexpr double kEvenPeriods = 4.0;         // the level's window: whole periods of the recorded pitch
constexpr double kEvenMinSeconds = 0.002;    // ... and no shorter than this
constexpr double kEvenMaxSeconds = 0.03;     // ... nor longer
constexpr double kEvenRange = 12.0;          // dB the evening gain may move by either way
constexpr double kEvenDepth = 1.0;           // the share (in dB) of the level's movement taken out
constexpr double kEvenHoldDb = 6.0;          // a stretch falling more into its loop keeps its level
constexpr double kEvenLongLoopSeconds = 0.5; // a loop this long marks a held sound
constexpr double kEvenOnsetDb = -6.0;        // the attack has reached the held level this closely
constexpr double kEvenAfterSeconds = 0.03;   // the attack's own shape kept past that point
constexpr double kEvenFadeSeconds = 0.07;    // the evening comes in over this

bool resample(const std::vector<float>& in, double ratio, std::vector<float>& out) {
    out.assign(size_t(std::ceil(double(in.size()) * ratio)) + 16, 0.0f);
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = long(in.size());
    data.data_out = out.data();
    data.output_frames = long(out.size());
    data.src_ratio = ratio;
    data.end_of_input = 1;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) return false;
    out.resize(size_t(data.output_frames_gen));
    return true;
}

// A 10 Hz second-order high-pass from rest over f[i] for i = from, from + step, ...,
// `count` samples.
void highPass(std::vector<float>& f, int rate, int64_t from, int64_t step, int64_t count) {
    const double w = 2.0 * M_PI * 10.0 / double(rate);
    const double k = std::tan(w / 2.0), q = M_SQRT1_2;
    const double norm = 1.0 / (1.0 + k / q + k * k);
    const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
    const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int64_t n = 0, i = from; n < count; ++n, i += step) {
        const double x = f[size_t(i)];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        f[size_t(i)] = float(y);
    }
}

// The sample with its DC removed: a looped sound loses the mean of its loop (a constant,
// so the loop stays seamless), and the attack before the loop passes the 10 Hz high-pass
// backwards from the loop start (from rest there, so it joins the loop unchanged): an
// attack's own offset otherwise stays, and a reverb or a transposition an octave down
// makes it longer. A one-shot passes the high-pass from rest, so that its tail settles
// at zero.
std::vector<float> withoutDc(const RegionSource& s) {
    std::vector<float> f(*s.frames);
    if (s.loop && s.loopEnd > s.loopStart) {
        double mean = 0.0;
        for (int64_t i = s.loopStart; i < s.loopEnd; ++i) mean += f[size_t(i)];
        mean /= double(s.loopEnd - s.loopStart);
        for (float& x : f) x = float(x - mean);
        if (s.loopStart > s.start) highPass(f, s.rate, s.loopStart - 1, -1, s.loopStart - s.start);
        return f;
    }
    highPass(f, s.rate, s.start, 1, s.end - s.start);
    return f;
}

// x smoothed by a triangular window of about `width` samples (two passes of a box of half
// the width), each end continued by its own value.
std::vector<double> smoothed(const std::vector<double>& x, int64_t width) {
    const int64_t n = int64_t(x.size()), half = std::max<int64_t>(1, width / 2);
    std::vector<double> a = x, b(x.size());
    auto at = [&](int64_t i) { return a[size_t(std::clamp<int64_t>(i, 0, n - 1))]; };
    for (int pass = 0; pass < 2; ++pass) {
        double sum = 0.0;
        for (int64_t k = -half / 2; k < half - half / 2; ++k) sum += at(k);
        for (int64_t i = 0; i < n; ++i) {
            b[size_t(i)] = sum / double(half);
            sum += at(i + half - half / 2) - at(i - half / 2);
        }
        std::swap(a, b);
    }
    return a;
}

// Evens out the level of a held sound. A loop carries the level movement of the
// recording (a bow's pressure, bellows, the beating of an ensemble), which a held key
// repeats as a pulse at the loop's rate; the stretch before the loop, which a key below
// the root draws out over the first seconds, moves the same way. The RMS envelope over a
// few periods of the recorded pitch (kEvenPeriods, within kEvenMinSeconds to
// kEvenMaxSeconds) is brought to a target by a gain, clamped to kEvenRange and smoothed.
// Inside the loop the target is the loop's mean level, and envelope and gain are taken
// circularly, so the loop stays seamless at its wrap. Before the loop the target is the
// straight line (in dB) that best fits the stretch and ends at the loop's level, so a
// sound that falls or rises into its loop keeps doing so; where it falls by more than
// kEvenHoldDb (a plucked or struck sound decaying to a tail loop; twice that before a
// loop of kEvenLongLoopSeconds or more, which marks a sound meant to hold) or rises by
// more than twice that, the stretch keeps its own level. The attack keeps its shape:
// the evening comes in from kEvenAfterSeconds past the point where the sound first
// reaches kEvenOnsetDb below the loop's level, over kEvenFadeSeconds. Before the loop
// the gain joins the loop's gain at the loop start, so the attack passes into the loop
// without a step.
void evenLevel(std::vector<float>& f, int64_t loopStart, int64_t loopEnd, double hz) {
    const double rate = kWaveRate;
    const int64_t length = loopEnd - loopStart, lead = loopStart;
    const double period = hz > 0 ? rate / hz : 0.0;
    // Each of the window's two boxes spans whole periods, so that the envelope of a steady
    // wave does not ripple with its partials (a gain that did would add distortion and DC).
    int64_t window = std::llround(kEvenMaxSeconds * rate);
    if (period > 0) {
        double periods = std::max(kEvenPeriods / 2.0, std::ceil(kEvenMinSeconds * rate / 2.0 / period));
        periods = std::min(periods, std::max(1.0, std::floor(kEvenMaxSeconds * rate / 2.0 / period)));
        window = 2 * std::max<int64_t>(1, std::llround(periods * period));
    }
    if (length < window || lead < 0) return;
    // The sound as it plays: the stretch before the loop, then the loop three times; the
    // middle pass stands for every later one.
    const int64_t n = lead + 3 * length;
    std::vector<double> power(static_cast<size_t>(n));
    double mean = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t from = i < lead ? i : loopStart + (i - lead) % length;
        power[size_t(i)] = double(f[size_t(from)]) * f[size_t(from)];
        if (i >= lead && i < lead + length) mean += power[size_t(i)];
    }
    mean /= double(length);
    if (mean <= 1e-12) return;
    const std::vector<double> envelope = smoothed(power, window);
    auto level = [&](int64_t i) {
        return 10.0 * std::log10(std::max(envelope[size_t(i)], mean * 1e-6) / mean);
    };

    // Before the loop: where the evening comes in, and the line it evens towards (dB
    // against the loop's level per sample before the loop start).
    int64_t onset = 0;
    while (onset < lead && level(onset) < kEvenOnsetDb) ++onset;
    const int64_t from = std::min(lead, onset + int64_t(kEvenAfterSeconds * rate));
    const double fade = kEvenFadeSeconds * rate;
    double sxy = 0.0, sxx = 0.0;
    for (int64_t i = from; i < lead; i += std::max<int64_t>(1, window / 4)) {
        const double before = double(lead - i);
        sxy += before * level(i), sxx += before * before;
    }
    const double slope = sxx > 0 ? sxy / sxx : 0.0;
    const double fall = slope * double(lead - from);
    const double allowed = double(length) >= kEvenLongLoopSeconds * rate ? 2.0 * kEvenHoldDb : kEvenHoldDb;
    const bool holds = fall <= allowed && fall >= -2.0 * kEvenHoldDb;

    const double lo = std::pow(10.0, -kEvenRange / 20.0), hi = 1.0 / lo;
    std::vector<double> gain(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const double target = i < lead ? slope * double(lead - i) : 0.0;
        gain[size_t(i)] = std::clamp(std::pow(10.0, kEvenDepth * (target - level(i)) / 20.0), lo, hi);
    }
    gain = smoothed(gain, window);
    // A loop shorter than two windows has no envelope of its own to follow.
    if (length < 2 * window) std::fill(gain.begin() + lead, gain.end(), 1.0);
    const auto loopGain = [&](int64_t i) { return gain[size_t(lead + length + i)]; };
    for (int64_t i = 0; i < length; ++i) f[size_t(loopStart + i)] *= float(loopGain(i));
    for (int64_t i = 0; i < lead; ++i) {
        double g = 1.0;
        if (holds) {
            // Towards the loop start the gain joins the loop's own.
            const double join = std::clamp(double(i - (lead - window)) / double(window), 0.0, 1.0);
            const double weight = std::clamp((double(i) - double(from)) / fade, 0.0, 1.0);
            g = std::pow(gain[size_t(i)], weight * (1.0 - join)) * std::pow(loopGain(0), join);
        } else {
            g = std::pow(loopGain(0), double(i) / double(lead));
        }
        f[size_t(i)] *= float(g);
    }
}

// The end of a one-shot where it has died away: after its last stretch of 10 ms that
// reaches -80 dB against its peak, with a short fade.
size_t audibleEnd(std::vector<float>& out) {
    double peak = 0.0;
    for (float x : out) peak = std::max(peak, double(std::fabs(x)));
    const double floor = peak * 1e-4;
    size_t last = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > floor) last = i;
    const size_t end = std::min(out.size(), last + size_t(0.01 * kWaveRate));
    const size_t fade = std::min(end, size_t(0.005 * kWaveRate));
    for (size_t i = 0; i < fade; ++i) out[end - 1 - i] *= float(double(i) / double(fade));
    return end;
}

// Power of x (Hann-windowed already) at hz, by the Goertzel recurrence.
double powerAt(const std::vector<double>& w, double hz) {
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / kWaveRate);
    double s1 = 0, s2 = 0;
    for (double v : w) {
        const double s0 = v + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The fundamental of x (at the wave rate) near `expect` Hz, from its first three
// partials: each partial's strongest frequency within 80 cents of h x expect (4-cent
// steps, then 1-cent steps about the best); the median of those with a peak inside the
// range that carry at least 1 % of the strongest one's power (of two, the stronger).
// One partial alone is easily pulled (a distorted guitar's first partial reads 50 cents
// away from its second and third). 0 when no partial has a peak inside the range. The
// sound check reads pitch the same way.
double fundamentalHz(const std::vector<float>& x, double expect) {
    const size_t n = x.size();
    if (n < 256 || expect <= 0 || expect > kWaveRate / 2) return 0.0;
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i)
        w[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n - 1)));
    struct Peak {
        int cents;
        double power;
    };
    std::vector<Peak> peaks;
    double strongest = 0;
    for (int h = 1; h <= 3 && h * expect < 0.45 * kWaveRate; ++h) {
        auto at = [&](int c) { return powerAt(w, h * expect * std::pow(2.0, c / 1200.0)); };
        int best = 0;
        double bestPower = -1.0;
        for (int c = -80; c <= 80; c += 4)
            if (const double p = at(c); p > bestPower) bestPower = p, best = c;
        const int coarse = best;
        for (int c = coarse - 3; c <= coarse + 3; ++c)
            if (const double p = at(c); p > bestPower) bestPower = p, best = c;
        if (std::abs(best) < 78) {
            peaks.push_back({best, bestPower});
            strongest = std::max(strongest, bestPower);
        }
    }
    std::vector<Peak> counted;
    for (const Peak& p : peaks)
        if (p.power >= 0.01 * strongest) counted.push_back(p);
    if (counted.empty()) return 0.0;
    int cents = counted[0].cents;
    if (counted.size() == 2) {
        cents = counted[0].power >= counted[1].power ? counted[0].cents : counted[1].cents;
    } else if (counted.size() == 3) {
        std::sort(counted.begin(), counted.end(),
                  [](const Peak& a, const Peak& b) { return a.cents < b.cents; });
        cents = counted[1].cents;
    }
    return expect * std::pow(2.0, cents / 1200.0);
}

// The fundamental of x near `expect` Hz through a vibrato: fundamentalHz of 50 ms frames
// every 25 ms, their median. A long window's spectral peak lies at a turning point of a
// vibrato rather than at its centre. 0 when fewer than five frames have a pitch.
double trackedHz(const std::vector<float>& x, double expect) {
    const size_t n = size_t(0.05 * kWaveRate), hop = n / 2;
    std::vector<double> cents;
    for (size_t a = 0; a + n <= x.size(); a += hop) {
        const std::vector<float> frame(x.begin() + long(a), x.begin() + long(a + n));
        if (const double hz = fundamentalHz(frame, expect); hz > 0)
            cents.push_back(1200.0 * std::log2(hz / expect));
    }
    if (cents.size() < 5) return 0.0;
    std::sort(cents.begin(), cents.end());
    return expect * std::pow(2.0, cents[cents.size() / 2] / 1200.0);
}

} // namespace

Region buildRegion(const RegionSource& s) {
    Region r;
    std::vector<float> f = withoutDc(s);
    const double ratio = kWaveRate / double(s.rate);
    std::vector<float> in(kPadFrames, 0.0f);
    std::vector<float> out;
    double useRatio = ratio;
    size_t soundEnd = 0; // output index of the end

    if (s.loop) {
        const int64_t length = s.loopEnd - s.loopStart;
        // Repeat the loop m times so that it rounds to whole output samples with little error.
        const int64_t m = std::max<int64_t>(1, int64_t(std::ceil(kMinLoopOut / (double(length) * ratio))));
        const int64_t outLength = std::llround(double(m * length) * ratio);
        useRatio = double(outLength) / double(m * length);
        in.insert(in.end(), f.begin() + s.start, f.begin() + s.loopEnd);
        // Enough repetitions behind for the settle, the guard and the filter's reach.
        const double extra =
            double((m - 1) * length) + double(kLoopSettle + kGuard + kFilterReach) / useRatio;
        for (double appended = 0; appended < extra; appended += double(length))
            in.insert(in.end(), f.begin() + s.loopStart, f.begin() + s.loopEnd);
        if (!resample(in, useRatio, out)) {
            r.error = "resampling failed";
            return r;
        }
        const size_t loopStart =
            size_t(std::ceil(double(kPadFrames + s.loopStart - s.start) * useRatio)) + kLoopSettle;
        soundEnd = loopStart + size_t(outLength);
        if (soundEnd + kGuard > out.size()) {
            r.error = "loop data too short";
            return r;
        }
        r.loop = true;
        r.loopStart = uint32_t(loopStart);
        // Played at step 1.0 the changed rate lowers the pitch by log2(useRatio / ratio) octaves.
        r.pitchCorrection = int32_t(std::lround(-1536.0 * std::log2(useRatio / ratio)));
    } else {
        const int64_t maxFrames = int64_t(s.maxSeconds * s.rate);
        const int64_t end = std::min(s.end, s.start + maxFrames);
        in.insert(in.end(), f.begin() + s.start, f.begin() + end);
        if (end < s.end) {
            const int64_t fade = std::min<int64_t>(end - s.start, int64_t(kFadeSeconds * s.rate));
            for (int64_t i = 0; i < fade; ++i)
                in[in.size() - 1 - size_t(i)] *= float(double(i) / double(fade));
        }
        in.insert(in.end(), kTailFrames, 0.0f);
        if (!resample(in, useRatio, out)) {
            r.error = "resampling failed";
            return r;
        }
        soundEnd = audibleEnd(out);
    }

    // A held sound is written with its level evened out; its pitch is measured as recorded.
    std::vector<float> evened;
    if (r.loop) {
        evened = out;
        evenLevel(evened, int64_t(r.loopStart), int64_t(soundEnd), s.pitch * ratio / useRatio);
    }
    const std::vector<float>& written = r.loop ? evened : out;

    // Loudness: over the first second (or the whole of a shorter sound). The sound is
    // scaled to the target loudness, or less where its peak would pass -1 dBFS.
    const size_t from = 0;
    const size_t to = std::min(soundEnd, size_t(kWaveRate));
    double peak = 0.0, sum = 0.0;
    for (size_t i = 0; i < soundEnd; ++i) peak = std::max(peak, double(std::fabs(written[i])));
    for (size_t i = from; i < to; ++i) sum += double(written[i]) * written[i];
    const double loudness = to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    double gain = peak > 1e-6 ? kPeak / peak : 1.0;
    if (s.targetRms > 0 && loudness > 1e-9) gain = std::min(gain, s.targetRms / loudness);
    r.samples.resize(soundEnd + kGuard, 0);
    for (size_t i = 0; i < soundEnd; ++i)
        r.samples[i] = int16_t(std::clamp(std::lround(double(written[i]) * gain * 32767.0), -32767L, 32767L));
    // The pre-roll stays silent, whatever the filter rang before the attack.
    for (size_t i = 0; i < 2 && i < soundEnd; ++i) r.samples[i] = 0;
    if (r.loop) {
        for (int k = 0; k < kGuard; ++k) r.samples[soundEnd + size_t(k)] = r.samples[r.loopStart + size_t(k)];
    }
    r.end = uint32_t(soundEnd);

    // The fundamental as written, in two halves of the sound as it plays (through its loop
    // where it is shorter): a held sound over 0.15-1.15 s, past the attack, whose pitch
    // glides in a blown or bowed note; a one-shot over 0.03-0.53 s, where its energy lies.
    // Only a pitch that both halves agree on within kSteadyCents counts: a plucked string
    // that drifts as it decays, a vibrato or an ensemble's spread has no one pitch to
    // tune to, and keeps the SoundFont's tuning.
    if (s.pitch > 0) {
        const double from = r.loop ? 0.15 : 0.03, half = r.loop ? 0.5 : 0.25;
        double hz[2] = {0, 0};
        for (int part = 0; part < 2; ++part) {
            std::vector<float> body;
            const size_t first = size_t((from + part * half) * kWaveRate);
            const size_t last = size_t((from + (part + 1) * half) * kWaveRate);
            for (size_t i = first, at = first; i < last; ++i, ++at) {
                if (at >= soundEnd) {
                    if (!r.loop || r.loopStart >= soundEnd) break;
                    at = r.loopStart;
                }
                body.push_back(out[at]);
            }
            // Played at step 1.0 the written wave sounds its pitch times the rate change.
            hz[part] = trackedHz(body, s.pitch * ratio / useRatio);
        }
        if (hz[0] > 0 && hz[1] > 0 && std::fabs(1200.0 * std::log2(hz[1] / hz[0])) <= kSteadyCents)
            r.measuredHz = std::sqrt(hz[0] * hz[1]);
    }

    double check = 0.0;
    for (size_t i = from; i < to; ++i) check += double(r.samples[i]) * r.samples[i];
    r.rms = to > from ? std::sqrt(check / double(to - from)) / 32767.0 : 0.0;
    return r;
}

} // namespace wavebuild
