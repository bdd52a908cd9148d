/*
 * Sums each stereo sample pair to mono, splits it into a high and a low band, runs each through a
 * delay line swept by its own rotor, and blends fixed taps of the result with the dry left and
 * right. Knob changes don't write the audio state at once: applyKnob() queues writes to the
 * RotaryState words, and processSamples() lets them land at their sample. State and lines live in
 * the work memory, so placeState() must set the pointers before activate() or reset() writes
 * through them.
 */
#include "engine/fx/CV9fx025Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"

namespace {

// The lines lie end to end: 904 + 1024 x 4 bytes = 5000, and 5000 + 4096 = 9096. A new line length
// moves the later offsets too, and kMask works only while that length is a power of two.
constexpr std::size_t kHornLineOffset = 904; // bytes into the work memory
constexpr std::size_t kDrumLineOffset = 5000;
constexpr std::size_t kMixLineOffset = 9096;
constexpr uint32_t kMask = CV9fx025Dsp::kLineFrames - 1;
constexpr float kDefaultWetLevel = 100.0f; // percent
constexpr float kLineMax = 0.99999809f;    // bits 0x3F7FFFE0

static_assert(sizeof(RotaryState) + zem::fx::kEffectStateOffset <= kHornLineOffset);

// Crossover and horn-line coefficients.
constexpr float kPoleScale = -0.966796875f;
constexpr float kZero = 0.998046875f;
constexpr float kHornPole = -0.9667935f;
constexpr float kHornGain = 0.975f;
constexpr float kDrumPole = 0.907997f;
constexpr float kDrumGain = 0.045f;

// Depth words per unit of n = depth step / 99.
constexpr float kHornFeedbackPerDepth = 0.999f;
constexpr float kHornAmplitudePerDepth = 0.9992f;
constexpr float kHornSweepPerDepth = 48.0f;      // frames
constexpr float kDrumSweepPerDepth = 40.960003f; // frames

// Read taps of the horn and drum lines (frames).
constexpr uint32_t kHornSweepBase = 502;
constexpr uint32_t kDrumSweepBase = 286;

// Horn target speeds by switch step and ratio step + 10.
constexpr int32_t kHornTargets[2][21] = {
    {16, 17, 17, 18, 19, 20, 21, 22, 23, 23, 24, 25, 26, 27, 28, 29, 30, 30, 31, 32, 33},
    {132, 141, 150, 159, 168, 177, 186, 194, 203, 212, 221,
     230, 239, 248, 256, 265, 274, 283, 292, 301, 310}};

const EffectKnobRanges kKnobs = {
    {{0, 99, 62}, {0, 10, 0}, {-10, 10, 5}, {0, 10, 0}, {0, 10, 0}, {0, 10, 0}, {0, 10, 0}, {0, 1, 0}}};

// Only the periods are nonzero. With a period of 0, advance() would reload its counter with 0 and
// change the speed at every sample; the zero counter merely makes the first call a tick.
constexpr RotaryState makeTemplate() {
    RotaryState t{};
    t.horn.period = CV9fx025Dsp::kHornTickPeriod;
    t.drum.period = CV9fx025Dsp::kDrumTickPeriod;
    return t;
}

constexpr RotaryState kTemplate = makeTemplate();

float rotorValue(const float* w, uint32_t phase) noexcept {
    return LfoTables::read(w, LfoTables::kHumpSegment, LfoTables::point(phase), LfoTables::fraction(phase));
}

} // namespace

const EffectKnobRanges& CV9fx025Dsp::knobs() noexcept {
    return kKnobs;
}

int32_t CV9fx025Dsp::hornTargetSpeed(int switchStep, int ratioStep) noexcept {
    // Any switch step but 1 counts as slow. The ratio is clamped before the +10 shift so the index
    // stays in 0..20: ratio 5 gives column 15, 29 when slow and 265 when fast.
    return kHornTargets[switchStep == 1 ? 1 : 0][std::clamp(ratioStep, -10, 10) + 10];
}

CV9fx025Dsp::CV9fx025Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxKnobDsp(memory, queueCapacity, kKnobs, kDefaultWetLevel), wave_(LfoTables::wave()) {
    placeState();
}

void CV9fx025Dsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<RotaryState*>(memory->at(zem::fx::kEffectStateOffset));
    hornLine_ = memory->floatsAt(kHornLineOffset);
    drumLine_ = memory->floatsAt(kDrumLineOffset);
    mixLine_ = memory->floatsAt(kMixLineOffset);
    common().classGainA = kInputGain;
    common().classGainB = kInputGain;
}

