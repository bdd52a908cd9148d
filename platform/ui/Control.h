// A view that tracks its touch and reports by target-action control events. The
// default handlers track the first touch: highlighted and TouchDown at touch-down,
// drag inside/outside/enter/exit on moves (inside: within 70 points of the bounds),
// up inside or outside at the end, TouchCancel on cancel. Subclasses override them.
// Actions are called synchronously in the order added, never for a destroyed
// receiver. Setting state from code sends nothing. Main thread.
#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace zem::ui {

enum ControlEvent : unsigned {
    TouchDown = 1,
    TouchDownRepeat = 2,
    TouchDragInside = 4,
    TouchDragOutside = 8,
    TouchDragEnter = 16,
    TouchDragExit = 32,
    TouchUpInside = 64,
    TouchUpOutside = 128,
    TouchCancel = 256,
    ValueChanged = 4096,
    AllTouchEvents = 0x0fff,
    AllEvents = 0xffffffff,
};

class Control;
using ControlAction = std::function<void(Control* sender, ControlEvent event)>;

class Control : public View {
    Q_OBJECT
public:
    explicit Control(const QRectF& frame = QRectF());

    bool isEnabled() const { return enabledFlag; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selectedFlag; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlightedFlag; }
    virtual void setHighlighted(bool highlighted);
    bool isTracking() const { return trackingFlag; }
    bool isTouchInside() const { return touchInside; }

    // `receiver` may be null (no lifetime check); returns an id for removeTarget.
    int addTarget(QObject* receiver, unsigned events, ControlAction action);
    void removeTarget(QObject* receiver, unsigned events = AllEvents);
    void removeTargetId(int id);
    // Calls the actions of each event in `events`, lowest bit first.
    void sendActions(unsigned events);

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

    static constexpr double kTrackingMargin = 70; // points around the bounds that count as inside

protected:
    // The touch being tracked, or nullptr.
    Touch* trackedTouch(const TouchSet& touches) const;
    void setTracking(bool tracking) { trackingFlag = tracking; }
    virtual void stateChanged() { setNeedsDisplay(); }
    int trackedId = -1;

private:
    struct Target {
        int id;
        QObject* raw;
        QPointer<QObject> receiver;
        unsigned events;
        ControlAction action;
    };
    std::vector<Target> targets;
    int nextTarget = 1;
    bool enabledFlag = true;
    bool selectedFlag = false;
    bool highlightedFlag = false;
    bool trackingFlag = false;
    bool touchInside = false;
};

} // namespace zem::ui
