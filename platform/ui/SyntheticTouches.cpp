/*
 * Builds touch inputs from simple calls and passes them to the host. Finger and mouse calls meet
 * in send, which first brings a manual clock up to the input's time, then either dispatches at
 * once or, inside together, adds to the batch. Fingers and the mouse remember their last point, so
 * a release needs only a time.
 */
#include "platform/ui/SyntheticTouches.h"

#include "platform/ui/LayerClock.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"

namespace zem::ui {

SyntheticTouches::SyntheticTouches(ViewHost& h) : host(h) {}

SyntheticTouches::Finger& SyntheticTouches::touch(int id) {
    for (auto& f : fingers)
        if (f->id == id) return *f;
    // Fingers are held by pointer, so a reference returned earlier stays valid when the vector
    // grows.
    fingers.push_back(std::unique_ptr<Finger>(new Finger(*this, id)));
    return *fingers.back();
}

void SyntheticTouches::send(const TouchInput& input) {
    LayerClock& clock = LayerClock::instance();
    // The clock moves forward only. Inside together it moves as inputs are queued, so by the time
    // of dispatch it has reached the latest time in the batch.
    if (clock.isManual() && input.time > clock.now()) clock.advanceTo(input.time);
    if (batching) {
        batch.push_back(input);
        return;
    }
    host.dispatchTouches({input});
}

void SyntheticTouches::together(const std::function<void()>& actions) {
    batching = true;
    actions();
    // Batching ends and the batch is emptied before the dispatch, so input sent by a handler goes
    // straight to the host.
    batching = false;
    std::vector<TouchInput> inputs;
    inputs.swap(batch);
    host.dispatchTouches(inputs);
}

SyntheticTouches::Finger& SyntheticTouches::Finger::down(const QPointF& p, double time) {
    last = p;
    lastTime = time;
    owner.send({id, TouchPhase::Began, p, time});
    return *this;
}

SyntheticTouches::Finger& SyntheticTouches::Finger::down(const View* view, const QPointF& p, double time) {
    return down(view->convertPointTo(p, nullptr), time);
}

SyntheticTouches::Finger& SyntheticTouches::Finger::move(const QPointF& p, double time) {
    last = p;
    lastTime = time;
    owner.send({id, TouchPhase::Moved, p, time});
    return *this;
}

SyntheticTouches::Finger& SyntheticTouches::Finger::move(const View* view, const QPointF& p, double time) {
    return move(view->convertPointTo(p, nullptr), time);
}

SyntheticTouches::Finger& SyntheticTouches::Finger::up(double time) {
    lastTime = time;
    owner.send({id, TouchPhase::Ended, last, time});
    return *this;
}

SyntheticTouches::Finger& SyntheticTouches::Finger::cancel() {
    // Reusing the last time means that a cancel does not move the clock on.
    owner.send({id, TouchPhase::Cancelled, last, lastTime});
    return *this;
}

void SyntheticTouches::mousePress(const QPointF& p, double time) {
    mousePoint = p;
    send({kMouseTouchId, TouchPhase::Began, p, time});
}

void SyntheticTouches::mousePress(const View* view, const QPointF& p, double time) {
    mousePress(view->convertPointTo(p, nullptr), time);
}

void SyntheticTouches::mouseMove(const QPointF& p, double time) {
    mousePoint = p;
    send({kMouseTouchId, TouchPhase::Moved, p, time});
}

void SyntheticTouches::mouseRelease(double time) {
    send({kMouseTouchId, TouchPhase::Ended, mousePoint, time});
}

void SyntheticTouches::rightClick(const QPointF& p) {
    // This bypasses send: the click neither moves the clock nor waits for a batch.
    host.dispatchSecondaryClick(p);
}

void SyntheticTouches::tap(const View* view, const QPointF& point, double time, double duration) {
    // Converted once, so both inputs share a window point even if the view moves on the first.
    const QPointF p = view->convertPointTo(point, nullptr);
    const int id = 0x3fff0000;
    send({id, TouchPhase::Began, p, time});
    send({id, TouchPhase::Ended, p, time + duration});
}

} // namespace zem::ui
