/*
 * Lays out, draws and operates a row of titled segments. One width rule, the title's natural width
 * plus a shared extra, feeds the fitting size, the segment rectangles, the drawing and the hit
 * test, so a touch lands on the segment the user sees. A selection made in code only redraws,
 * while one made by touch also tells the targets.
 */
#include "ui/info/InfoSegmentedControl.h"

#include "platform/ui/Font.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Touch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace zem {

namespace {
constexpr double kTitlePadding = 24; // points beside a title
constexpr double kMinimumSegment = 44;
} // namespace

InfoSegmentedControl::InfoSegmentedControl(const QStringList& segmentTitles)
    : ui::Control(QRectF()), titles(segmentTitles), titleFont(ui::font(QStringLiteral("Helvetica"), 13)) {
    setFrame(QRectF(QPointF(0, 0), sizeThatFits(QSizeF())));
}

void InfoSegmentedControl::setSelectedSegmentIndex(int index) {
    // An index outside the titles clears the selection: with 3 segments, 3 and -5 both become -1.
    selected = index >= 0 && index < segmentCount() ? index : -1;
    setNeedsDisplay();
}

double InfoSegmentedControl::naturalSegmentWidth(int index) const {
    const double text = QFontMetricsF(titleFont).horizontalAdvance(titles.value(index));
    // Rounded up to whole points, never below 44: a 50.3 point title gives 75, a 10 point one 44.
    return std::max(kMinimumSegment, std::ceil(text + kTitlePadding));
}

void InfoSegmentedControl::setExtraSegmentWidth(double extra) {
    extraWidth = extra;
    // The centre is read before the resize and put back after it, so the control grows evenly to
    // both sides.
    const QPointF c = center();
    setBounds(QRectF(QPointF(0, 0), sizeThatFits(QSizeF())));
    setCenter(c);
    setNeedsDisplay();
}

QSizeF InfoSegmentedControl::sizeThatFits(const QSizeF&) const {
    double w = 0;
    for (int i = 0; i < segmentCount(); ++i) w += naturalSegmentWidth(i) + extraWidth;
    return QSizeF(w, kHeight);
}

QRectF InfoSegmentedControl::segmentRect(int index) const {
    double x = 0;
    for (int i = 0; i < index && i < segmentCount(); ++i) x += naturalSegmentWidth(i) + extraWidth;
    if (index < 0 || index >= segmentCount()) return QRectF();
    return QRectF(x, 0, naturalSegmentWidth(index) + extraWidth, bounds().height());
}

void InfoSegmentedControl::draw(QPainter& painter, const QRectF&) {
    const QColor tint = ui::systemColor(ui::SystemColor::Tint);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath plate;
    plate.addRoundedRect(outline, 4, 4);
    painter.save();
    // The clip makes the selected segment's fill follow the rounded corners. It is lifted before
    // the outline is stroked, as it would cut off the outer half of that line.
    painter.setClipPath(plate);
    ui::setPainterFont(painter, titleFont);
    for (int i = 0; i < segmentCount(); ++i) {
        const QRectF r = segmentRect(i);
        if (i == selected) painter.fillRect(r, tint);
        painter.setPen(i == selected ? ui::systemColor(ui::SystemColor::Background) : tint);
        painter.drawText(r, Qt::AlignCenter, titles[i]);
        if (i > 0) {
            painter.setPen(QPen(tint, 1));
            painter.drawLine(QPointF(r.left(), 0), QPointF(r.left(), bounds().height()));
        }
    }
    painter.restore();
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(plate);
}

void InfoSegmentedControl::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    ui::Control::touchesEnded(touches, event);
    if (touches.empty()) return;
    const QPointF p = touches.front()->locationIn(this);
    for (int i = 0; i < segmentCount(); ++i)
        if (segmentRect(i).contains(p) && i != selected) {
            setSelectedSegmentIndex(i);
            // Sent after the index is stored, so a target reads the new selection.
            sendActions(ui::ValueChanged);
            return;
        }
}

} // namespace zem
