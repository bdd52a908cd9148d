// What the chord pad reports: each chord note it strikes and releases, with the host
// time at which it handled the touch (host-clock ticks). Main thread.
#pragma once

#include <cstdint>

namespace zem {

class V9ScaledChordPad;

class V9ScaledChordPadDelegate {
public:
    virtual ~V9ScaledChordPadDelegate() = default;
    virtual void scaledChordPadNoteOn(V9ScaledChordPad& pad, int note, int velocity, uint64_t time) = 0;
    virtual void scaledChordPadNoteOff(V9ScaledChordPad& pad, int note, uint64_t time) = 0;
};

} // namespace zem
