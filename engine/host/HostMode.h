// The engine's playing modes and the auxiliary mode of the global settings page.
#pragma once

#include <cstdint>

namespace zem {

enum HostMode : int32_t {
    kHostModeCombination = 0,
    kHostModeMulti = 1,
    kHostModeProgram = 2,
    // The global settings page. Where a playing mode is needed it stands for the
    // mode the user came from (the stored mode).
    kHostModeGlobal = 3,
};

constexpr int kHostModeCount = 4;
constexpr int kPlayingModeCount = 3;

} // namespace zem
