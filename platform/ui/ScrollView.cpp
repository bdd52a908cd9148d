/*
 * Scrolls by moving the origin of the view's bounds. Drags from ScrollPanRecognizer, animations
 * and glides stepped by frameTick, and the wheel all end in applyOffset, which moves the bounds,
 * repositions the indicators and notifies listeners. The flags `dragging`, `decelerating` and
 * `animating` tell what is moving the content, and updateTicks starts or stops frame ticks from
 * them. Nested scroll views share one map of claimed touches, so that a drag taken by one is left
 * alone by the others.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/Touch.h"

#include <QEasingCurve>
#include <algorithm>
#include <cmath>
#include <map>

namespace zem::ui {

namespace {

// About 82% of the speed is left after 100 ms and 13.5% after a second.
constexpr double kDecelerationPerMs = 0.998; // velocity kept per millisecond
constexpr double kStopSpeed = 8;             // points per second
constexpr double kBounceSeconds = 0.3;
constexpr double kIndicatorThickness = 3; // points
constexpr double kIndicatorLinger = 0.5;  // seconds after scrolling stops
constexpr double kWheelNotch = 40;        // points per wheel notch (120 eighths)

// Touches a scroll view scrolls with, and by which: an outer scroll view leaves them alone.
std::map<int, QPointer<GestureRecognizer>>& claimedTouches() {
    static std::map<int, QPointer<GestureRecognizer>> ids;
    return ids;
}

bool claimedByAnother(int id, const GestureRecognizer* self) {
    auto it = claimedTouches().find(id);
    if (it == claimedTouches().end()) return false;
    // An entry counts while its recognizer lives and is still claiming; a stale one is dropped
    // here, on lookup.
    if (!it->second || !it->second->isClaiming()) {
        claimedTouches().erase(it);
        return false;
    }
    return it->second != self;
}

} // namespace

// The scroll view's drag: it claims a touch once it moved 10 points along an axis the
// view scrolls, never one that began on a control.
class ScrollPanRecognizer : public GestureRecognizer {
public:
    explicit ScrollPanRecognizer(ScrollView* view) : GestureRecognizer(view, {}), scroll(view) {}

    void touchesBegan(const TouchSet& touches, const TouchEvent&) override {
        if (trackedId >= 0 || touches.empty()) return;
        Touch* t = touches.front();
        // Walks up from the touched view to the scroll view, so a touch on a label inside a button
        // is also left to the button.
        for (View* v = t->view(); v && v != scroll; v = v->superview())
            if (qobject_cast<Control*>(v)) return;
        if (!scroll->scrollEnabled) return;
        trackedId = t->id();
        start = last = t->windowLocation();
        lastTime = t->timestamp();
        velocity = QPointF();
        if (scroll->decelerating || scroll->animating) {
            // A touch on a moving view stops it and scrolls at once.
            scroll->decelerating = scroll->animating = false;
            claim(t);
        }
    }
    void touchesMoved(const TouchSet& touches, const TouchEvent&) override {
        Touch* t = find(touches);
        if (!t) return;
        const QPointF p = t->windowLocation();
        if (!isClaiming()) {
            // The touch stays tracked, so this view can still take it over if the other recognizer
            // stops claiming it.
            if (claimedByAnother(trackedId, this)) return;
            // Total movement since the touch began, so a slow drag reaches the threshold as well.
            const QPointF d = toContent(p - start);
            const bool h = scroll->canScrollHorizontally() && std::abs(d.x()) >= ScrollView::kDragThreshold;
            const bool v = scroll->canScrollVertically() && std::abs(d.y()) >= ScrollView::kDragThreshold;
            if (!h && !v) return;
            claim(t);
        }
        const double dt = t->timestamp() - lastTime;
        // `last` is not updated before the claim, so the first step includes the movement spent on
        // the threshold. A touch that goes 6 and then 12 points from its start claims on the
        // second move and scrolls by 12, which keeps the content under the finger.
        const QPointF delta = toContent(p - last);
        // Two events with the same timestamp keep the earlier velocity instead of dividing by
        // zero.
        if (dt > 0) velocity = delta / dt;
        last = p;
        lastTime = t->timestamp();
        scroll->dragMoved(delta);
        setState(State::Changed);
    }
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override {
        Touch* t = find(touches);
        if (!t) return;
        // Gives up the touch whether or not it was claimed, so the recognizer can track a new one.
        release();
        if (!isClaiming()) return;
        // A finger held still before lifting throws nothing.
        const QPointF v = event.timestamp() - lastTime > 0.1 ? QPointF() : velocity;
        scroll->dragEnded(v);
        setState(State::Ended);
    }
    void touchesCancelled(const TouchSet& touches, const TouchEvent&) override {
        Touch* t = find(touches);
        if (!t) return;
        release();
        if (!isClaiming()) return;
        // A cancelled drag ends without a throw, but content past an edge still returns.
        scroll->dragEnded(QPointF());
        setState(State::Cancelled);
    }

private:
    Touch* find(const TouchSet& touches) const {
        for (Touch* t : touches)
            if (t->id() == trackedId) return t;
        return nullptr;
    }
    // Window movement in the scroll view's points.
    QPointF toContent(const QPointF& windowDelta) const {
        // Subtracting the mapped origin removes the translation and leaves scale and rotation: in
        // a view drawn at twice its size, 20 window points become 10.
        const QTransform t = scroll->transformToWindow().inverted();
        return t.map(windowDelta) - t.map(QPointF(0, 0));
    }
    void release() {
        auto it = claimedTouches().find(trackedId);
        // Removes just its own claim; another scroll view may hold this touch.
        if (it != claimedTouches().end() && it->second == this) claimedTouches().erase(it);
        trackedId = -1;
    }
    void claim(Touch* t) {
        claimedTouches()[t->id()] = this;
        windowLocation = t->windowLocation();
        scroll->dragBegan();
        setState(State::Began);
    }
    ScrollView* scroll;
    int trackedId = -1;
    QPointF start, last, velocity;
    double lastTime = 0;
};

ScrollView::ScrollView(const QRectF& frame) : View(frame) {
    setClipsToBounds(true);
    horizontalBar = new View();
    verticalBar = new View();
    for (View* bar : {horizontalBar, verticalBar}) {
        bar->setCornerRadius(kIndicatorThickness / 2);
        bar->setUserInteractionEnabled(false);
        bar->setAlpha(0);
        addSubview(bar);
    }
    setIndicatorStyle(IndicatorStyle::Default);
    pan = new ScrollPanRecognizer(this);
}

void ScrollView::setIndicatorStyle(IndicatorStyle style) {
    indicators = style;
    const QColor c = style == IndicatorStyle::White ? QColor(255, 255, 255, 180) : QColor(0, 0, 0, 120);
    horizontalBar->setBackgroundColor(c);
    verticalBar->setBackgroundColor(c);
}

void ScrollView::setShowsIndicators(bool horizontal, bool vertical) {
    showsHorizontal = horizontal;
    showsVertical = vertical;
    updateIndicators();
}

void ScrollView::setContentSize(const QSizeF& size) {
    if (size == content) return;
    content = size;
    // Not during a drag, where the content would jump under the finger; dragEnded brings it back
    // within the edges.
    if (!dragging) applyOffset(clampOffset(contentOffset()));
    updateIndicators();
}

// The largest offset that still fills the view: 1000 points of content in 400 give 600. Content
// smaller than the view gives 0.
QPointF ScrollView::maximumContentOffset() const {
    return QPointF(std::max(0.0, content.width() - bounds().width()),
                   std::max(0.0, content.height() - bounds().height()));
}

bool ScrollView::canScrollHorizontally() const {
    // Half a point of slack keeps rounding differences from making a view scrollable.
    return content.width() > bounds().width() + 0.5;
}

bool ScrollView::canScrollVertically() const {
    return content.height() > bounds().height() + 0.5;
}

QPointF ScrollView::clampOffset(const QPointF& offset) const {
    const QPointF m = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), 0.0, m.x()), std::clamp(offset.y(), 0.0, m.y()));
}

// The one place where scrolling moves the bounds. An unchanged offset returns early, so listeners
// hear about real moves, and they are called after the bounds and indicators are up to date.
void ScrollView::applyOffset(const QPointF& offset) {
    if (offset == contentOffset()) return;
    setBounds(QRectF(offset, bounds().size()));
    updateIndicators();
    contentOffsetChanged();
    if (onScroll) onScroll();
}

// Stops a glide and replaces a running animation, which then starts from the current offset. The
// offset is used as given, without clamping; scrollRectTo clamps before it calls this.
void ScrollView::setContentOffset(const QPointF& offset, bool animated) {
    decelerating = false;
    if (!animated) {
        animating = false;
        applyOffset(offset);
        updateTicks();
        return;
    }
    animating = true;
    animFrom = contentOffset();
    animTo = offset;
    animStart = LayerClock::instance().now();
    updateTicks();
}

// Works in content coordinates. The vertical positions leave x alone and the horizontal ones leave
// y alone.
void ScrollView::scrollRectTo(const QRectF& r, ScrollPosition position, bool animated) {
    const QRectF b = bounds();
    QPointF o = contentOffset();
    switch (position) {
    case ScrollPosition::Top:
        o.setY(r.top());
        break;
    case ScrollPosition::Middle:
        o.setY(r.center().y() - b.height() / 2);
        break;
    case ScrollPosition::Bottom:
        o.setY(r.bottom() - b.height());
        break;
    case ScrollPosition::Left:
        o.setX(r.left());
        break;
    case ScrollPosition::Centred:
        o.setX(r.center().x() - b.width() / 2);
        break;
    case ScrollPosition::Right:
        o.setX(r.right() - b.width());
        break;
    case ScrollPosition::None:
        // Moves no further than needed: with 100 to 500 visible, a row from 480 to 560 scrolls to
        // 160, and one already in view stays put. If the rectangle sticks out on both ends, the
        // later test wins and its right or bottom edge is aligned.
        if (r.left() < b.left()) o.setX(r.left());
        if (r.right() > b.right()) o.setX(r.right() - b.width());
        if (r.top() < b.top()) o.setY(r.top());
        if (r.bottom() > b.bottom()) o.setY(r.bottom() - b.height());
        break;
    }
    setContentOffset(clampOffset(o), animated);
}

void ScrollView::dragBegan() {
    dragging = true;
    decelerating = animating = false;
    updateTicks();
}

void ScrollView::dragMoved(const QPointF& delta) {
    // The offset runs against the finger, and an axis that cannot scroll ignores it.
    QPointF d(canScrollHorizontally() ? -delta.x() : 0, canScrollVertically() ? -delta.y() : 0);
    QPointF next = contentOffset() + d;
    const QPointF clamped = clampOffset(next);
    if (bouncing) {
        // Past an edge the content follows the finger at half speed.
        if (next.x() != clamped.x()) next.setX(contentOffset().x() + d.x() / 2);
        // The step is halved from the current offset: at the top, 10 points downwards lead to -5
        // and the next 10 to -10. Without bouncing the content stops at the edge.
        if (next.y() != clamped.y()) next.setY(contentOffset().y() + d.y() / 2);
    } else {
        next = clamped;
    }
    applyOffset(next);
}

void ScrollView::dragEnded(const QPointF& v) {
    dragging = false;
    velocity = QPointF(canScrollHorizontally() ? -v.x() : 0, canScrollVertically() ? -v.y() : 0);
    const QPointF clamped = clampOffset(contentOffset());
    // Content let go past an edge returns there, and the throw is dropped.
    if (clamped != contentOffset()) {
        setContentOffset(clamped, true);
        return;
    }
    decelerating = std::hypot(velocity.x(), velocity.y()) > kStopSpeed;
    // Ticks already ran during the drag without updating this; the first glide step would
    // otherwise cover the whole drag's time.
    lastTick = LayerClock::instance().now();
    indicatorUntil = lastTick + kIndicatorLinger;
    updateTicks();
}

// Advances one frame. An animation goes before a glide, and with neither running the call just
// refreshes the indicators and may end the ticks.
void ScrollView::frameTick(double now) {
    if (animating) {
        const double t = std::clamp((now - animStart) / kBounceSeconds, 0.0, 1.0);
        // Fast at first, then slowing: halfway through the time, 87.5% of the distance is covered.
        // The duration is the same for any distance.
        const double e = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        applyOffset(animFrom + (animTo - animFrom) * e);
        if (t >= 1) {
            animating = false;
            indicatorUntil = now + kIndicatorLinger;
        }
    } else if (decelerating) {
        const double dt = std::max(0.0, now - lastTick);
        lastTick = now;
        // Scaled by the elapsed time, so the glide does not depend on the frame rate. At 1000
        // points per second a 16 ms frame leaves about 968 and moves the content about 15.5
        // points.
        velocity *= std::pow(kDecelerationPerMs, dt * 1000);
        QPointF next = contentOffset() + velocity * dt;
        const QPointF clamped = clampOffset(next);
        if (clamped != next) {
            // Reaching an edge on one axis ends the glide on both.
            decelerating = false;
            if (bouncing) {
                // Past the edge by a little, then back.
                const QPointF over = next + velocity * 0.03;
                applyOffset(QPointF(clamped.x() == next.x() ? next.x() : over.x(),
                                    clamped.y() == next.y() ? next.y() : over.y()));
                setContentOffset(clamped, true);
                return;
            }
            applyOffset(clamped);
            indicatorUntil = now + kIndicatorLinger;
        } else {
            applyOffset(next);
            if (std::hypot(velocity.x(), velocity.y()) < kStopSpeed) {
                decelerating = false;
                indicatorUntil = now + kIndicatorLinger;
            }
        }
    }
    updateIndicators();
    updateTicks();
}

void ScrollView::updateTicks() {
    const double now = LayerClock::instance().now();
    const bool showing = dragging || decelerating || animating || now < indicatorUntil;
    // A bar still showing keeps the ticks going after the linger time, because it takes one more
    // tick for updateIndicators to hide it. After that they stop.
    const bool busy = showing || horizontalBar->alpha() > 0 || verticalBar->alpha() > 0;
    if (busy && !receivesFrameTicks()) {
        // Time spent without ticks must not count towards the first glide step.
        lastTick = now;
        startFrameTicks();
    } else if (!busy && receivesFrameTicks()) {
        stopFrameTicks();
    }
}

// The bars are subviews and scroll with the content, so their frames are computed again from the
// current bounds on each call.
void ScrollView::updateIndicators() {
    const QRectF b = bounds();
    const double now = LayerClock::instance().now();
    const bool showing = dragging || decelerating || animating || now < indicatorUntil;
    const double alpha = showing ? 1.0 : 0.0;
    // Content added later would otherwise cover the bars.
    bringSubviewToFront(horizontalBar);
    bringSubviewToFront(verticalBar);
    if (content.width() > 0 && canScrollHorizontally() && showsHorizontal) {
        const double len = std::max(20.0, b.width() * b.width() / content.width());
        const double x =
            b.left() + (b.width() - len) * (b.left() / std::max(1.0, content.width() - b.width()));
        horizontalBar->setFrame(QRectF(x, b.bottom() - kIndicatorThickness - 2, len, kIndicatorThickness));
        horizontalBar->setAlpha(alpha);
    } else {
        horizontalBar->setAlpha(0);
    }
    if (content.height() > 0 && canScrollVertically() && showsVertical) {
        // The bar's share of the view equals the view's share of the content, with a minimum of 20
        // points. For 400 of 1000 points at offset 300 it is 160 long and starts at 300 + 240 *
        // 0.5 = 420, halfway along its track.
        const double len = std::max(20.0, b.height() * b.height() / content.height());
        const double y =
            b.top() + (b.height() - len) * (b.top() / std::max(1.0, content.height() - b.height()));
        verticalBar->setFrame(QRectF(b.right() - kIndicatorThickness - 2, y, kIndicatorThickness, len));
        verticalBar->setAlpha(alpha);
    } else {
        verticalBar->setAlpha(0);
    }
}

void ScrollView::layoutSubviews() {
    // A resize can leave the offset beyond the new maximum. Moving content is left alone, since
    // clamping would cut off a bounce.
    if (!dragging && !animating && !decelerating) applyOffset(clampOffset(contentOffset()));
    updateIndicators();
}

void ScrollView::wheel(const WheelInput& input) {
    const bool h = canScrollHorizontally(), v = canScrollVertically();
    // A view with nothing to scroll passes the event on to the default handling.
    if (!scrollEnabled || (!h && !v)) return View::wheel(input);
    // Exact pixel deltas are preferred; without them one notch of 120 becomes 40 points.
    QPointF d = input.pixelDelta.isNull() ? input.angleDelta / 120.0 * kWheelNotch : input.pixelDelta;
    // An ordinary vertical wheel also moves a view that scrolls sideways only.
    if (h && !v && d.x() == 0) d = QPointF(d.y(), 0);
    decelerating = animating = false;
    // The wheel stops at the edges, without the bounce of a drag.
    applyOffset(clampOffset(contentOffset() - QPointF(h ? d.x() : 0, v ? d.y() : 0)));
    indicatorUntil = LayerClock::instance().now() + kIndicatorLinger;
    updateTicks();
}

} // namespace zem::ui
