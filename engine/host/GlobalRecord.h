// Byte image of the instrument's global settings, one per engine host: bend range,
// receive switches, global MIDI channel, tuning, scales, controller assignments,
// effect bypass switches. Written on the main thread, read by the render thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

struct GlobalRecord {
    uint8_t bytes[495];

    static constexpr size_t kBendRange = 0; // signed -12..12
    static constexpr size_t kReceive =
        1; // bit 0 aftertouch, 1 program change, 2 control change, 3 global bend
    static constexpr size_t kGlobalChannel = 2; // 0..15
    static constexpr size_t kStepValue = 3;     // u16: 8, 16, 32, 64, 128 or 256
    static constexpr size_t kMasterTune = 5;    // u16, 1/100 Hz for A4, 42,000..46,000
    static constexpr size_t kTranspose = 7;     // signed -24..24
    static constexpr size_t kScaleType = 8;     // 0..15 (4-15 user scales 1-12)
    static constexpr size_t kRootKey = 9;       // 0..11
    static constexpr size_t kOutputLevel = 10;  // 0..4: x0.25, 0.5, 1, 2, 4
    static constexpr size_t kByte11 = 11;       // 0..7
    static constexpr size_t kAutomation = 12;   // 1 = track changes go out as automation
    static constexpr size_t kSwitch13 = 13;
    static constexpr size_t kSwitch14 = 14;
    static constexpr size_t kScaleRows = 15;         // 16 rows x 12 signed cents
    static constexpr size_t kControllerAssign = 207; // (target, active) pairs for controllers 0-127
    static constexpr size_t kInsertEffectsOff = 463;
    static constexpr size_t kMasterEffectsOff = 464;

    static constexpr int kScaleRowCount = 16;
    static constexpr int kScaleNoteCount = 12;

    static constexpr size_t scaleOffset(int type, int note) { return kScaleRows + size_t(12 * type + note); }
};
static_assert(sizeof(GlobalRecord) == 495);
static_assert(GlobalRecord::scaleOffset(15, 11) == 206);

} // namespace zem
