/*
 * Turns the program bytes of one MG into settings and runs the generator from them in integer
 * arithmetic, giving a waveform output and a depth. A voice start sets delay and depth, and either
 * resets the waveform or leaves it for takeOver to fill from a running generator. Each advance
 * then moves phase and delay, takes the output from the new phase or the noise register, and
 * recomputes the depth.
 */
#include "engine/tonegen/ModulationGenerator.h"

#include "engine/tonegen/ToneTables.h"

#include <algorithm>

namespace zem {
namespace {

// Byte offsets into the program; the table below is indexed by MgKind, so its rows must keep the
// enum's order.
struct MgBytes {
    int waveform, frequency, delay, intensity, sync, controllerToDepth, controllerToSpeed, pressureToDepth;
};
// ProgramRecord bytes of the pitch, VDF and VDA MGs.
constexpr MgBytes kMgBytes[3] = {
    {24, 25, 26, 27, 28, 53, 54, 46},
    {31, 32, 33, 34, 35, 55, 56, 48},
    {38, 39, 40, 41, 42, 57, 58, 49},
};

int byteClamped(const uint8_t* program, int byte) {
    return std::min<int>(program[byte], 99);
}

} // namespace

MgSettings MgSettings::fromProgram(const uint8_t* program, MgKind kind) noexcept {
    const MgBytes& b = kMgBytes[int(kind)];
    MgSettings s;
    const uint8_t w = program[b.waveform];
    s.waveform = w & 7;
    s.oscillator1 = (w >> 5) & 1;
    s.oscillator2 = (w >> 6) & 1;
    s.restartEachNote = (w >> 7) & 1;
    s.frequency = byteClamped(program, b.frequency);
    s.delay = byteClamped(program, b.delay);
    s.intensity = byteClamped(program, b.intensity);
    s.sync = program[b.sync] != 0;
    s.controllerToDepth = byteClamped(program, b.controllerToDepth);
    s.controllerToSpeed = byteClamped(program, b.controllerToSpeed);
    s.pressureToDepth = byteClamped(program, b.pressureToDepth);
    return s;
}

// Under sync the 1 only marks the MG as running, since advance takes its step from syncedStep.
// Otherwise the controller raises the setting: frequency 10, controller 127 and speed 4 give 10 +
// (508 >> 3) = 73.
int32_t ModulationGenerator::frequencyFor(const MgSettings& s, int controller) const noexcept {
    if (s.sync) return 1;
    return std::clamp(s.frequency + ((controller * s.controllerToSpeed) >> 3), 0, 99);
}

void ModulationGenerator::start(const MgSettings& s, MgKind kind, int oscillator, bool restart,
                                int controller, int pressure) noexcept {
    // Without a delay the phase starts at its ceiling, so the fade in updateDepth is already at
    // its end.
    delayRate = s.delay != 0 ? ToneTables::mgDelayRate(s.delay) : 65535;
    delayPhase = delayRate;
    const int32_t frequency = frequencyFor(s, controller);
    if (restart) {
        phase = 0;
        output = 0;
        if (frequency != 0) {
            // These waveforms have the value -128 at phase 0; advance computes an output only
            // after its first step.
            if (s.waveform == 1 || s.waveform == 2 || (kind == MgKind::kVda && s.waveform == 3))
                output = -128;
            if (s.waveform == 5) stepNoise();
        }
    }
    depth = 0;
    if (frequency != 0) updateDepth(s, kind, oscillator, controller, pressure);
}

// Delay and depth stay the voice's own, so a voice joining a running waveform still fades in by
// itself.
void ModulationGenerator::takeOver(const ModulationGenerator& from) noexcept {
    phase = from.phase;
    noise = from.noise;
    held = from.held;
    output = from.output;
}

// A non-zero register never becomes zero: 0x8000 shifts out its last bit but feeds back a 1. From
// the seed 27953, held becomes -38 and the register 55906.
void ModulationGenerator::stepNoise() noexcept {
    const uint16_t r = noise;
    const uint16_t feedback = uint16_t(((r >> 15) ^ (r >> 14) ^ (r >> 11) ^ (r >> 3)) & 1);
    noise = uint16_t((r << 1) | feedback);
    held = int32_t(int8_t(uint8_t(r >> 7))); // bits 7-14 of the old register, signed
    output = held;
}

int32_t ModulationGenerator::syncedStep(int32_t g, int speedByte, int controller) noexcept {
    // Keeps a multiplied step within 32,767, so it cannot jump over the half cycle that clocks the
    // noise. For g = 5000 the limit is 6, and a multiplier of 8 yields 30,000.
    const int32_t limit = g > 0 ? std::max<int32_t>(1, 32767 / g) : 1;
    int32_t multiplier = 1;
    switch (speedByte) {
    case 3:
        multiplier = 1 + controller / 16;
        break;
    case 2:
        multiplier = 1 + controller / 32;
        break;
    case 1:
        multiplier = controller > 63 ? 2 : 1;
        break;
    default:
        break;
    }
    return g * std::min(limit, multiplier);
}

int32_t ModulationGenerator::waveformValue(int waveform, MgKind kind, uint16_t p) noexcept {
    switch (waveform) {
    case 0: {
        // Triangle. |x| is held to 32,767: at x = -32,768 the 32-bit form would wrap to -128
        // for one period at the peak.
        const int32_t x = int16_t(uint16_t(p + 16384));
        // The left shift drops the top bit and the right shift leaves a signed byte: phases 0,
        // 16384, 32768 and 49152 give 0, 127, 0 and -128.
        const uint32_t a = uint32_t(std::min(x < 0 ? -x : x, 32767)) + 16384u;
        return int32_t(a << 17) >> 24;
    }
    case 1:
        return p / 256 - 128;
    case 2:
        // Phase 0 wraps to -128; phase 1 gives 127, and the value falls from there.
        return int32_t(uint32_t(32767 - int32_t(p)) * 65536u + 65536u) >> 24; // 32-bit wrap
    case 3:
        return p >= 32768 ? 127 : (kind == MgKind::kVda ? -128 : 0);
    case 4:
        return ToneTables::mgSine(p / 64);
    default:
        return 0;
    }
}

void ModulationGenerator::advance(const MgSettings& s, MgKind kind, int oscillator, int controller,
                                  int pressure, int32_t syncStep) noexcept {
    int32_t step;
    if (s.sync) {
        step = syncedStep(syncStep, s.controllerToSpeed, controller);
    } else {
        step = ToneTables::mgFrequencyStep(frequencyFor(s, controller));
    }
    const uint16_t previous = phase;
    phase = uint16_t(phase + uint32_t(step));
    delayPhase = std::min(65535, delayPhase + delayRate);

    // Phase and delay have already moved, so the delay keeps running while the MG is stopped.
    if (!s.sync && frequencyFor(s, controller) == 0) {
        output = 0;
        depth = 0;
        return;
    }
    if (s.waveform == 5) {
        // The noise changes once per cycle, as the phase enters its upper half.
        if (previous < 32768 && phase >= 32768) stepNoise();
        output = held;
    } else {
        output = waveformValue(s.waveform, kind, phase);
    }
    updateDepth(s, kind, oscillator, controller, pressure);
}

void ModulationGenerator::updateDepth(const MgSettings& s, MgKind kind, int oscillator, int controller,
                                      int pressure) noexcept {
    if (!s.appliesTo(oscillator)) {
        depth = 0;
        return;
    }
    // Controller and pressure add depth at once, without waiting for the delay.
    int64_t t = (int64_t(controller) * ToneTables::intensityCurve(s.controllerToDepth) +
                 int64_t(pressure) * ToneTables::intensityCurve(s.pressureToDepth)) *
                    42112 >>
                16;
    // The first half of the delay phase adds no intensity and the second fades it in: at 49,152
    // half of it is added.
    if (delayPhase > 32767) {
        const int32_t intensity = kind == MgKind::kPitch ? ToneTables::pitchMgIntensity(s.intensity)
                                                         : ToneTables::filterMgIntensity(s.intensity);
        t += int64_t(delayPhase - 32768) * intensity / 32768;
    }
    depth = int32_t(std::clamp<int64_t>(t, -8192, 8191));
}

} // namespace zem
