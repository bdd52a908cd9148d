// The input stage of the reverb and early-reflection families (render thread):
// the summed input x runs through the low shelf, then the high shelf whose
// previous output is the line's previous sample, into frame n of the line:
//   y = lowFeedback y' + lowGain (x + lowQ x');  line[n] = highFeedback line[n + 1] + highGain (y + highQ y')
#pragma once

#include <cstdint>

#include "engine/fx/FourLaneLine.h"

class ShelvedLineInput {
public:
    // State: a record with the shelf words lowQ, lowFeedback, lowGain, highQ,
    // highFeedback, highGain and the previous input and low-shelf output.
    template <class State> static void write(MonoLine& line, uint32_t n, State& s, float x) noexcept {
        const float y = s.lowFeedback * s.previousLow + s.lowGain * (x + s.lowQ * s.previousInput);
        line.write(n, 0, s.highFeedback * line.read(n, 1) + s.highGain * (y + s.highQ * s.previousLow));
        s.previousInput = x;
        s.previousLow = y;
    }
};
