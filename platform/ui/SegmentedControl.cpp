/*
 * Draws a row of titled segments and turns a lifted touch into a selection. Segment geometry is
 * worked out afresh on demand: drawing and hit testing both use segmentRect, which adds up the
 * list from widths, so what is painted and what can be touched agree. Selecting from code redraws
 * silently, while touchesEnded also sends ValueChanged.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Font.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Touch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace zem::ui {

namespace {
constexpr double kTitlePadding = 12; // points each side of a title
constexpr double kCorner = 5;        // points
} // namespace

SegmentedControl::SegmentedControl(const QStringList& t, const QRectF& frame) : Control(frame), titles(t) {
    tint = systemColor(SystemColor::Tint);
    // The font is set before sizeToFit, because sizeThatFits measures the titles with it.
    titleFont = font(QStringLiteral("Helvetica"), 13);
    if (frame.isEmpty()) sizeToFit();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection rather than being clamped: with 3 segments, 3
    // becomes -1.
    if (index < -1 || index >= segmentCount()) index = -1;
    if (index == selected) return;
    selected = index;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(const QColor& colour) {
    tint = colour;
    setNeedsDisplay();
}

std::vector<double> SegmentedControl::widths() const {
    const QFontMetricsF m(titleFont);
    std::vector<double> w;
    double total = 0;
    for (const QString& t : titles) {
        w.push_back(m.horizontalAdvance(t) + 2 * kTitlePadding);
        total += w.back();
    }
    // Titles needing 64 and 84 points in a 200-point control leave 52 spare, so they become 90 and
    // 110. In a narrower control the spare is negative and the segments shrink, but not below 1
    // point.
    if (!w.empty()) {
        const double spare = (bounds().width() - total) / double(w.size());
        for (double& x : w) x = std::max(1.0, x + spare);
    }
    return w;
}

QRectF SegmentedControl::segmentRect(int index) const {
    const std::vector<double> w = widths();
    double x = 0;
    for (int i = 0; i < int(w.size()); ++i) {
        if (i == index) return QRectF(x, 0, w[size_t(i)], bounds().height());
        x += w[size_t(i)];
    }
    return QRectF();
}

QSizeF SegmentedControl::sizeThatFits(const QSizeF&) const {
    const QFontMetricsF m(titleFont);
    double total = 0;
    for (const QString& t : titles) total += m.horizontalAdvance(t) + 2 * kTitlePadding;
    return QSizeF(total, 29);
}

void SegmentedControl::draw(QPainter& p, const QRectF&) {
    // The half-point inset keeps the 1-point outline inside the bounds.
    const QRectF b = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(b, kCorner, kCorner);
    p.save();
    // Clipping to the outline rounds the fill of an end segment.
    p.setClipPath(outline);
    if (selected >= 0) p.fillRect(segmentRect(selected), isEnabled() ? tint : tint.lighter(150));
    p.restore();
    p.setPen(QPen(tint, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    setPainterFont(p, titleFont);
    for (int i = 0; i < segmentCount(); ++i) {
        const QRectF r = segmentRect(i);
        if (i > 0) p.drawLine(QPointF(r.left(), b.top()), QPointF(r.left(), b.bottom()));
        p.setPen(i == selected ? QColor(Qt::white) : tint);
        p.drawText(r, Qt::AlignCenter, titles[i]);
        p.setPen(QPen(tint, 1));
    }
}

void SegmentedControl::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    Touch* t = trackedTouch(touches);
    // The point is read before the base class handles the end of the touch, so the hit test does
    // not depend on what that leaves behind.
    const QPointF at = t ? t->locationIn(this) : QPointF();
    Control::touchesEnded(touches, event);
    if (!t || !isEnabled() || !bounds().contains(at)) return;
    for (int i = 0; i < segmentCount(); ++i) {
        if (!segmentRect(i).contains(at) || i == selected) continue;
        setSelectedSegmentIndex(i);
        sendActions(ValueChanged);
    }
}

} // namespace zem::ui
