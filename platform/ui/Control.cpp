/*
 * Turns one touch at a time into highlight changes and control events, and calls the registered
 * targets for them. touchesBegan claims a touch by storing its id in trackedId; the later handlers
 * find it again through trackedTouch, and ending or cancelling frees the slot with -1. The
 * handlers update their flags before sending, so an action reads the new state. The state setters
 * call stateChanged only on a real change.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Touch.h"

namespace zem::ui {

Control::Control(const QRectF& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled == enabledFlag) return;
    enabledFlag = enabled;
    stateChanged();
}

void Control::setSelected(bool selected) {
    if (selected == selectedFlag) return;
    selectedFlag = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlightedFlag) return;
    highlightedFlag = highlighted;
    stateChanged();
}

int Control::addTarget(QObject* receiver, unsigned events, ControlAction action) {
    const int id = nextTarget++;
    // The receiver is stored twice: the plain pointer is for comparing, the guarded one turns null
    // when the object is destroyed.
    targets.push_back({id, receiver, receiver, events, std::move(action)});
    return id;
}

void Control::removeTarget(QObject* receiver, unsigned events) {
    // Clears just the given events, so a target keeps its other ones and is erased once none are
    // left. A null receiver matches the targets added without one.
    for (auto& t : targets)
        if (t.raw == receiver) t.events &= ~events;
    std::erase_if(targets, [](const Target& t) { return t.events == 0; });
}

void Control::removeTargetId(int id) {
    std::erase_if(targets, [id](const Target& t) { return t.id == id; });
}

void Control::sendActions(unsigned events) {
    QPointer<Control> self(this);
    for (unsigned bit = 1; bit != 0 && events != 0; bit <<= 1) {
        if (!(events & bit)) continue;
        // Clearing the handled bit stops the loop after the highest one asked for: 65 sends
        // TouchDown (1), then TouchUpInside (64).
        events &= ~bit;
        // A copy: actions may add or remove targets, or destroy receivers, as they run.
        const std::vector<Target> current = targets;
        for (const Target& t : current) {
            if (!self) return;
            if (!(t.events & bit)) continue;
            // A set raw pointer with a null guard means the receiver was destroyed. With both null
            // no receiver was given, and the action still runs.
            if (t.raw && !t.receiver) continue;
            t.action(this, ControlEvent(bit));
        }
    }
}

Touch* Control::trackedTouch(const TouchSet& touches) const {
    for (Touch* t : touches)
        if (t->id() == trackedId) return t;
    return nullptr;
}

void Control::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    // While one touch is tracked, further fingers are ignored.
    if (!enabledFlag || trackedId >= 0 || touches.empty()) return;
    trackedId = touches.front()->id();
    trackingFlag = true;
    touchInside = true;
    setHighlighted(true);
    sendActions(TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    Touch* t = trackedTouch(touches);
    if (!t) return;
    const QRectF area =
        bounds().adjusted(-kTrackingMargin, -kTrackingMargin, kTrackingMargin, kTrackingMargin);
    const bool inside = area.contains(t->locationIn(this));
    const bool was = touchInside;
    touchInside = inside;
    setHighlighted(inside);
    // Crossing the edge is reported before the drag event of the same move. For bounds 100 wide, x
    // from -70 to 170 counts as inside.
    if (inside != was) sendActions(inside ? TouchDragEnter : TouchDragExit);
    sendActions(inside ? TouchDragInside : TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    Touch* t = trackedTouch(touches);
    if (!t) return;
    const QRectF area =
        bounds().adjusted(-kTrackingMargin, -kTrackingMargin, kTrackingMargin, kTrackingMargin);
    const bool inside = area.contains(t->locationIn(this));
    trackedId = -1;
    trackingFlag = false;
    touchInside = false;
    setHighlighted(false);
    sendActions(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const TouchEvent&) {
    if (!trackedTouch(touches)) return;
    trackedId = -1;
    trackingFlag = false;
    touchInside = false;
    setHighlighted(false);
    sendActions(TouchCancel);
}

} // namespace zem::ui
