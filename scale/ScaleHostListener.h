// What the scale host tells its listener after each setting change. Called on the main
// thread, before the setter returns; every call of a setter reports, also when the value
// did not change. The report carries nothing: the listener reads the host.
#pragma once

namespace zem {

class ScaleHostListener {
public:
    virtual ~ScaleHostListener() = default;

    virtual void scaleChanged() = 0;
    virtual void keyChanged() = 0;
    virtual void octPositionChanged() = 0;
    virtual void octRangeChanged() = 0;
    virtual void scaleStepChanged() = 0;
    virtual void chordModeChanged() = 0;
};

} // namespace zem
