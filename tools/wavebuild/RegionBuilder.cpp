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

} // namespace

// A sustained sound whose loop lies late is cut shorter: a new loop of whole periods ends
// at the cut, its last stretch cross-faded into the stretch before its start.
RegionSource shortenLoop(const RegionSource& s, std::vector<float>& copy) {
    const int64_t cut = s.start + int64_t(s.maxLoopedSeconds * s.rate);
    if (!s.loop || s.loopEnd <= cut) return s;
    const double period = s.pitch > 0 ? s.rate / s.pitch : 0.0;
    int64_t length = int64_t(0.25 * s.rate);
    if (period > 1.0) length = std::max<int64_t>(1, std::lround(std::round(0.25 * s.rate / period) * period));
    length = std::min(length, (cut - s.start) / 2);
    const int64_t fade = std::min<int64_t>(length / 2, int64_t(0.05 * s.rate));
    RegionSource out = s;
    out.loopEnd = cut;
    out.loopStart = cut - length;
    copy.assign(s.frames->begin(), s.frames->end());
    for (int64_t i = 0; i < fade; ++i) {
        const double w = double(i + 1) / double(fade + 1);
        const size_t at = size_t(cut - fade + i);
        copy[at] = float(copy[at] * (1.0 - w) + copy[at - size_t(length)] * w);
    }
    out.frames = &copy;
    return out;
}

Region buildRegion(const RegionSource& original) {
    Region r;
    std::vector<float> copy;
    const RegionSource s = shortenLoop(original, copy);
    const std::vector<float>& f = *s.frames;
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
        soundEnd = out.size();
    }

    double peak = 0.0;
    for (size_t i = 0; i < soundEnd; ++i) peak = std::max(peak, double(std::fabs(out[i])));
    const double gain = peak > 1e-6 ? kPeak / peak : 1.0;
    r.samples.resize(soundEnd + kGuard, 0);
    for (size_t i = 0; i < soundEnd; ++i)
        r.samples[i] = int16_t(std::clamp(std::lround(double(out[i]) * gain * 32767.0), -32767L, 32767L));
    // The pre-roll stays silent, whatever the filter rang before the attack.
    for (size_t i = 0; i < 2 && i < soundEnd; ++i) r.samples[i] = 0;
    if (r.loop) {
        for (int k = 0; k < kGuard; ++k) r.samples[soundEnd + size_t(k)] = r.samples[r.loopStart + size_t(k)];
    }
    r.end = uint32_t(soundEnd);

    // Loudness: over the loop, or over the first half second after the pre-roll.
    const size_t from = r.loop ? r.loopStart : 0;
    const size_t to = r.loop ? soundEnd : std::min(soundEnd, size_t(kWaveRate / 2));
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(r.samples[i]) * r.samples[i];
    r.rms = to > from ? std::sqrt(sum / double(to - from)) / 32767.0 : 0.0;
    return r;
}

} // namespace wavebuild
