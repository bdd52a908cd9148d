/*
 * Recognises a held press from one tracked touch and one clock timer. touchesBegan records where
 * the touch landed and schedules a callback; if that fires while the state is still Possible, the
 * gesture begins. Later events are matched by touch id, so other fingers have no effect, and reset
 * cancels the timer and frees the recogniser for a new touch.
 */
#include "platform/ui/LongPressRecognizer.h"

#include "platform/ui/LayerClock.h"

#include <cmath>

namespace zem::ui {

LongPressRecognizer::LongPressRecognizer(View* view, std::function<void(GestureRecognizer&)> callback)
    : GestureRecognizer(view, std::move(callback)) {}

LongPressRecognizer::~LongPressRecognizer() {
    if (timer) LayerClock::instance().cancelTimer(timer);
}

Touch* LongPressRecognizer::tracked(const TouchSet& touches) const {
    for (Touch* t : touches)
        if (t->id() == touchId) return t;
    return nullptr;
}

void LongPressRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    if (touchId >= 0 || touches.empty()) return;
    touchId = touches.front()->id();
    start = touches.front()->windowLocation();
    windowLocation = start;
    LayerClock& clock = LayerClock::instance();
    timer = clock.callAt(clock.now() + minimumPressDuration, this, [this] {
        // The id is cleared first because this timer has fired; reset and the destructor would
        // otherwise try to cancel a spent one.
        timer = 0;
        if (touchId >= 0 && state() == State::Possible) setState(State::Began);
    });
}

void LongPressRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    Touch* t = tracked(touches);
    if (!t) return;
    windowLocation = t->windowLocation();
    if (state() == State::Possible) {
        // Measured from the landing point, so slow drift adds up: 6 across and 9 down is about
        // 10.8, over the default 10, and fails.
        const QPointF d = windowLocation - start;
        if (std::hypot(d.x(), d.y()) > allowableMovement) setState(State::Failed);
    } else if (isClaiming()) {
        setState(State::Changed);
    }
}

void LongPressRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    Touch* t = tracked(touches);
    if (!t) return;
    windowLocation = t->windowLocation();
    if (isClaiming())
        setState(State::Ended);
    else
        reset();
}

void LongPressRecognizer::touchesCancelled(const TouchSet& touches, const TouchEvent&) {
    if (!tracked(touches)) return;
    if (isClaiming())
        setState(State::Cancelled);
    else
        reset();
}

void LongPressRecognizer::reset() {
    if (timer) LayerClock::instance().cancelTimer(timer);
    timer = 0;
    touchId = -1;
}

} // namespace zem::ui
