// What the X/Y parameter pad moves. main thread.
#pragma once

#include <cstdint>

namespace zem {

enum ParamPadMode : int32_t {
    kParamPadJoystick = 0, // pitch bend, controllers 1 and 2
    kParamPadOsc = 1,      // OSC balance and level offsets of the tracks
    kParamPadFilter = 2,   // cutoff and resonance offsets of the tracks
    kParamPadEffect = 3,   // the wet levels of the two effects
};

constexpr int kParamPadModeCount = 4;

} // namespace zem
