/*
 * Lets touches drag one of several points and converts the movement into a pair of integer values.
 * hitTest decides whether a touch belongs to this view or to its partner, touchBegan picks the
 * target and loads its value, and each move goes through track2D. All touches share one target and
 * one tracking state. setTargetCount has to come before setPriorityOrder, because it resets the
 * order.
 */
#include "ui/controls/MultiDragView.h"

#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace zem {

MultiDragView::MultiDragView(const QRectF& frame) : ui::Control(frame) {
    initialize();
}

void MultiDragView::initialize() {
    count = 0;
    pointLocations.clear();
    pointOrders.clear();
    target = -1;
    nearRadius = 16;
    farRadius = 64;
    partner = nullptr;
    intValue = {};
    floatValue = {};
    trackPoint = QPointF();
    trackTime = 0;
}

void MultiDragView::setTargetCount(int n) {
    count = n;
    const size_t size = size_t(std::max(n, 0));
    pointLocations.resize(size);
    pointOrders.resize(size);
    for (size_t i = 0; i < size; ++i) pointOrders[i] = int(i);
}

// Copies only as many entries as both lists have; later positions keep what they held.
void MultiDragView::setPriorityOrder(const std::vector<int>& order) {
    const size_t n = std::min({order.size(), pointOrders.size(), size_t(std::max(count, 0))});
    for (size_t i = 0; i < n; ++i) pointOrders[i] = order[i];
}

bool MultiDragView::hitTestWithRadius(const QPointF& point, float radius) const {
    for (const QPointF& location : pointLocations) {
        const float dx = float(location.x() - point.x());
        const float dy = float(location.y() - point.y());
        if (dx * dx + dy * dy < radius * radius) return true;
    }
    return false;
}

bool MultiDragView::subHitTest(const QPointF& point) const {
    return hitTestWithRadius(point, nearRadius);
}

// A point close to one of ours wins first, then one close to the partner's, and only then does our
// wider radius count. Otherwise the wide radius would take touches aimed at the partner's points.
ui::View* MultiDragView::hitTest(const QPointF& point) {
    ui::View* hit = ui::Control::hitTest(point);
    if (hit != this) return hit;
    if (hitTestWithRadius(point, nearRadius)) return this;
    // Both editors cover the same rectangle, so the point needs no conversion; the
    // touch goes on to the views behind, the friend among them.
    if (partner && partner->subHitTest(point)) return nullptr;
    return hitTestWithRadius(point, farRadius) ? this : nullptr;
}

// The near radius is tried on all points before the far one, so a point 10 away beats a
// higher-priority point 20 away. Within one radius the priority order decides. If nothing is in
// reach, the earlier target stays.
void MultiDragView::prepareDragPoint(const QPointF& point) {
    for (const float radius : {nearRadius, farRadius}) {
        for (const int k : pointOrders) {
            if (k < 0 || size_t(k) >= pointLocations.size()) continue;
            const float dx = float(pointLocations[size_t(k)].x() - point.x());
            const float dy = float(pointLocations[size_t(k)].y() - point.y());
            if (dx * dx + dy * dy < radius * radius) {
                setTargetIndex(k);
                startPointDrag(k);
                return;
            }
        }
    }
}

void MultiDragView::touchBegan(ui::Touch* touch, const ui::TouchEvent& event) {
    if (pointLocations.empty()) return;
    const QPointF p = touch->locationIn(this);
    prepareDragPoint(p);
    trackTime = event.timestamp();
    trackPoint = p;
    // No point was ever grabbed: nothing to seed (a hook must not see index -1).
    if (target < 0) return;
    intValue = getPointValue(target);
    floatValue = {float(intValue.x), float(intValue.y)};
}

void MultiDragView::track2D(const QPointF& p, double time) {
    float k = float(ui::touchElapsed(trackTime, time) * kSpeedDivisor);
    // Two events with the same time would otherwise divide by zero.
    if (k == 0) k = 1;
    const QPointF previous = trackPoint;
    trackTime = time;
    trackPoint = p;
    const float dx = getHorizontalTouchSensitivity() * float(p.x() - previous.x()) / k;
    const float dy = getVerticalTouchSensitivity() * float(previous.y() - p.y()) / k;
    // Multiplying by the absolute value squares the step but keeps its sign, so slow drags are
    // fine and fast ones coarse: 0.5 adds 0.25, while -3 adds -9.
    const FloatValue proposed{floatValue.x + std::abs(dx) * dx, floatValue.y + std::abs(dy) * dy};
    // The unrounded value is kept between events, so small steps add up: from 0, two steps of 0.3
    // reach 0.6, which rounds to 1 and is then reported.
    floatValue = clipPointValue(target, proposed);
    const IntValue rounded{int(std::lround(floatValue.x)), int(std::lround(floatValue.y))};
    if (rounded == intValue) return;
    intValue = rounded;
    setPointValue(target, rounded);
}

void MultiDragView::touchMoved(ui::Touch* touch, const ui::TouchEvent& event) {
    if (target < 0) return;
    track2D(touch->locationIn(this), event.timestamp());
}

void MultiDragView::touchEnded(ui::Touch*) {
    endPointDrag(target);
}

void MultiDragView::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    for (ui::Touch* t : touches) touchBegan(t, event);
}

void MultiDragView::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    for (ui::Touch* t : touches) touchMoved(t, event);
}

void MultiDragView::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* t : touches) touchEnded(t);
}

void MultiDragView::touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* t : touches) touchEnded(t);
}

} // namespace zem
