#include "ui/controls/ComplementShadowView.h"

#include <QPainter>
#include <QPainterPath>

namespace zem {

namespace {

// The corner arcs sit a quarter point inside the window's edges.
constexpr double kArcInset = 0.25; // points

} // namespace

ComplementShadowView::ComplementShadowView(const QRectF& frame) : ui::Control(frame) {
    setDrawsInOwnLayer(true);
}

void ComplementShadowView::setContentFrame(const QRectF& frame) {
    window = frame;
    setNeedsDisplay();
}

void ComplementShadowView::setCornerRadius(double r) {
    radius = r;
    setNeedsDisplay();
}

void ComplementShadowView::setShadowColor(const QColor& c) {
    colour = c;
    setNeedsDisplay();
}

void ComplementShadowView::draw(QPainter& p, const QRectF& dirty) {
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(dirty, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(bounds(), colour);
    if (window.isEmpty()) return;
    QPainterPath hole;
    if (radius > kArcInset) {
        // Arcs of radius r - 0.25 about centres r in from each corner.
        const double arc = radius - kArcInset;
        hole.addRoundedRect(window.adjusted(kArcInset, kArcInset, -kArcInset, -kArcInset), arc, arc);
    } else {
        hole.addRect(window);
    }
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(hole, Qt::transparent);
}

} // namespace zem
