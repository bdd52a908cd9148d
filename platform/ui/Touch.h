// One finger (or the left mouse button) on a host window, from touch-down to its
// end or cancel, bound to the view that was hit at touch-down; and the event that
// carries a set of touches. Times are seconds from the input event's stamp (whole
// milliseconds). Main thread.
#pragma once

#include <QPointF>
#include <QPointer>
#include <Qt>
#include <cmath>
#include <vector>

namespace zem::ui {

class View;
class Touch;
using TouchSet = std::vector<Touch*>;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    int id() const { return touchId; }
    TouchPhase phase() const { return touchPhase; }
    double timestamp() const { return stamp; } // seconds
    View* view() const;
    // In `view`'s coordinates (nullptr: the window).
    QPointF locationIn(const View* view) const;
    QPointF previousLocationIn(const View* view) const;
    QPointF windowLocation() const { return location; }

private:
    friend class ViewHost;
    int touchId = 0;
    TouchPhase touchPhase = TouchPhase::Began;
    double stamp = 0;
    QPointF location;         // window points
    QPointF previousLocation; // window points
    QPointer<View> target;
};

class TouchEvent {
public:
    double timestamp() const { return stamp; } // seconds
    // Every touch on the window that has not ended, this event's included.
    const TouchSet& allTouches() const { return touches; }
    TouchSet touchesForView(const View* view) const;

private:
    friend class ViewHost;
    double stamp = 0;
    TouchSet touches;
};

// A touch as it enters the host, from Qt or synthetic.
struct TouchInput {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    QPointF windowPoint; // window points
    double time = 0;     // seconds
};

struct WheelInput {
    QPointF windowPoint; // window points
    QPointF angleDelta;  // eighths of a degree, as Qt gives them
    QPointF pixelDelta;  // points, from touch-pads; may be null
    Qt::KeyboardModifiers modifiers;
    QPointF locationIn(const View* view) const;
};

// Seconds from one touch stamp to a later one, rounded to the microsecond, so that
// edges such as "0.12 s after touch-down" hold at any touch-down time.
inline double touchElapsed(double from, double to) {
    return double(std::llround((to - from) * 1e6)) / 1e6;
}

// The id the left mouse button's touch carries.
constexpr int kMouseTouchId = 0x40000000;

} // namespace zem::ui
