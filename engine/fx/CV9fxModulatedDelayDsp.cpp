/*
 * Runs one delay engine for two effect kinds, picked at construction. Knob steps become timed
 * changes to words of a state block inside the shared work memory, and the sample loop applies
 * those due before it computes each frame. Per sample the order is shelves, LFO, line reads, line
 * write, then mix; the reads come before the write because the flanger adds what it read to what
 * it stores. The constructor places the state and line pointers, and activate must load the
 * template before reset clears the line and filter history.
 */
#include "engine/fx/CV9fxModulatedDelayDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"
#include "engine/fx/QuadraticInterpolation.h"

namespace {

constexpr std::size_t kChorusLineOffset = 744; // bytes into the work memory
constexpr std::size_t kFlangerLineOffset = 776;
// Wrapping by mask needs a power-of-two line length: 16384 frames give the mask 16383.
constexpr uint32_t kLineMask = CV9fxModulatedDelayDsp::kLineFrames - 1;
constexpr float kDepthFramesPerStep = 2.56f; // frames of sweep per depth step
constexpr float kDelayFramesPerMs = 31.25f;  // frames per ms at 31,250 Hz
constexpr float kFeedbackPerStep = 0.009346962f;
constexpr float kCoefLimit = 0.998046875f;
// Equals 1 - 2^-19, so a stored sample stays just under full scale on the positive side.
constexpr float kLineMax = 0.99999809f; // bits 0x3F7FFFE0
constexpr float kOutputScale = 4.0f;
constexpr int32_t kNewestFrame = 1; // read offset of the frame written last
constexpr int kShelfCorner = kShelfCorner1kHz;

// The state block must end before the nearer of the two line offsets, or clearing the line would
// wipe state words.
static_assert(sizeof(ModulatedDelayState) + zem::fx::kEffectStateOffset <= kChorusLineOffset);
static_assert(kFlangerLineOffset + CV9fxModulatedDelayDsp::kLineFrames * 2 * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);

// Words not set here start at zero, so depth, feedback and base delay stay zero after activation
// until timed changes write them.
ModulatedDelayState makeTemplate(const ModulatedDelayClassData& d) noexcept {
    ModulatedDelayState t{};
    t.ownLanes = d.ownLanes ? -1 : 0;
    t.rightPhaseOffset = d.rightPhaseOffset;
    return t;
}

} // namespace

CV9fxModulatedDelayDsp::CV9fxModulatedDelayDsp(EffectWorkMemory* memory, int64_t queueCapacity,
                                               const ModulatedDelayClassData& data, ModulatedDelayKind kind)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel), data_(data), kind_(kind),
      wave_(LfoTables::wave()), template_(makeTemplate(data)) {
    // A virtual call made in a constructor reaches the override of the class being built, so the
    // base constructor could not have set these pointers.
    placeState();
}

std::size_t CV9fxModulatedDelayDsp::lineOffset() const noexcept {
    return kind_ == ModulatedDelayKind::Flanger ? kFlangerLineOffset : kChorusLineOffset;
}

void CV9fxModulatedDelayDsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<ModulatedDelayState*>(memory->at(zem::fx::kEffectStateOffset));
    line_ = memory->floatsAt(lineOffset());
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxModulatedDelayDsp::activate() noexcept {
    CV9fxDsp::activate();
    // The template also overwrites the phase, so activation restarts the LFO, which a plain reset
    // does not do.
    std::memcpy(state_, &template_, sizeof(ModulatedDelayState));
    reset();
}

void CV9fxModulatedDelayDsp::reset() noexcept {
    CV9fxDsp::reset();
    // Two interleaved floats per frame: 16384 x 2 x 4 = 131072 bytes.
    std::memset(line_, 0, kLineFrames * 2 * sizeof(float));
    ModulatedDelayState& s = *state_;
    for (int side = 0; side < 2; ++side) {
        s.previousInput[side] = 0.0f;
        s.previousLow[side] = 0.0f;
        s.previousHigh[side] = 0.0f;
    }
    s.position = 0; // the LFO phase keeps running
}

void CV9fxModulatedDelayDsp::applyKnob(int index, int frame, int step) noexcept {
    ModulatedDelayState& s = *state_;
    const bool flanger = kind_ == ModulatedDelayKind::Flanger;
    switch (index) {
    case kDepthParameter:
        queueFloatChange(frame, &s.depth, static_cast<float>(step) * kDepthFramesPerStep);
        break;
    case kSpeedParameter:
        // The member changes at once, while the increment in the state waits for its frame.
        speedStep_ = step;
        queueIntChange(frame, &s.increment, LfoTables::speedIncrement(step));
        break;
    case kWaveformParameter:
        // The flanger also takes the triangle for step 7; the chorus keeps the hump there.
        queueIntChange(frame, &s.waveSegment, LfoTables::waveformSegment(step, flanger));
        queueFloatChange(frame, &s.shapeWeight, LfoTables::waveformShapeWeight(step));
        break;
    case kFeedbackParameter:
        if (flanger) {
            // Step 50 gives about 0.467. The clamp starts to act at step 107, where the product
            // passes 1, and keeps the loop factor below one in magnitude.
            const float feedback =
                std::clamp(static_cast<float>(step) * kFeedbackPerStep, -kCoefLimit, kCoefLimit);
            queueFloatChange(frame, &s.feedback, feedback);
        }
        break;
    case kDelayParameter:
        // The product is cut to a whole frame: 10 ms gives 312.5, so 312, plus 1 makes 313. The
        // added frame makes 0 ms read the frame written one sample earlier.
        queueIntChange(frame, &s.delay,
                       static_cast<int32_t>(static_cast<float>(step) * kDelayFramesPerMs) + 1);
        break;
    case kHighEqParameter:
        queueShelf(frame, ShelfSection::high(step, kShelfCorner), s.high);
        break;
    case kLowEqParameter:
        queueShelf(frame, ShelfSection::low(step, kShelfCorner), s.low);
        break;
    default: // 25 (and 23 in the chorus) keep their value only
        break;
    }
}

