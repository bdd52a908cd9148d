// What the X/Y pad engine tells its owner about the pitch pad: a note to strike and a
// note to release (the owner sends them on the current track's channel). main thread.
#pragma once

namespace zem {

class V9Jumel;

class V9JumelDelegate {
public:
    virtual ~V9JumelDelegate() = default;

    virtual void noteOn(V9Jumel& engine, int noteNumber) = 0;
    virtual void noteOff(V9Jumel& engine, int noteNumber) = 0;
};

} // namespace zem
