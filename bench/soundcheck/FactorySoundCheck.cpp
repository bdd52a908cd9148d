// zem-soundcheck: plays the factory programs or combinations of one bank through the
// plug-in object and prints what it measures, one line per program or combination:
//   zem-soundcheck programs BANK | combinations BANK
// A program plays middle C held (loudness, DC, envelope ripple, auto vibrato, tuning),
// middle C at velocities 20 and 127 (dynamic range), middle C with the wheel up (wheel
// vibrato) and keys 36-96 (tuning across the keyboard). A combination plays middle C,
// C1 and C6 (loudness, left-right balance, DC) and, where a track switches by velocity,
// the two velocities either side of the switch. The pass bounds are applied by
// bench/check_factory_programs.sh over the lines of every bank.
#include "engine/host/CardBankTables.h"
#include "engine/plugin/CV9Vst.h"
#include "engine/tonegen/BuiltInSoundSet.h"
#include "engine/tonegen/SoundZones.h"
#include "tools/presetbuild/FactoryBanks.h"
#include "tools/presetbuild/ProgramDesign.h"
#include "tools/presetbuild/SoundRecipes.h"
#include "tools/wavebuild/SoundCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zem;

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;

struct Stereo {
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
};

class Player {
public:
    bool start(int mode) {
        plugin_ = std::make_unique<CV9Vst>(nullptr);
        if (!plugin_->initializeInstance()) return false;
        plugin_->setSampleRate(float(kRate));
        plugin_->setBlockSize(kBlock);
        plugin_->resume();
        host()->setMode(mode, 0);
        return true;
    }
    CV9Host* host() { return plugin_->getHost(); }

    void send(uint8_t status, uint8_t a, uint8_t b) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = int32_t(sizeof event);
        event.midiData[0] = char(status);
        event.midiData[1] = char(a);
        event.midiData[2] = char(b);
        VstEvent* list[1] = {reinterpret_cast<VstEvent*>(&event)};
        VstEvents events{};
        events.numEvents = 1;
        events.events = list;
        plugin_->processEvents(&events);
    }

    void render(Stereo& out, double seconds) {
        const size_t frames = size_t(seconds * kRate);
        float l[kBlock], r[kBlock];
        float* outputs[2] = {l, r};
        for (size_t done = 0; done < frames; done += kBlock) {
            const int n = int(std::min<size_t>(kBlock, frames - done));
            plugin_->processReplacing(nullptr, outputs, n);
            out.left.insert(out.left.end(), l, l + n);
            out.right.insert(out.right.end(), r, r + n);
        }
    }

    // Renders until the output has stayed below -96 dBFS for 50 ms (at most `limit` s).
    void settle(double limit) {
        float l[kBlock], r[kBlock];
        float* outputs[2] = {l, r};
        int quiet = 0;
        for (double t = 0; t < limit && quiet < int(0.05 * kRate); t += kBlock / kRate) {
            plugin_->processReplacing(nullptr, outputs, kBlock);
            float peak = 0;
            for (int i = 0; i < kBlock; ++i) peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
            quiet = peak < 1.6e-5f ? quiet + kBlock : 0;
        }
    }

    // A note held for `hold` seconds, rendered with `after` seconds of its release.
    Stereo note(int key, int velocity, double hold, double after, int wheel = 0) {
        Stereo s;
        send(0xB0, 1, uint8_t(wheel));
        send(0x90, uint8_t(key), uint8_t(velocity));
        render(s, hold);
        send(0x80, uint8_t(key), 0);
        render(s, after);
        send(0xB0, 1, 0);
        settle(6.0);
        return s;
    }

    void stop() {
        if (plugin_) plugin_->terminateInstance();
    }

private:
    std::unique_ptr<CV9Vst> plugin_;
};

double db(double x) {
    return 20.0 * std::log10(std::max(x, 1e-12));
}

