// What the keyboard strip reports: a key pressed and a key released, note 0-127,
// with the strip as sender. The owner turns them into MIDI. Main thread.
#pragma once

namespace zem {

class KeyboardControlView;

class KeyboardControlViewDelegate {
public:
    virtual ~KeyboardControlViewDelegate() = default;

    virtual void noteOn(KeyboardControlView& sender, int noteNumber) = 0;
    virtual void noteOff(KeyboardControlView& sender, int noteNumber) = 0;
};

} // namespace zem
