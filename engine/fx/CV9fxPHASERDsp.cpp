/*
 * Sweeps an all-pass chain per side with a single LFO and mixes the result with the unscaled
 * input. The depth and manual steps are remembered in the object, because the offsets derived from
 * them are recomputed together whenever one changes. Timed changes then write the state block that
 * the sample loop reads. The previous chain output of a side is fed back into its next input, so
 * reset has to clear both the chain states and those last outputs.
 */
#include "engine/fx/CV9fxPHASERDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"
#include "engine/fx/PhaserAllpassChain.h"

namespace {

constexpr float kCoefLimit = 0.998046875f;
constexpr float kLineMax = 0.99999809f; // bits 0x3F7FFFE0
constexpr float kSweepPerStep = 0.005f; // coefficient per depth or manual step
constexpr float kStageScale = 0.966796875f;
// About 0.9347, so even a full feedback step stays well below one.
constexpr float kFeedbackScale = kStageScale * kStageScale;
constexpr float kOutputScale = 8.0f; // undoes the 1/8 input gain

using Chain = PhaserAllpassChain<3>;

} // namespace

CV9fxPHASERDsp::CV9fxPHASERDsp(EffectWorkMemory* memory, int64_t queueCapacity, const PhaserClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel), wave_(LfoTables::wave()) {
    // Only the mirror word differs from zero in the template; the rest is filled by knob changes.
    template_.mirror = data.mirrorBits;
    placeState();
}

void CV9fxPHASERDsp::placeState() noexcept {
    state_ = reinterpret_cast<PhaserState*>(workMemory()->at(zem::fx::kEffectStateOffset));
    common().classGainA = kInputGain;
    common().classGainB = kInputGain;
}

void CV9fxPHASERDsp::activate() noexcept {
    CV9fxDsp::activate();
    // Copying the template zeroes the phase and the sweep words, while the remembered knob steps
    // in the object survive.
    std::memcpy(state_, &template_, sizeof(PhaserState));
    reset();
}

void CV9fxPHASERDsp::reset() noexcept {
    CV9fxDsp::reset();
    std::memset(state_->allpass, 0, sizeof(state_->allpass));
    state_->last[0] = 0.0f;
    state_->last[1] = 0.0f;
}

// Depth is written at once; the offsets follow the frame of the change.
void CV9fxPHASERDsp::updateSweep(int frame) noexcept {
    PhaserState& s = *state_;
    s.depth = static_cast<float>(depthStep_) * kSweepPerStep;
    const float manual = static_cast<float>(manualStep_) * kSweepPerStep;
    queueFloatChange(frame, &s.coefficientOffset[0], 0.0f);
    // Starting the right side at the full depth makes a subtracted sweep cover the same span
    // backwards. With depth 0.5 and manual 0.1, an LFO value going from 0 to 1 takes the left sum
    // from 0.1 to 0.6 and the right from 0.6 to 0.1.
    queueFloatChange(frame, &s.coefficientOffset[1], s.mirror != 0 ? s.depth : 0.0f);
    queueFloatChange(frame, &s.manualOffset[0], manual);
    queueFloatChange(frame, &s.manualOffset[1], manual);
}

void CV9fxPHASERDsp::applyKnob(int index, int frame, int step) noexcept {
    PhaserState& s = *state_;
    switch (index) {
    case kDepthParameter:
        depthStep_ = step;
        updateSweep(frame);
        break;
    case kSpeedParameter:
        speedStep_ = step;
        queueIntChange(frame, &s.increment, LfoTables::speedIncrement(step));
        updateSweep(frame);
        break;
    case kWaveformParameter:
        queueIntChange(frame, &s.waveSegment, LfoTables::waveformSegment(step, false));
        break;
    case kFeedbackParameter:
        // Step 100 is first limited to 0.998046875 and then scaled to about 0.933; negative steps
        // feed back with inverted sign.
        queueFloatChange(frame, &s.feedback,
                         kFeedbackScale *
                             std::clamp(static_cast<float>(step) / 100.0f, -kCoefLimit, kCoefLimit));
        break;
    case kManualParameter:
        manualStep_ = step;
        updateSweep(frame);
        break;
    default: // 25-27 keep their value only
        break;
    }
}

void CV9fxPHASERDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                    int channel) noexcept {
    PhaserState& s = *state_;
    const float* w = wave_;
    const float* in[2] = {inputs[channel], inputs[channel + 1]};
    float* out[2] = {outputs[channel], outputs[channel + 1]};
    // Read once per block, so a change to these gains takes effect at the next call.
    const float gain[2] = {common().classGainA, common().classGainB};

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        s.phase += static_cast<uint32_t>(s.increment);
        const float v =
            LfoTables::read(w, s.waveSegment, LfoTables::point(s.phase), LfoTables::fraction(s.phase));
        const float modL = v * s.depth;
        const float mod[2] = {modL, s.mirror != 0 ? -modL : modL};
        const float g = switchedWetLevel();

        for (int side = 0; side < 2; ++side) {
            const float x = flushTinyInput(in[side][i]);
            // The limit keeps the coefficient's magnitude below one, which an all-pass stage needs
            // to stay stable.
            const float a = std::clamp(-(s.coefficientOffset[side] + s.manualOffset[side] + mod[side]),
                                       -kCoefLimit, kCoefLimit);
            // The clamp bounds the loop: feedback cannot push the chain input past full scale.
            const float u = std::clamp(gain[side] * x + s.feedback * s.last[side], -1.0f, kLineMax);
            const float h = Chain::run(u, a, s.allpass[side]);
            s.last[side] = h;
            // The dry part uses x before the input gain, so the chain output must be scaled up to
            // match. An x of 0.4 enters as 0.05, and an h of 0.05 counts as 0.4 again.
            out[side][i] = std::clamp(x + g * (kOutputScale * h - x), -1.0f, 1.0f);
        }
    }
}