// RMS of both channels over [from, to) seconds.
double rms(const Stereo& s, double from, double to) {
    const size_t a = std::min(s.size(), size_t(from * kRate)), b = std::min(s.size(), size_t(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += 0.5 * (double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i]);
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

double channelRms(const std::vector<float>& x, double from, double to) {
    const size_t a = std::min(x.size(), size_t(from * kRate)), b = std::min(x.size(), size_t(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// The loudest 50 ms of [from, to).
double peakFrameRms(const Stereo& s, double from, double to) {
    double best = 0;
    for (double t = from; t + 0.05 <= to; t += 0.025) best = std::max(best, rms(s, t, t + 0.05));
    return best;
}

// Loudness: the loudest 100 ms while the key is held, so that a short hit, a held sound
// and a slow swell that reach the same level count the same.
double loudness(const Stereo& s, double held) {
    double best = 0;
    for (double t = 0; t + 0.1 <= held; t += 0.025) best = std::max(best, rms(s, t, t + 0.1));
    return db(best);
}

// Largest |mean| of a channel, as dBFS.
double dcLevel(const Stereo& s) {
    double l = 0, r = 0;
    for (size_t i = 0; i < s.size(); ++i) l += s.left[i], r += s.right[i];
    const double n = std::max<double>(1, double(s.size()));
    return db(std::max(std::fabs(l / n), std::fabs(r / n)));
}

// Peak-to-peak residual of the 50 ms RMS levels in dB about their straight-line fit.
double ripple(const Stereo& s, double from, double to) {
    std::vector<double> t, y;
    for (double x = from; x + 0.05 <= to; x += 0.025) {
        t.push_back(x);
        y.push_back(db(rms(s, x, x + 0.05)));
    }
    if (t.size() < 3) return 0;
    double mt = 0, my = 0;
    for (size_t i = 0; i < t.size(); ++i) mt += t[i], my += y[i];
    mt /= double(t.size()), my /= double(t.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < t.size(); ++i) sxy += (t[i] - mt) * (y[i] - my), sxx += (t[i] - mt) * (t[i] - mt);
    const double slope = sxx > 0 ? sxy / sxx : 0;
    double lo = 1e9, hi = -1e9;
    for (size_t i = 0; i < t.size(); ++i) {
        const double r = y[i] - (my + slope * (t[i] - mt));
        lo = std::min(lo, r), hi = std::max(hi, r);
    }
    return hi - lo;
}

// Fundamental frequency of a mono window by the YIN difference function; 0 when the
// window is not periodic enough.
double yin(const std::vector<float>& x, size_t at, size_t window, double lowHz, double highHz) {
    const size_t minLag = size_t(kRate / highHz), maxLag = size_t(kRate / lowHz);
    if (at + window + maxLag + 2 > x.size()) return 0;
    std::vector<double> d(maxLag + 2, 0.0);
    for (size_t lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (size_t i = 0; i < window; ++i) {
            const double diff = double(x[at + i]) - x[at + i + lag];
            sum += diff * diff;
        }
        d[lag] = sum;
    }
    std::vector<double> dp(maxLag + 2, 1.0);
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

// Whether some 50 ms of [from, to) lies within 30 dB of the render's loudest.
bool sounding(const Stereo& s, double from, double to) {
    return peakFrameRms(s, from, to) >=
           peakFrameRms(s, 0, double(s.size()) / kRate) * std::pow(10.0, -30.0 / 20.0);
}

// A figure, or "-" when there was nothing to measure.
std::string figure(bool measured, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return measured ? text : "-";
}

std::vector<float> mono(const Stereo& s) {
    std::vector<float> m(s.size());
    for (size_t i = 0; i < s.size(); ++i) m[i] = 0.5f * (s.left[i] + s.right[i]);
    return m;
}

double keyHz(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// Pitch track in cents against key over [from, to): hop 10 ms, frames that have
// decayed 30 dB below the render's loudest left out (a plucked note's tail, the reverb).
// YIN looks down to half the key's frequency, and a period an octave below the key (an
// organ's sub-octave drawbar) is read as the key's own.
std::vector<double> pitchTrack(const Stereo& s, int key, double from, double to) {
    const std::vector<float> m = mono(s);
    const double f = keyHz(key);
    const size_t window = size_t(std::max(3.0 * kRate / f, 0.02 * kRate));
    const double floor = peakFrameRms(s, 0, double(s.size()) / kRate) * std::pow(10.0, -30.0 / 20.0);
    std::vector<double> cents;
    for (double t = from; t < to; t += 0.01) {
        if (rms(s, t, t + double(window) / kRate) < floor) continue;
        double hz = yin(m, size_t(t * kRate), window, f / 2.1, f * 1.45);
        if (hz > 0 && hz < f / 1.45) hz *= 2;
        if (hz > 0) cents.push_back(1200.0 * std::log2(hz / f));
    }
    return cents;
}

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Half the spread between the 5th and 95th percentiles of a pitch track, in cents; NaN
// when fewer than ten frames had a pitch.
double vibratoDepth(std::vector<double> v) {
    if (v.size() < 10) return NAN;
    std::sort(v.begin(), v.end());
    return 0.5 * (v[v.size() * 95 / 100] - v[v.size() * 5 / 100]);
}

// The pitch of the key in cents against key, from its first three partials: each
// partial's strongest bin of a Hann-windowed DFT over [from, to), in 1-cent steps,
// within 40 cents of the coarse YIN estimate; the median of the partials that have a
// peak inside the span carrying at least 1 % of the strongest one's power (of two, the
// stronger). One partial alone is easily pulled: a distorted guitar's or a cello's first
// partial reads 20-50 cents away from its second and third, which agree; a piano's
// stretched upper partials move the median by a few cents only. Where YIN finds no
// period in range (an organ whose sub-octave or fifth drawbar sets a longer period, say)
// the search spans 60 cents about the key itself and counts only a first partial that
// carries at least 1 % of the window's energy: a sound off by more than the span has
// no partial there.
double fundamentalCents(const Stereo& s, int key, double from, double to, double coarse) {
    const bool fallback = std::isnan(coarse);
    const double centre = fallback ? 0.0 : coarse, span = fallback ? 60.0 : 40.0;
    const std::vector<float> m = mono(s);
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

// Power at hz in x[a, a + n), Hann-windowed.
double partialPower(const std::vector<float>& x, size_t a, size_t n, double hz) {
    static std::vector<double> window;
    if (window.size() != n) {
        window.resize(n);
        for (size_t i = 0; i < n; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    }
    const double omega = 2 * M_PI * hz / kRate, k = 2 * std::cos(omega);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s0 = x[a + i] * window[i] + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Vibrato track in cents against key over [from, to): the frequency of one partial of
// the key in 50 ms frames every 10 ms (frames that have decayed 30 dB below the
// render's loudest left out), searched within 250 cents of it. The partial is the
// fundamental, or the second where that carries four times the fundamental's power.
// Vibrato moves every partial alike, so the track holds where YIN finds no period.
std::vector<double> partialTrack(const Stereo& s, int key, double from, double to) {
    const std::vector<float> m = mono(s);
    const size_t n = size_t(0.05 * kRate);
    const double floor = peakFrameRms(s, 0, double(s.size()) / kRate) * std::pow(10.0, -30.0 / 20.0);
    const size_t a0 = std::min(m.size(), size_t(from * kRate));
    const size_t span = std::min(m.size() - a0, size_t((to - from) * kRate));
    if (span < n) return {};
    const double f = keyHz(key);
    const int h = partialPower(m, a0, span, 2 * f) > 4 * partialPower(m, a0, span, f) ? 2 : 1;
    std::vector<double> cents;
    for (double t = from; t + 0.05 <= to; t += 0.01) {
        const size_t a = size_t(t * kRate);
        if (a + n > m.size()) break;
        if (rms(s, t, t + 0.05) < floor) continue;
        auto at = [&](double c) { return partialPower(m, a, n, h * f * std::pow(2.0, c / 1200.0)); };
        double best = 0, bestPower = -1;
        for (double c = -250; c <= 250; c += 5)
            if (const double p = at(c); p > bestPower) bestPower = p, best = c;
        const double coarse = best;
        for (double c = coarse - 4; c <= coarse + 4; c += 1)
            if (const double p = at(c); p > bestPower) bestPower = p, best = c;
        if (std::fabs(best) < 248) cents.push_back(best);
    }
    return cents;
}

// A fingerprint of a render: its level in whole dB, left and right, over 40 ms frames.
// Two programs that play the same samples the same way match, whatever state an effect
// kept from the program before (the phase of a chorus, say).
uint64_t fingerprintOf(const Stereo& s) {
    uint64_t h = 1469598103934665603ull;
    for (double t = 0.04; t + 0.04 <= double(s.size()) / kRate; t += 0.04) {
        for (const std::vector<float>* c : {&s.left, &s.right}) {
            const uint64_t v = uint64_t(int64_t(std::lround(db(channelRms(*c, t, t + 0.04)))) + 1000);
            h = (h ^ v) * 1099511628211ull;
        }
    }
    return h;
}

// The sound family of a program: the OSC 1 multisound's General MIDI program, "Drums"
// for a drums program.
std::string familyOf(const ProgramRecord& p, int& generalProgram) {
    const uint8_t* b = p.bytes();
    generalProgram = -1;
    if (b[13] == 2) return "Drums";
    const std::vector<wavebuild::MultisoundPick> picks = wavebuild::multisoundPicks(b[15]);
    if (b[16] >= picks.size()) return "Unknown";
    const wavebuild::MultisoundPick& pick = picks[b[16]];
    generalProgram = pick.bank == 128 ? -1 : pick.program;
    return presetbuild::familyOf(pick.program, pick.bank == 128).family;
}

// Families whose sounds have a definite pitch on every key.
bool pitched(const std::string& family, int generalProgram) {
    static const char* const kUnpitched[] = {"Drums", "Kit", "Perc", "Effect", "Timpani", "Orch Hit"};
    for (const char* u : kUnpitched)
        if (family == u) return false;
    // Agogo, woodblock, taiko, melodic and synth drums, reverse cymbal: struck or noisy.
    if (generalProgram >= 113 && generalProgram <= 119) return false;
    // Glockenspiel, tubular bells, tinkle bell: the strike note is no partial's frequency.
    return generalProgram != 9 && generalProgram != 14 && generalProgram != 112;
}

std::string spaced(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c == ' ') c = '_';
    return s.empty() ? "-" : s;
}

// The first partial of the key over the whole of [from, to), in cents against key: its
// strongest frequency within 200 cents of `about` (5-cent steps, then 1-cent steps about
// the best) of a Hann-windowed DFT; NaN where the peak lies at the span's edge or the
// partial carries less than 1 % of the window's energy.
double firstPartialCents(const Stereo& s, int key, double from, double to, double about) {
    const std::vector<float> m = mono(s);
    const size_t a = std::min(m.size(), size_t(from * kRate)), b = std::min(m.size(), size_t(to * kRate));
    if (b <= a + 64) return NAN;
    const size_t n = b - a;
    double energy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = m[a + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
        energy += w * w;
    }
    auto at = [&](double c) { return partialPower(m, a, n, keyHz(key) * std::pow(2.0, c / 1200.0)); };
    double best = about, bestPower = -1;
    for (double c = about - 200; c <= about + 200; c += 5)
        if (const double p = at(c); p > bestPower) bestPower = p, best = c;
    const double coarse = best;
    for (double c = coarse - 4; c <= coarse + 4; c += 1)
        if (const double p = at(c); p > bestPower) bestPower = p, best = c;
    // A Hann-windowed sinusoid of power P carries about 3 P / n of the window's energy.
    if (std::fabs(best - about) >= 199 || energy <= 0 || 3 * bestPower / double(n) < 0.01 * energy)
        return NAN;
    return best;
}

// The pitch of the key in cents against key over [from, to), through a vibrato: in 50 ms
// frames every 25 ms (frames 30 dB below the render's loudest left out), each frame's
// median of its first three partials that carry at least 1 % of the strongest one's
// power, searched within 40 cents of the coarse YIN estimate; the median over the
// frames. A long window's spectral peak lies at one turning point of a vibrato rather
// than at its centre (a violin at C7 read +48 cents there and -32 cents a semitone
// below; frame by frame both lie within 5 cents). The long window's reading where YIN
// finds no period or fewer than five frames have a pitch.
//
// A struck or plucked sound's frames are searched about its first partial over the whole
// window instead (within 200 cents of YIN's estimate, where that partial carries at least
// 1 % of the window's energy): a struck bar's inharmonic partials and its fast decay pull
// YIN's period far off, while its first partial holds (a vibraphone at C2 reads +45 cents
// by YIN, +33 in FluidSynth's render of the same preset, and its first partial lies at
// +2 in both; a xylophone at C4 reads -72 by YIN with its first partial at +7), and a
// search 40 cents about YIN's estimate then misses the partials altogether.
double tuneCents(const Stereo& s, int key, double from, double to, bool struck) {
    const double coarse = median(pitchTrack(s, key, from, to));
    if (std::isnan(coarse)) return fundamentalCents(s, key, from, to, coarse);
    const double first = struck ? firstPartialCents(s, key, from, to, coarse) : NAN;
    const double centre = std::isnan(first) ? coarse : first;
    const std::vector<float> m = mono(s);
    const size_t n = size_t(0.05 * kRate);
    const double floor = peakFrameRms(s, 0, double(s.size()) / kRate) * std::pow(10.0, -30.0 / 20.0);
    const double f = keyHz(key);
    std::vector<double> frames;
    for (double t = from; t + 0.05 <= to; t += 0.025) {
        const size_t a = size_t(t * kRate);
        if (a + n > m.size()) break;
        if (rms(s, t, t + 0.05) < floor) continue;
        double cents[3], power[3], strongest = 0;
        int count = 0;
        for (int h = 1; h <= 3 && h * f < 0.45 * kRate; ++h) {
            auto at = [&](double c) { return partialPower(m, a, n, h * f * std::pow(2.0, c / 1200.0)); };
            double best = centre, bestPower = -1;
            for (double c = centre - 40; c <= centre + 40; c += 4)
                if (const double p = at(c); p > bestPower) bestPower = p, best = c;
            const double coarseBest = best;
            for (double c = coarseBest - 3; c <= coarseBest + 3; c += 1)
                if (const double p = at(c); p > bestPower) bestPower = p, best = c;
            if (std::fabs(best - centre) >= 39) continue;
            cents[count] = best, power[count] = bestPower, ++count;
            strongest = std::max(strongest, bestPower);
        }
        std::vector<std::pair<double, double>> counted;
        for (int i = 0; i < count; ++i)
            if (power[i] >= 0.01 * strongest) counted.push_back({cents[i], power[i]});
        if (counted.empty()) continue;
        if (counted.size() == 2) {
            frames.push_back(counted[0].second >= counted[1].second ? counted[0].first : counted[1].first);
        } else {
            std::sort(counted.begin(), counted.end());
            frames.push_back(counted[counted.size() / 2].first);
        }
    }
    if (frames.size() < 5) return fundamentalCents(s, key, from, to, coarse);
    return median(frames);
}

// The pitch track a vibrato is read from: YIN's, less the frames it read an octave or a
// fifth off (beyond 250 cents: a period of a second oscillator or of an organ's drawbars,
// not a vibrato); the partial's track where YIN found too few periods (a struck bar, an
// organ through its rotary) and for a struck bar, whose decaying inharmonic partials and
// reverb move YIN's period while its first partial holds (a music box at C4 read 29 cents
// of vibrato by YIN where its first partial moves by 1 cent).
std::vector<double> vibratoTrack(const Stereo& s, int key, double from, double to, bool bar) {
    if (bar) return partialTrack(s, key, from, to);
    std::vector<double> cents;
    for (double c : pitchTrack(s, key, from, to))
        if (std::fabs(c) <= 250) cents.push_back(c);
    return cents.size() >= 10 ? cents : partialTrack(s, key, from, to);
}

void checkProgram(Player& player, int bank, int index, const ProgramRecord& record) {
    player.host()->selectProgram(0, bank, index, 0);
    player.settle(0.2);
    int generalProgram = -1;
    const std::string family = familyOf(record, generalProgram);
    const bool tonal = pitched(family, generalProgram);
    const uint8_t* b = record.bytes();
    // Sustaining: the VDA EG holds at least three quarters of its level, and OSC 1's sample
    // at middle C loops. A one-shot (a kit's hit, a plucked or struck sample) dies away
    // by itself whatever the envelope holds, and has no sustain to be steady.
    const ZoneRecord* zone = SoundZones::findZone(BuiltInSoundSet::tables(), b[15], b[16], 60);
    const bool sustaining = b[13] != 2 && b[114 + 5] >= 75 && zone && zone->loopOn();
    const uint8_t insert = b[ProgramRecord::kInsertEffect];
    // Effects that move the level or the pitch by design: chorus, flanger, phaser, tremolo,
    // ensemble, rotary; and two oscillators, which beat.
    const bool modulated = (insert >= 12 && insert <= 19) || insert == 24 || insert == 25 || b[13] == 1;
    // A struck or plucked sound of one multisound (OSC 2, if it plays, doubles OSC 1's): its
    // pitch is read about its first partial. A second, held sound layered on it (strings
    // under a guitar) has partials of its own. An overdriven or distorted guitar is not
    // struck: its drive holds the note however its envelope falls, and at C2 the first partial
    // of its power chord is two humps 60 cents below and 100 above the key, which the search
    // about the first partial picks between (Dark Overdri read -59 cents and FluidSynth's own
    // render of the preset +80; read about YIN's estimate, +1.6 and -1.5).
    const bool drive = generalProgram == 29 || generalProgram == 30;
    const bool struck = !sustaining && !drive && (b[13] != 1 || (b[18] == b[15] && b[19] == b[16]));
    // A struck bar (the chromatic percussion, a kalimba, a steel drum): its vibrato is read
    // from its first partial.
    const bool bar = struck && ((generalProgram >= 8 && generalProgram <= 15) || generalProgram == 108 ||
                                generalProgram == 114);

    // A drums program plays its snare (key 38), everything else middle C.
    const int heldKey = b[13] == 2 ? 38 : 60;
    const Stereo held = player.note(heldKey, 100, 2.5, 1.0);
    const double level = loudness(held, 2.5);
    const double balance = db(channelRms(held.right, 0.05, 1.0)) - db(channelRms(held.left, 0.05, 1.0));
    const double dc = dcLevel(held);
    const double rip = ripple(held, 1.0, 2.45);
    // Vibrato is measured while the note sounds: a plucked note that has died away by
    // then has none to measure ("-").
    // It sounds where a tenth of a second of it (ten frames) stays within 30 dB of its
    // loudest: a struck bar that has died away to its last frames has none.
    const std::vector<double> autoTrack =
        tonal && sounding(held, 1.0, 2.4) ? vibratoTrack(held, 60, 1.0, 2.4, bar) : std::vector<double>{};
    const bool heldSounds = autoTrack.size() >= 10;
    const double autoVib = heldSounds ? vibratoDepth(autoTrack) : NAN;
    double tuneWorst = 0;
    int tuneKey = 60;
    // A held sound's pitch is read past its attack, whose pitch glides in a blown or bowed
    // note (and a key far below the sample's root stretches the glide by the transposition),
    // over two seconds: the partials of an ensemble, a choir or a pad beat, and their peak
    // wanders by 10-15 cents over a shorter window. A decaying sound's pitch is read from
    // just after the strike, where its energy lies.
    const double tuneFrom = sustaining ? 0.35 : 0.12, tuneTo = sustaining ? 2.35 : 0.6;
    double tuneAt60 = tonal ? tuneCents(held, 60, tuneFrom, tuneTo, struck) : NAN;
    const Stereo soft = player.note(heldKey, 20, 0.6, 0.0);
    const Stereo hard = player.note(heldKey, 127, 0.6, 0.0);
    const double velRange = db(peakFrameRms(hard, 0, 0.6)) - db(peakFrameRms(soft, 0, 0.6));
    double wheelVib = NAN;
    bool wheelSounds = false;
    std::string silentKeys;
    if (tonal) {
        const Stereo wheel = player.note(60, 100, 2.0, 0.0, 127);
        const std::vector<double> wheelTrack =
            sounding(wheel, 0.8, 1.95) ? vibratoTrack(wheel, 60, 0.8, 1.95, bar) : std::vector<double>{};
        wheelSounds = wheelTrack.size() >= 10;
        if (wheelSounds) wheelVib = vibratoDepth(wheelTrack);
        tuneWorst = std::isnan(tuneAt60) ? 1e3 : tuneAt60;
        for (int key : {36, 48, 72, 84, 96}) {
            const Stereo s = player.note(key, 100, tuneTo + 0.1, 0.0);
            // A key past the top of the multisound's keys (a bass at C6: no zone reaches
            // that far above its root) plays nothing and has no tuning.
            if (peakFrameRms(s, 0, tuneTo + 0.1) < 1.6e-5) {
                silentKeys += (silentKeys.empty() ? "" : ",") + std::to_string(key);
                continue;
            }
            const double c = tuneCents(s, key, tuneFrom, tuneTo, struck);
            const double e = std::isnan(c) ? 1e3 : c;
            if (std::fabs(e) > std::fabs(tuneWorst)) tuneWorst = e, tuneKey = key;
        }
    }
    std::printf(
        "program %d %d %s family=%s tonal=%d sustaining=%d modulated=%d level=%.1f dc=%.1f "
        "ripple=%.1f vibrato=%s wheel=%s velocity=%.1f tune=%.1f tunekey=%d silent=%s balance=%.1f insert=%d "
        "hash=%016llx\n",
        bank, index, spaced(presetbuild::fitName(std::string(reinterpret_cast<const char*>(b), 12))).c_str(),
        spaced(family).c_str(), int(tonal), int(sustaining), int(modulated), level, dc, rip,
        figure(!tonal || heldSounds, autoVib).c_str(), figure(!tonal || wheelSounds, wheelVib).c_str(),
        velRange, tuneWorst, tuneKey, silentKeys.empty() ? "-" : silentKeys.c_str(), balance, int(insert),
        static_cast<unsigned long long>(fingerprintOf(held)));
}

void checkCombination(Player& player, int bank, int index, const presetbuild::CombinationHead& head) {
    player.host()->selectCombination(bank, index);
    player.settle(0.2);
    int tracks = 0, switchVelocity = 0;
    std::string programs;
    for (int t = 0; t < 8; ++t) {
        const uint8_t* track =
            head.bytes + offsetof(CombinationRecord, tracks) + size_t(t) * sizeof(TrackRecord);
        if (track[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) continue;
        ++tracks;
        if (!programs.empty()) programs += ',';
        programs += std::to_string(track[TrackRecord::kIndex]);
        if (track[11] > 1) switchVelocity = track[11];
    }
    const Stereo middle = player.note(60, 100, 1.5, 1.5);
    const double level = loudness(middle, 1.5);
    const double balance = db(channelRms(middle.right, 0.05, 1.0)) - db(channelRms(middle.left, 0.05, 1.0));
    const double dc = dcLevel(middle);
    double worstBalance = balance;
    std::string silentKeys;
    for (int key : {36, 84}) {
        const Stereo s = player.note(key, 100, 0.8, 0.0);
        // A key no track sounds on has no balance.
        if (peakFrameRms(s, 0, 0.8) < 1.6e-5) {
            silentKeys += (silentKeys.empty() ? "" : ",") + std::to_string(key);
            continue;
        }
        const double b = db(channelRms(s.right, 0.05, 0.8)) - db(channelRms(s.left, 0.05, 0.8));
        if (std::fabs(b) > std::fabs(worstBalance)) worstBalance = b;
    }
    double jump = 0;
    if (switchVelocity > 1) {
        const Stereo below = player.note(60, switchVelocity - 1, 0.5, 0.0);
        const Stereo above = player.note(60, switchVelocity, 0.5, 0.0);
        jump = db(peakFrameRms(above, 0, 0.5)) - db(peakFrameRms(below, 0, 0.5));
    }
    std::printf(
        "combination %d %d %s tracks=%d level=%.1f dc=%.1f balance=%.1f switch=%d jump=%.1f silent=%s "
        "programs=%s\n",
        bank, index,
        spaced(presetbuild::fitName(std::string(reinterpret_cast<const char*>(head.bytes), 12))).c_str(),
        tracks, level, dc, worstBalance, switchVelocity, jump, silentKeys.empty() ? "-" : silentKeys.c_str(),
        programs.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "programs") != 0 && std::strcmp(argv[1], "combinations") != 0)) {
        std::fprintf(stderr, "usage: zem-soundcheck programs|combinations BANK\n");
        return 2;
    }
    const bool programs = std::strcmp(argv[1], "programs") == 0;
    const int bank = std::atoi(argv[2]);
    if (bank < 0 || bank >= kCardBankCount) return 2;
    const presetbuild::FactoryBanks banks = presetbuild::designFactoryBanks();
    Player player;
    if (!player.start(programs ? 2 : 0)) {
        std::fprintf(stderr, "zem-soundcheck: the engine did not start\n");
        return 2;
    }
    if (programs) {
        // Places the bank lists; a later-model card's places 20-99 repeat bank 26.
        int count = CardBankTables::kProgramCount[bank];
        if (bank > kFirstLaterModelBank && bank <= kLastLaterModelBank) count = std::min(count, 20);
        for (int i = 0; i < count && i < int(banks.programs[bank].size()); ++i)
            checkProgram(player, bank, i, banks.programs[bank][size_t(i)]);
    } else {
        for (int c = 0; c < int(banks.combinations[bank].size()); ++c)
            checkCombination(player, bank, c, banks.combinations[bank][size_t(c)]);
    }
    std::fflush(stdout);
    player.stop();
    return 0;
}
