#include "tools/wavebuild/PitchReading.h"

#include "tools/pitchreading/PitchReader.h"

#include <algorithm>
#include <cmath>

namespace wavebuild {
namespace {

using pitchreading::kRate;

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

} // namespace

double readCents(const Region& r, int key, int pitch, PitchWindow w, bool firstPartial) {
    if (r.end < 64) return NAN;
    const size_t window = size_t(std::max(3.0 * kRate / pitchreading::keyHz(key), 0.02 * kRate));
    const pitchreading::Sound sound(play(r, pitch, w.to + 0.15 + double(window) / kRate));
    const pitchreading::PitchReader reader(sound);
    // The coarse pitch from about 24 YIN frames over the window (every zone is read at
    // every key it plays), and no reading where no pitch reads.
    pitchreading::TuneRules rules;
    rules.coarseHop = std::max(0.01, (w.to - w.from) / 24.0);
    rules.wholeWindowFallback = false;
    return reader.tuneCents(key, w.from, w.to, firstPartial, rules);
}

} // namespace wavebuild
