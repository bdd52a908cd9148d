// Reads the pitch of a played note in cents against its key: the one reader of the wave
// build, which tunes every zone by it, and of the factory sound check, which reads the
// engine's renders with it, so that a zone is read in the build as the check reads it.
// Main thread (offline tools).
#pragma once

#include <cstddef>
#include <vector>

namespace pitchreading {

constexpr double kRate = 44100.0; // Hz: the check renders at it, the wave build plays zones at it

double keyHz(int key);
// Whether a General MIDI program is a struck bar, plate or bell (the chromatic percussion,
// a tinkle bell, a kalimba, a steel drum), whose pitch is its first partial: its upper
// partials are inharmonic and pull YIN's period far off. A plucked or struck string follows
// its harmonic series instead, whose first partial is not its pitch (a pizzicato section's
// first partial reads 36 cents above its second and third, which agree). The wave build
// tunes such a sound's zones and the sound check reads its renders at the first partial.
bool struckBar(int generalProgram);
// The middle element of v (the upper of two), NaN for none.
double median(std::vector<double> v);
// Half the spread between the 5th and 95th percentiles of a pitch track, in cents; NaN
// when fewer than ten frames had a pitch.
double vibratoDepth(std::vector<double> track);

// A note to read at kRate: its mono samples and, for the level of a stretch of it, the
// power of each sample (of a stereo render, the mean of both channels' squares).
class Sound {
public:
    explicit Sound(std::vector<float> mono);
    Sound(const std::vector<float>& left, const std::vector<float>& right);

    const std::vector<float>& samples() const { return mono_; }
    size_t size() const { return mono_.size(); }
    // RMS over samples [a, b), or over [from, to) seconds; 0 for an empty stretch.
    double rms(size_t a, size_t b) const;
    double rms(double from, double to) const; // samples [from * kRate, to * kRate)
    // RMS of the loudest 50 ms, in frames every 25 ms.
    double loudestFrame() const;

private:
    std::vector<float> mono_;
    std::vector<double> power_;
};

// How a caller's readings have always been taken, kept so that each reads as it did: the
// sound check with the defaults, the wave build (every zone at every key it plays) with
// about 24 coarse frames over the window and no whole-window reading.
struct TuneRules {
    double coarseHop = 0.01; // seconds between the coarse pitch's YIN frames
    // Where YIN finds no period or fewer than five frames have a pitch: the reading of
    // the window as a whole (fundamentalCents), else NaN.
    bool wholeWindowFallback = true;
};

class PitchReader {
public:
    // Frames 30 dB below the sound's loudest 50 ms are left out (a plucked note's tail,
    // the reverb). The sound is not owned and must outlive the reader.
    explicit PitchReader(const Sound& sound);

    // Pitch track in cents against key over [from, to), a frame every `hop` seconds:
    // YIN looks down to half the key's frequency, and a period an octave below the key
    // (an organ's sub-octave drawbar) is read as the key's own.
    std::vector<double> yinTrack(int key, double from, double to, double hop = 0.01) const;

    // The pitch of the key in cents against key over [from, to), through a vibrato: in
    // 50 ms frames every 25 ms, each frame's median of its first three partials that
    // carry at least 1 % of the strongest one's power (of two, the stronger), searched
    // within 40 cents of the coarse YIN estimate; the median over the frames. A struck
    // bar's frames (firstPartial) are searched about its first partial over the whole window.
    double tuneCents(int key, double from, double to, bool firstPartial, const TuneRules& rules = {}) const;

    // The pitch over the whole of [from, to) from the first three partials of one
    // Hann-windowed DFT, within 40 cents of `coarse` (60 cents of the key where coarse
    // is NaN, counting only a first partial with 1 % of the window's energy).
    double fundamentalCents(int key, double from, double to, double coarse) const;

    // The first partial over the whole of [from, to), in cents against key, within 200
    // cents of `about`; NaN at the span's edge or under 1 % of the window's energy.
    double firstPartialCents(int key, double from, double to, double about) const;

    // Vibrato track in cents against key over [from, to): one partial's frequency in
    // 50 ms frames every 10 ms, searched within 250 cents of it.
    std::vector<double> partialTrack(int key, double from, double to) const;

    // The track a vibrato is read from: YIN's, less the frames beyond 250 cents; the
    // partial's track where YIN found too few periods, and for a struck bar.
    std::vector<double> vibratoTrack(int key, double from, double to, bool bar) const;

private:
    const Sound& sound_;
    double floor_;
};

} // namespace pitchreading
