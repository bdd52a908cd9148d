/*
 * Carries a recogniser through its states: setState informs the host of Began, then runs the
 * callback, and after a final state returns to Possible and calls reset for the next gesture.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"

namespace zem::ui {

GestureRecognizer::GestureRecognizer(View* view, std::function<void(GestureRecognizer&)> callback)
    : QObject(view), owner(view), action(std::move(callback)) {
    if (view) view->addGestureRecognizer(this);
}

GestureRecognizer::~GestureRecognizer() {
    // When the view's own destruction deletes this child, the guarded pointer is already null.
    if (owner) owner->removeGestureRecognizer(this);
}

View* GestureRecognizer::view() const {
    return owner.data();
}

void GestureRecognizer::setEnabled(bool on) {
    enabled = on;
    // Disabling in mid-gesture reports Cancelled, so the callback sees an end.
    if (!on && isClaiming()) setState(State::Cancelled);
}

QPointF GestureRecognizer::locationIn(const View* view) const {
    return view ? view->convertPointFrom(windowLocation, nullptr) : windowLocation;
}

void GestureRecognizer::setState(State state) {
    current = state;
    if (state == State::Began && owner) {
        if (ViewHost* h = owner->host()) h->recognizerBegan(this);
    }
    if (action) action(*this);
    if (state == State::Ended || state == State::Cancelled || state == State::Failed) {
        current = State::Possible;
        reset();
    }
}

} // namespace zem::ui
