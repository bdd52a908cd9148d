// The knobs' class-wide gesture mode, set from the settings at start-up and at every
// return to the foreground. Main thread.
#pragma once

namespace zem::ui {

class RotaryKnob {
public:
    // 0: linear gesture (vertical drag); 1: rotary gesture (angle around the centre).
    static void setKnobGestureMode(int mode) { gestureMode = mode; }
    static int knobGestureMode() { return gestureMode; }

private:
    static inline int gestureMode = 0;
};

} // namespace zem::ui
