/*
 * Turns the fingers on an X/Y pad into one stream of start, move and end reports, with a glow
 * under the finger in charge. Tracked fingers are listed in order of arrival, and the last one
 * drives track, which stores new values, tells the delegate and then places the glow from those
 * values. A further finger gives a move, not a second start. The end comes when the list empties
 * or a touch is cancelled.
 */
#include "ui/perform/JumelControlView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "ui/perform/JumelControlViewDelegate.h"
#include "ui/perform/JumelPadGeometry.h"

#include <algorithm>

namespace zem {

JumelControlView::JumelControlView(const QRectF& frame) : View(frame) {
    setMultipleTouchEnabled(true);
    hilitedImageView_ =
        new ui::ImageView(QRectF(0, 0, JumelPadGeometry::kGlowSize, JumelPadGeometry::kGlowSize),
                          ui::Image::named(QStringLiteral("JumelPadLed")));
    // The glow lies under the finger, so it must not take touches meant for the pad.
    hilitedImageView_->setUserInteractionEnabled(false);
    hilitedImageView_->setHidden(true);
    addSubview(hilitedImageView_);
}

void JumelControlView::track(const QPointF& point, bool isFirstTouch) {
    const JumelPadGeometry::PadValue value = JumelPadGeometry::valueAt(contentRect(), point);
    if (isFirstTouch) {
        xValue_ = value.x;
        yValue_ = value.y;
        if (delegate_ != nullptr) delegate_->jumelControlViewStartTracking(*this, xValue_, yValue_);
    } else if (value.x != xValue_ || value.y != yValue_) {
        xValue_ = value.x;
        yValue_ = value.y;
        if (delegate_ != nullptr) delegate_->jumelControlViewMoveTracking(*this, xValue_, yValue_);
    } else {
        // Movement within one value step reports nothing, and the glow stays put because it is
        // placed from the values, not from the raw point.
        return;
    }
    const QRectF glow = padHiliteImageRect();
    if (!glow.isNull()) hilitedImageView_->setFrame(glow);
}

void JumelControlView::touchBegan(ui::Touch* touch) {
    const QPointF point = touch->locationIn(this);
    if (!contentRect().contains(point)) return;
    // The flag goes up before track runs, because padHiliteImageRect gives a null rectangle until
    // then and the glow would keep its former place.
    if (!isTracking_) {
        isTracking_ = true;
        hilitedImageView_->setHidden(false);
    }
    // Read before the push, or the list would never be empty and no start would be reported.
    const bool first = trackingTouches_.empty();
    trackingTouches_.push_back(touch);
    track(point, first);
}

void JumelControlView::touchMoved(ui::Touch* touch) {
    if (trackingTouches_.empty() || trackingTouches_.back() != touch) return; // only the most recent
    track(touch->locationIn(this), false);
}

void JumelControlView::touchEnded(ui::Touch* touch) {
    std::erase(trackingTouches_, touch);
}

void JumelControlView::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchBegan(touch);
}

void JumelControlView::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchMoved(touch);
}

void JumelControlView::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchEnded(touch);
    // Decided after the whole set is removed, so fingers lifted together give one end and no jump
    // to a finger that is also leaving.
    if (trackingTouches_.empty()) {
        finishTracking();
        hideGlow();
    } else {
        track(trackingTouches_.back()->locationIn(this), false); // the most recent remaining one
    }
}

void JumelControlView::touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) {
    // One cancelled touch drops every finger; those still down are ignored until they lift and
    // touch again.
    cancelTracking();
}

void JumelControlView::finishTracking() {
    if (!isTracking_) return;
    if (delegate_ != nullptr) delegate_->jumelControlViewEndTracking(*this, xValue_, yValue_);
    isTracking_ = false;
}

void JumelControlView::cancelTracking() {
    finishTracking();
    hideGlow();
    trackingTouches_.clear();
}

QRectF JumelControlView::padHiliteImageRect() const {
    const bool onPad = xValue_ >= 0 && xValue_ <= JumelPadGeometry::kMaxValue && yValue_ >= 0 &&
                       yValue_ <= JumelPadGeometry::kMaxValue;
    if (!isTracking_ || !onPad) return QRectF();
    return JumelPadGeometry::glowRect(contentRect(), xValue_, yValue_);
}

void JumelControlView::hideGlow() {
    hilitedImageView_->setHidden(true);
}

} // namespace zem