void CV9fxModulatedDelayDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                            int channel) noexcept {
    // The kind is tested once per block, and the template argument removes the choice from the
    // sample loop.
    if (kind_ == ModulatedDelayKind::Flanger) {
        run<true>(inputs, outputs, frames, channel);
    } else {
        run<false>(inputs, outputs, frames, channel);
    }
}

template <bool kFlanger>
void CV9fxModulatedDelayDsp::run(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    ModulatedDelayState& s = *state_;
    const float* w = wave_;
    float* line = line_;
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        // Changes due by frame i must land before any state word is read for this sample.
        applyChangesUpTo(i);
        const float x[2] = {flushTinyInput(inLeft[i]), flushTinyInput(inRight[i])};

        float z[2];
        for (int side = 0; side < 2; ++side) {
            // The low shelf's output is the high shelf's input, so previousLow is output history
            // for the first and input history for the second. It may be replaced only after both
            // have run.
            const float y = s.low.run(x[side], s.previousInput[side], s.previousLow[side]);
            z[side] = s.high.run(y, s.previousLow[side], s.previousHigh[side]);
            s.previousInput[side] = x[side];
            s.previousLow[side] = y;
            s.previousHigh[side] = z[side];
        }

        // Unsigned overflow wraps the phase at the end of a cycle. Both sides share one phase and
        // fraction; the right side only looks up a shifted table point.
        s.phase += static_cast<uint32_t>(s.increment);
        const float f = LfoTables::fraction(s.phase);
        const uint32_t points[2] = {LfoTables::point(s.phase), LfoTables::point(s.phase, s.rightPhaseOffset)};

        const uint32_t n = static_cast<uint32_t>(s.position);
        // The position counts down, so n + 1 is the frame written last and larger offsets are
        // older. Unsigned arithmetic makes the step below 0 well defined: after frame 0 the mask
        // gives 16383.
        s.position = static_cast<int32_t>(n - 1u);

        // Lane flag on: left reads lane 0, right lane 1; off: crossed.
        const int readLane[2] = {s.ownLanes != 0 ? 0 : 1, s.ownLanes != 0 ? 1 : 0};
        float d[2];
        for (int side = 0; side < 2; ++side) {
            const float shape = kFlanger
                                    ? LfoTables::bentRead(w, s.waveSegment, s.shapeWeight, points[side], f)
                                    : LfoTables::read(w, s.waveSegment, points[side], f);
            const float mod = shape * s.depth;               // |mod| < 366 frames: the conversion is defined
            // The fraction keeps the sign of the sweep: mod -2.75 splits into whole -2 and r
            // -0.75. With a base delay of 313 the offset is 311, and the negative r moves the read
            // point to 310.25.
            const int32_t whole = static_cast<int32_t>(mod); // toward zero
            const float r = mod - static_cast<float>(whole);
            // A flanger sweep below -1 frame could carry the read past the newest
            // frame into the one about to be overwritten (16,384 frames old): the read
            // offset stays at least 1 and the negative fraction extrapolates from there.
            const int32_t offset = std::max(s.delay + whole, kNewestFrame);
            const uint32_t t = n + static_cast<uint32_t>(offset);
            const int lane = readLane[side];
            // Masking each index separately lets the three neighbouring points straddle the end of
            // the line.
            const float a0 = line[((t)&kLineMask) * 2 + lane];
            const float a1 = line[((t + 1u) & kLineMask) * 2 + lane];
            const float a2 = line[((t + 2u) & kLineMask) * 2 + lane];
            d[side] = QuadraticInterpolation::at(a0, a1, a2, r);
        }

        const uint32_t frame = (n & kLineMask) * 2;
        for (int lane = 0; lane < 2; ++lane) {
            // Lane 0 takes the left read, lane 1 the right: with crossed lanes the feedback crosses sides.
            float v = z[lane];
            if constexpr (kFlanger) v += d[lane] * s.feedback;
            // Clamping the stored value bounds what feedback can build up in the line.
            line[frame + lane] = std::clamp(v, -1.0f, kLineMax);
        }

        const float g = switchedWetLevel();
        // The scale applies to both dry and wet parts, so mixes beyond 0.25 in magnitude saturate.
        // With z 0.1, d 0.2 and g 0.5 the mix is 0.15 and the output 0.6.
        outLeft[i] = std::clamp(kOutputScale * (z[0] + g * (d[0] - z[0])), -1.0f, 1.0f);
        outRight[i] = std::clamp(kOutputScale * (z[1] + g * (d[1] - z[1])), -1.0f, 1.0f);
    }
}