void CV9fx025Dsp::activate() noexcept {
    CV9fxDsp::activate();
    // Overwrites the whole state, so depths, sweeps, rotor speeds and targets are 0 until timed
    // changes write them. reset() alone leaves those words as they are.
    std::memcpy(state_, &kTemplate, sizeof(RotaryState));
    reset();
}

void CV9fx025Dsp::reset() noexcept {
    CV9fxDsp::reset();
    std::memset(hornLine_, 0, kLineFrames * sizeof(float));
    std::memset(drumLine_, 0, kLineFrames * sizeof(float));
    // Each frame holds two floats, horn then drum, hence twice the size of the other lines.
    std::memset(mixLine_, 0, kLineFrames * 2 * sizeof(float));
    RotaryState& s = *state_;
    s.previousInput = 0.0f;
    s.hornBand = 0.0f;
    s.drumBand = 0.0f;
    s.previousHorn = 0.0f;
    s.hornPosition = 0;
    s.drumPosition = 0;
    s.mixPosition = 0; // the rotors keep turning
}

void CV9fx025Dsp::setSpeedSwitch(bool fast, int frame) noexcept {
    setParameter(kSpeedSwitchParameter, frame, fast ? 1.0f : 0.0f);
}

// Queues new targets only; the speeds then creep there by ticks. At ratio 5 the horn goes from 29
// to 265 in 236 ticks x 162 = 38,232 samples, while the drum needs 231 x 1219 = 281,589 from 25 to
// 256.
void CV9fx025Dsp::updateTargets(int frame) noexcept {
    RotaryState& s = *state_;
    queueIntChange(frame, &s.horn.target, hornTargetSpeed(switchStep_, ratioStep_));
    queueIntChange(frame, &s.drum.target, switchStep_ == 1 ? kDrumFastSpeed : kDrumSlowSpeed);
}

void CV9fx025Dsp::applyKnob(int index, int frame, int step) noexcept {
    RotaryState& s = *state_;
    switch (index) {
    case kDepthParameter: {
        // The default step 62 gives n = 0.626, so the horn tap sweeps about 30.1 frames and the
        // drum tap about 25.7.
        const float n = static_cast<float>(step) / 99.0f;
        queueFloatChange(frame, &s.hornFeedbackDepth, kHornFeedbackPerDepth * n);
        queueFloatChange(frame, &s.hornAmplitudeDepth, kHornAmplitudePerDepth * n);
        queueFloatChange(frame, &s.hornSweep, kHornSweepPerDepth * n);
        queueFloatChange(frame, &s.drumSweep, kDrumSweepPerDepth * n);
        break;
    }
    case kSpeedRatioParameter:
        ratioStep_ = step;
        updateTargets(frame);
        break;
    case kSpeedSwitchParameter:
        switchStep_ = step;
        updateTargets(frame);
        break;
    default: // 21 and 23-26 keep their value only
        break;
    }
}

