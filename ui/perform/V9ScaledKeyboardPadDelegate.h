// What the scaled keyboard pad reports: each note it plays and releases, with the host
// time at which it handled the touch (host-clock ticks). Both are optional: the
// defaults do nothing. Main thread.
#pragma once

#include <cstdint>

namespace zem {

class V9ScaledKeyboardPad;

class V9ScaledKeyboardPadDelegate {
public:
    virtual ~V9ScaledKeyboardPadDelegate() = default;
    virtual void scaledKeyboardNoteOn(V9ScaledKeyboardPad& pad, int note, int velocity, uint64_t time) {
        (void)pad, (void)note, (void)velocity, (void)time;
    }
    virtual void scaledKeyboardNoteOff(V9ScaledKeyboardPad& pad, int note, uint64_t time) {
        (void)pad, (void)note, (void)time;
    }
};

} // namespace zem
