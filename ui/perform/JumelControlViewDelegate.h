// What an X/Y pad view reports about its followed touch: start, each change of the
// values and the end, with x and y 0-127. main thread.
#pragma once

namespace zem {

class JumelControlView;

class JumelControlViewDelegate {
public:
    virtual ~JumelControlViewDelegate() = default;

    virtual void jumelControlViewStartTracking(JumelControlView& view, int x, int y) = 0;
    virtual void jumelControlViewMoveTracking(JumelControlView& view, int x, int y) = 0;
    virtual void jumelControlViewEndTracking(JumelControlView& view, int x, int y) = 0;
};

} // namespace zem
