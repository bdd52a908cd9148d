// One modulation generator of a voice (pitch, VDF or VDA MG): waveform, delay and depth
// in integer fixed point, advanced once per 660-sample control period.
// Render thread (voice start and control-rate step).
#pragma once

#include <cstdint>

namespace zem {

enum class MgKind { kPitch = 0, kVdf = 1, kVda = 2 };

// The program bytes of one MG, read from the 1,869-byte ProgramRecord and clamped to their tables.
struct MgSettings {
    int waveform = 0;             // bits 0-2 of the waveform byte
    bool oscillator1 = false;     // bit 5: applies to OSC 1
    bool oscillator2 = false;     // bit 6: applies to OSC 2
    bool restartEachNote = false; // bit 7
    int frequency = 0;            // 0..99
    int delay = 0;                // 0..99, 0 = none
    int intensity = 0;            // 0..99
    bool sync = false;
    int controllerToDepth = 0; // 0..99
    int controllerToSpeed = 0; // 0..99 (speed multiplier choice 1..3 under sync)
    int pressureToDepth = 0;   // 0..99

    static MgSettings fromProgram(const uint8_t* program, MgKind kind) noexcept;
    bool appliesTo(int oscillator) const noexcept { return oscillator == 0 ? oscillator1 : oscillator2; }
};

struct ModulationGenerator {
    static constexpr uint16_t kNoiseSeed = 27953;

    uint16_t phase = 0;
    uint16_t noise = kNoiseSeed; // 16-bit noise shift register
    int32_t held = 0;            // last noise value
    int32_t output = 0;          // -128..127
    int32_t depth = 0;           // -8192..8191
    int32_t delayPhase = 0;      // 0..65,535
    int32_t delayRate = 0;

    // Voice start. restart: the waveform restarts with each note, the part has no other busy
    // voice, or this is that voice; otherwise the caller copies the running MG in with takeOver
    // (or, for an OSC 2 voice, from its partner). controller and pressure are 0-127.
    void start(const MgSettings& s, MgKind kind, int oscillator, bool restart, int controller,
               int pressure) noexcept;
    // Free-running MG: phase, noise register, held value and output of another voice.
    void takeOver(const ModulationGenerator& from) noexcept;
    // One control period. syncStep: the part's tempo-synchronised phase step per period.
    void advance(const MgSettings& s, MgKind kind, int oscillator, int controller, int pressure,
                 int32_t syncStep) noexcept;

    // Waveform value at a phase (noise excluded); exposed for tests.
    static int32_t waveformValue(int waveform, MgKind kind, uint16_t phase) noexcept;
    static int32_t syncedStep(int32_t syncStep, int speedByte, int controller) noexcept;

private:
    int32_t frequencyFor(const MgSettings& s, int controller) const noexcept;
    void stepNoise() noexcept;
    void updateDepth(const MgSettings& s, MgKind kind, int oscillator, int controller, int pressure) noexcept;
};

} // namespace zem
