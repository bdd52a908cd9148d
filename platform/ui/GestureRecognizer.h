// Gesture recognisers attached to a view see the touches bound to it or to any of its
// subviews before the views do. When one begins, the touches it sees are cancelled
// for the views and go to the recogniser alone. The callback sees every state change.
// Main thread.
#pragma once

#include "platform/ui/Touch.h"

#include <QObject>
#include <QPointF>
#include <functional>

namespace zem::ui {

class View;

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

    // Attaches to `view`, which owns it.
    GestureRecognizer(View* view, std::function<void(GestureRecognizer&)> callback);
    ~GestureRecognizer() override;

    View* view() const;
    State state() const { return current; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on);
    // Where the gesture's touch is, in `view`'s coordinates (nullptr: the window).
    QPointF locationIn(const View* view) const;

    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event) = 0;
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event) = 0;
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event) = 0;
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event) = 0;
    // Whether the recogniser holds the touches (began and not yet ended).
    bool isClaiming() const { return current == State::Began || current == State::Changed; }

protected:
    // Changes the state and reports it; Began makes the host cancel the touches for the views.
    void setState(State state);
    virtual void reset() {}
    QPointF windowLocation; // the tracked touch, window points

private:
    QPointer<View> owner;
    std::function<void(GestureRecognizer&)> action;
    State current = State::Possible;
    bool enabled = true;
};

} // namespace zem::ui