void CV9fx025Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    RotaryState& s = *state_;
    const float* w = wave_;
    float* hornLine = hornLine_;
    float* drumLine = drumLine_;
    float* mix = mixLine_;
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        // Must come before the rotors and filters, so that a change timed for sample i already
        // shapes sample i.
        applyChangesUpTo(i);
        const float xL = flushTinyInput(inLeft[i]);
        const float xR = flushTinyInput(inRight[i]);

        s.horn.advance();
        s.drum.advance();
        const float hornValue = rotorValue(w, s.horn.phase); // 0..1
        const float drumValue = rotorValue(w, s.drum.phase);

        const float x = common().classGainA * (xL + xR);
        // High-pass: subtracting nearly all of the previous input cancels slow signals. The
        // effective pole is kPoleScale x kHornPole, about 0.935. Both bands need the old
        // previousInput, so it is replaced only after the next line.
        const float a = kPoleScale * (kHornGain * (x - kZero * s.previousInput) + kHornPole * s.hornBand);
        // Low-pass: adding the previous input cancels the highest frequencies, and a constant
        // input settles at 0.045 x 1.998 / (1 - 0.908), about 0.977 of x.
        const float b = kDrumGain * (x + kZero * s.previousInput) + kDrumPole * s.drumBand;
        s.previousInput = x;

        // Horn: the swept tap reads 502 .. 550 frames back.
        const uint32_t h = static_cast<uint32_t>(s.hornPosition);
        // A second high-pass stage. Positions count down, so h + 1 holds the z of the previous
        // sample and serves as the filter's memory; hornBand must still hold the previous a here.
        const float z = kPoleScale * (a - kZero * s.hornBand + kHornPole * hornLine[(h + 1u) & kMask]);
        s.hornBand = a;
        const float ht = s.hornSweep * hornValue;
        // Splits the sweep into whole frames and a fraction for linear interpolation, which keeps
        // a moving tap from stepping. A sweep of 30 at rotor value 0.55 is 16.5 frames: halfway
        // between taps 518 and 519.
        const int32_t hj = static_cast<int32_t>(ht);
        const float hr = ht - static_cast<float>(hj);
        const uint32_t hornTap = h + kHornSweepBase + static_cast<uint32_t>(hj);
        const float h0 = hornLine[hornTap & kMask];
        const float hd = h0 + hr * (hornLine[(hornTap + 1u) & kMask] - h0);
        hornLine[h & kMask] = z;
        // Adds the z of two samples ago to the swept tap, then feeds back the previous output. The
        // feedback factor peaks at 0.999 for full depth and rotor value 1, so the loop still
        // decays.
        const float o = kZero * (hd + kZero * hornLine[(h + 2u) & kMask]) +
                        s.hornFeedbackDepth * hornValue * s.previousHorn;
        s.previousHorn = o;
        // The horn is quietest where its tap is farthest back: at step 62 and rotor value 1 the
        // factor is 1 - 0.626 = 0.374.
        const float horn = o * (1.0f - s.hornAmplitudeDepth * hornValue);

        // Drum: the swept tap reads 286 .. 327 frames back.
        const uint32_t k = static_cast<uint32_t>(s.drumPosition);
        const float u = kZero * b + s.drumBand;
        s.drumBand = b;
        const float dt = s.drumSweep * drumValue;
        const int32_t dj = static_cast<int32_t>(dt);
        const float dr = dt - static_cast<float>(dj);
        const uint32_t drumTap = k + kDrumSweepBase + static_cast<uint32_t>(dj);
        const float d0 = drumLine[drumTap & kMask];
        const float dd = d0 + dr * (drumLine[(drumTap + 1u) & kMask] - d0);
        drumLine[k & kMask] = u;
        const float drum = dd + kZero * b;

        // Cabinet: fixed taps (frames) of the horn and drum lanes, read before this
        // sample's frame is written.
        const uint32_t m = static_cast<uint32_t>(s.mixPosition);
        auto hornAt = [mix, m](uint32_t offset) { return mix[((m + offset) & kMask) * 2]; };
        auto drumAt = [mix, m](uint32_t offset) { return mix[((m + offset) & kMask) * 2 + 1]; };
        // The sides share just the horn tap at 10, with opposite signs; the other taps differ,
        // which spreads the mono source. A longer tap must stay below 1024 or it would wrap onto
        // newer frames.
        const float left =
            0.5f * (hornAt(10) + hornAt(210)) - 0.5f * hornAt(611) + 0.7f * drumAt(100) - 0.7f * drumAt(539);
        const float right =
            0.5f * hornAt(607) - 0.5f * (hornAt(10) + hornAt(143)) + 0.7f * drumAt(498) - 0.7f * drumAt(180);
        mix[(m & kMask) * 2] = horn;
        mix[(m & kMask) * 2 + 1] = drum;

        const float g = switchedWetLevel();
        // The wet signal is limited before the blend and the sum again after it, so an
        // overshooting wet peak can't pull the blend beyond its share.
        const float l = std::clamp(left, -1.0f, kLineMax);
        const float r = std::clamp(right, -1.0f, kLineMax);
        outLeft[i] = std::clamp(xL + g * (l - xL), -1.0f, 1.0f);
        outRight[i] = std::clamp(xR + g * (r - xR), -1.0f, 1.0f);

        // Unsigned subtraction makes the step below 0 well defined: 0 becomes 0xFFFFFFFF, stored
        // as -1, and the mask turns it into frame 1023.
        s.hornPosition = static_cast<int32_t>(h - 1u);
        s.drumPosition = static_cast<int32_t>(k - 1u);
        s.mixPosition = static_cast<int32_t>(m - 1u);
    }
}
