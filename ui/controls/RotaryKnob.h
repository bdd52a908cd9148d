// The knobs' class-wide gesture mode, set from the settings at start-up and at every
// return to the foreground; it forwards to the value gesture that every knob uses.
// Main thread.
#pragma once

#include "ui/controls/ValueGesture.h"

namespace zem {

class RotaryKnob {
public:
    // 0: linear gesture (vertical drag); 1: rotary gesture (angle around the centre).
    static void setKnobGestureMode(int mode) { ValueGesture::setKnobGestureMode(mode); }
    static int knobGestureMode() { return ValueGesture::knobGestureMode(); }
};

} // namespace zem
