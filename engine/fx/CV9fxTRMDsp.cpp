/*
 * Runs a stereo tremolo sample by sample: the scaled input passes a low then a high shelf, and a
 * table LFO modulates the result. Knob steps become state words that are queued with a frame
 * number and applied inside the sample loop. Settings, filter memory and LFO phase share one
 * record in the work memory, which activate() must fill from the template before samples are
 * processed.
 */
#include "engine/fx/CV9fxTRMDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"

namespace {

constexpr float kK = -0.966796875f;
constexpr float kShapePerStep = 0.0028125f;
constexpr float kOutputScale = 8.0f;
constexpr int kShelfCorner = kShelfCorner1kHz;

} // namespace

CV9fxTRMDsp::CV9fxTRMDsp(EffectWorkMemory* memory, int64_t queueCapacity, const TremoloClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, kDefaultWetLevel), wave_(LfoTables::wave()) {
    template_.rightPhaseOffset = data.rightPhaseOffset;
    // The base constructor cannot reach this class's override, so the call is made here. It sets
    // the pointer and the gains; the record gets its contents in activate().
    placeState();
}

void CV9fxTRMDsp::placeState() noexcept {
    state_ = reinterpret_cast<TremoloState*>(workMemory()->at(zem::fx::kEffectStateOffset));
    common().classGainA = kInputGain;
    common().classGainB = kInputGain;
}

void CV9fxTRMDsp::activate() noexcept {
    CV9fxDsp::activate();
    // The template holds zero depth, increment and phase, so the LFO stands still until a speed
    // change is applied.
    std::memcpy(state_, &template_, sizeof(TremoloState));
    reset();
}

void CV9fxTRMDsp::reset() noexcept {
    CV9fxDsp::reset();
    TremoloState& s = *state_;
    for (int side = 0; side < 2; ++side) {
        s.previousInput[side] = 0.0f;
        s.previousLow[side] = 0.0f;
        s.previousHigh[side] = 0.0f;
    }
}

void CV9fxTRMDsp::applyKnob(int index, int frame, int step) noexcept {
    TremoloState& s = *state_;
    switch (index) {
    case kDepthParameter:
        depthStep_ = step;
        queueFloatChange(frame, &s.depth, static_cast<float>(step) / 100.0f);
        break;
    case kSpeedParameter:
        speedStep_ = step;
        queueIntChange(frame, &s.increment, LfoTables::speedIncrement(step));
        break;
    case kWaveformParameter:
        queueIntChange(frame, &s.waveSegment, LfoTables::waveformSegment(step, false));
        break;
    case kShapeParameter:
        queueFloatChange(frame, &s.shapeWeight, static_cast<float>(step) * kShapePerStep);
        break;
    case kHighEqParameter:
        queueShelf(frame, ShelfSection::high(step, kShelfCorner), s.high);
        break;
    case kLowEqParameter:
        queueShelf(frame, ShelfSection::low(step, kShelfCorner), s.low);
        break;
    default: // 24 and 25 keep their value only
        break;
    }
}

void CV9fxTRMDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    TremoloState& s = *state_;
    const float* w = wave_;
    const float* in[2] = {inputs[channel], inputs[channel + 1]};
    float* out[2] = {outputs[channel], outputs[channel + 1]};
    const float gain[2] = {common().classGainA, common().classGainB};

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        // Advanced once for both sides, before use; the unsigned wrap carries one cycle into the
        // next.
        s.phase += static_cast<uint32_t>(s.increment);
        const uint32_t offsets[2] = {0u, s.rightPhaseOffset};
        const float g = switchedWetLevel();
        for (int side = 0; side < 2; ++side) {
            const float x = gain[side] * flushTinyInput(in[side][i]);
            const float y = s.low.run(x, s.previousInput[side], s.previousLow[side]);
            // previousLow must still hold the last sample's y here, as it is the high shelf's
            // previous input; it is updated only afterwards.
            const float z = s.high.run(y, s.previousLow[side], s.previousHigh[side]);
            s.previousInput[side] = x;
            s.previousLow[side] = y;
            s.previousHigh[side] = z;
            const float v =
                LfoTables::bentLevel(w, s.waveSegment, s.shapeWeight,
                                     LfoTables::point(s.phase, offsets[side]), LfoTables::fraction(s.phase));
            // With g = 1 the sum reduces to kK * z * (depth * v - 1): depth 0.5 and v = 1 give
            // about 3.867 * z after scaling. With g = 0 an unmodulated 8 * z remains, before the
            // clamp.
            out[side][i] =
                std::clamp(kOutputScale * (z + g * (s.depth * v * kK * z - (z + kK * z))), -1.0f, 1.0f);
        }
    }
}
