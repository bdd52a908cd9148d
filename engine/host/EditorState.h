// Per-mode editor state: current track, selected drum keys, key chase, effect and
// EG selections, mute, solo and the audible mask, each block followed by the mode's
// program number. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

struct EditorState {
    // Combination block: bytes 0-1 the current combination's bank and index.
    uint8_t combination[95];
    int32_t combinationProgramNumber;
    // Multi block: the combination layout without its first two bytes.
    uint8_t multi[93];
    int32_t multiProgramNumber;
    // Program-mode block: one track.
    uint8_t program[19];
    int32_t programModeProgramNumber;

    static constexpr size_t kCombinationBank = 0;
    static constexpr size_t kCombinationIndex = 1;
    static constexpr size_t kCombinationCurrentTrack = 2;
    static constexpr size_t kCombinationLegacyProgramNumber = 3;
    static constexpr size_t kCombinationAudibleMask = 45;
    static constexpr size_t kMultiCurrentTrack = 0;
    static constexpr size_t kMultiLegacyProgramNumber = 1;
    static constexpr size_t kMultiAudibleMask = 43;
    static constexpr size_t kProgramLegacyProgramNumber = 0;
    static constexpr size_t kProgramAudibleMask = 6;
};

} // namespace zem
