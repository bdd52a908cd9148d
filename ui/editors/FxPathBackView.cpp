/*
 * Paints the signal path as one-unit filled rectangles with small arrowheads, in fixed coordinates
 * shared with the label table. The type selects a branch shape, and both channels switch on that
 * same shape, the upper one around y = 38 and the lower one around y = 192. Setters record a
 * change in a flag, updateUI() turns the flag into a repaint request, and draw() clears it. Within
 * draw() the order matters: wipe, modulation lines, channels, then the gaps for the labels.
 */
#include "ui/editors/FxPathBackView.h"

#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxTables.h"

#include <QPainter>
#include <QPolygonF>

namespace zem {
namespace {

// Where a channel leaves its main line and how it returns: Ordinary branches off at x = 38, Wide
// at 58 and the other three at 90. Feedback adds a line back to the input, and Crossed also takes
// each channel's return from the opposite row.
enum class Branch { None, Ordinary, Wide, Modulated, Feedback, Crossed };

// The specific types are tested first, and the range check then catches the rest, so type 24 is
// Ordinary. Type 0 and types outside the table get None, which leaves just the two main lines.
Branch branchOf(int type) {
    if (type == 10 || type == 14) return Branch::Feedback;
    if (type == 11 || type == 15) return Branch::Crossed;
    if (type == 12 || type == 13 || (type >= 16 && type <= 19) || type == 23) return Branch::Modulated;
    if (type == 20 || (type >= 26 && type <= 33)) return Branch::Wide;
    if (type >= 1 && type < kFxTypeCount) return Branch::Ordinary;
    return Branch::None;
}

void line(QPainter& painter, double x, double y, double width, double height, const QColor& colour) {
    painter.fillRect(QRectF(x, y, width, height), colour);
}

// Fills with the painter's current brush, unlike line(), which is given its colour. Callers must
// therefore set the brush before drawing an arrow.
void triangle(QPainter& painter, std::initializer_list<QPointF> points) {
    painter.drawPolygon(QPolygonF(points));
}

} // namespace

QColor FxPathBackView::litColor() {
    return QColor::fromRgbF(191.0f / 255.0f, 1.0f, 0.0f, 1.0f);
}

FxPathBackView::FxPathBackView(const QRectF& frame)
    : ui::View(frame), leftColour(QColor::fromRgbF(229.0f / 255.0f, 229.0f / 255.0f, 229.0f / 255.0f, 1.0f)),
      rightColour(V9UIFactory::knobColor()), modColour(litColor()) {
    // draw() erases with the Clear mode, which wipes whatever is on the surface it paints to, so
    // the view needs a surface of its own.
    setDrawsInOwnLayer(true);
}

void FxPathBackView::setFxType(int fxType) {
    if (fxType == type) return;
    type = fxType;
    render = true;
}

void FxPathBackView::setModLineColor(const QColor& colour) {
    if (colour == modColour) return;
    modColour = colour;
    render = true;
}

// The flag stays set until draw() runs, so calls made before the repaint simply ask again.
void FxPathBackView::updateUI() {
    if (render) setNeedsDisplay();
}

void FxPathBackView::draw(QPainter& painter, const QRectF& dirty) {
    render = false;
    ++draws;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(dirty, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);

    // Types 14 and 15 get these lines as well, although their channels use the Feedback and
    // Crossed shapes.
    if (type >= 12 && type <= 19) { // the modulation effects
        painter.setBrush(modColour);
        line(painter, 102, 111, 22, 1, modColour);
        line(painter, 102, 119, 22, 1, modColour);
        line(painter, 124, 102, 1, 10, modColour);
        line(painter, 124, 119, 1, 10, modColour);
        drawUpArrow(painter, QPointF(124, 98));
        drawDownArrow(painter, QPointF(124, 132));
    }
    // The upper channel is painted second, so its colour stays on top where the crossed returns
    // intersect at (216, 84).
    drawLowerChannel(painter);
    drawUpperChannel(painter);

    // No line runs under a label: erase each shown label's frame grown by 2.
    if (type >= 0 && type < kFxTypeCount) {
        // Has to follow all line drawing, or later lines would run through the gaps again. The
        // growth by 2 leaves a margin of 2 on each side of the label.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (int slot = 0; slot < kFxSlotCount; ++slot) {
            const EffectPathLabel& row = FxPathLabels(type, slot);
            if (row.shown)
                painter.fillRect(
                    QRectF(row.frame.x - 2, row.frame.y - 2, row.frame.width + 4, row.frame.height + 4),
                    Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.restore();
}

// Lines end at the base of their arrowheads: the main line runs from 26 to 242, and the arrow with
// its tip at 246 has its base at 242.
void FxPathBackView::drawLowerChannel(QPainter& painter) const {
    const QColor& c = rightColour;
    painter.setBrush(c);
    line(painter, 26, 192, 216, 1, c);
    drawRightArrow(painter, QPointF(246, 192));
    // The return of every type without feedback: out of the block and down to the line.
    auto ordinaryReturn = [&] {
        line(painter, 198, 146, 18, 1, c);
        line(painter, 216, 146, 1, 29, c);
        drawDownArrow(painter, QPointF(216, 176));
    };
    switch (branchOf(type)) {
    case Branch::None:
        break;
    case Branch::Ordinary:
        line(painter, 38, 146, 1, 46, c);
        line(painter, 38, 146, 18, 1, c);
        drawRightArrow(painter, QPointF(56, 146));
        ordinaryReturn();
        break;
    case Branch::Wide:
        line(painter, 58, 146, 1, 46, c);
        line(painter, 58, 146, 18, 1, c);
        drawRightArrow(painter, QPointF(76, 146));
        ordinaryReturn();
        break;
    case Branch::Modulated:
        line(painter, 90, 146, 1, 46, c);
        line(painter, 90, 146, 12, 1, c);
        drawRightArrow(painter, QPointF(102, 146));
        ordinaryReturn();
        break;
    case Branch::Feedback:
        line(painter, 90, 146, 1, 46, c);
        line(painter, 90, 146, 12, 1, c);
        drawRightArrow(painter, QPointF(102, 146));
        ordinaryReturn();
        // Starts at the return's upright at x = 216 and runs back to the input side, meeting that
        // upright because y = 166 lies within its span of 146 to 175.
        line(painter, 94, 166, 122, 1, c);
        drawLeftArrow(painter, QPointF(94, 166));
        break;
    case Branch::Crossed:
        line(painter, 90, 146, 1, 46, c);
        line(painter, 90, 146, 12, 1, c);
        // The lower return starts in the upper row, y = 84, and descends at x = 226 instead of
        // 216, because the upper channel's crossed return occupies 216.
        line(painter, 198, 84, 28, 1, c);
        line(painter, 226, 84, 1, 90, c);
        line(painter, 94, 166, 132, 1, c);
        drawRightArrow(painter, QPointF(102, 146));
        drawDownArrow(painter, QPointF(226, 176));
        drawLeftArrow(painter, QPointF(94, 166));
        break;
    }
}

// Mirrors the lower channel: branches go down from the main line at y = 38 and returns climb back
// to it. A changed x position in one method needs the same change in the other to keep the halves
// aligned.
void FxPathBackView::drawUpperChannel(QPainter& painter) const {
    const QColor& c = leftColour;
    painter.setBrush(c);
    line(painter, 26, 38, 216, 1, c);
    drawRightArrow(painter, QPointF(246, 38));
    auto ordinaryReturn = [&] {
        line(painter, 198, 84, 18, 1, c);
        line(painter, 216, 56, 1, 29, c);
        drawUpArrow(painter, QPointF(216, 52));
    };
    switch (branchOf(type)) {
    case Branch::None:
        break;
    case Branch::Ordinary:
        line(painter, 38, 38, 1, 46, c);
        line(painter, 38, 84, 18, 1, c);
        drawRightArrow(painter, QPointF(56, 84));
        ordinaryReturn();
        break;
    case Branch::Wide:
        line(painter, 58, 38, 1, 46, c);
        line(painter, 58, 84, 18, 1, c);
        drawRightArrow(painter, QPointF(76, 84));
        ordinaryReturn();
        break;
    case Branch::Modulated:
        line(painter, 90, 38, 1, 46, c);
        line(painter, 90, 84, 12, 1, c);
        drawRightArrow(painter, QPointF(102, 84));
        ordinaryReturn();
        break;
    case Branch::Feedback:
        line(painter, 90, 38, 1, 46, c);
        line(painter, 90, 84, 12, 1, c);
        drawRightArrow(painter, QPointF(102, 84));
        ordinaryReturn();
        line(painter, 94, 64, 122, 1, c);
        drawLeftArrow(painter, QPointF(94, 64));
        break;
    case Branch::Crossed:
        line(painter, 90, 38, 1, 46, c);
        line(painter, 90, 84, 12, 1, c);
        line(painter, 198, 146, 18, 1, c);
        // The height of 91 covers y = 56 up to 147, so the upright includes the one-unit row at
        // 146 and closes the corner with the line coming from the lower row.
        line(painter, 216, 56, 1, 91, c);
        line(painter, 94, 64, 122, 1, c);
        drawRightArrow(painter, QPointF(102, 84));
        drawUpArrow(painter, QPointF(216, 52));
        drawLeftArrow(painter, QPointF(94, 64));
        break;
    }
}

// The point is the tip, a one-unit edge matching the line's thickness, and the base is 9 units
// wide and centred on the line. At (94, 64) the tip spans y 64 to 65 and the base, at x = 98,
// spans 60 to 69.
void FxPathBackView::drawLeftArrow(QPainter& painter, const QPointF& at) {
    const double x = at.x(), y = at.y();
    triangle(painter, {{x, y}, {x, y + 1}, {x + 4, y + 5}, {x + 4, y - 4}});
}

void FxPathBackView::drawRightArrow(QPainter& painter, const QPointF& at) {
    const double x = at.x(), y = at.y();
    triangle(painter, {{x, y}, {x, y + 1}, {x - 4, y + 5}, {x - 4, y - 4}});
}

// Unlike the other arrows, the tip lies 2 below the given point: (216, 52) puts it at y = 54 and
// the base at 58, overlapping the upright that begins at 56.
void FxPathBackView::drawUpArrow(QPainter& painter, const QPointF& at) {
    const double x = at.x(), y = at.y();
    triangle(painter, {{x, y + 2}, {x + 1, y + 2}, {x + 5, y + 6}, {x - 4, y + 6}});
}

void FxPathBackView::drawDownArrow(QPainter& painter, const QPointF& at) {
    const double x = at.x(), y = at.y();
    triangle(painter, {{x, y}, {x + 1, y}, {x + 5, y - 4}, {x - 4, y - 4}});
}

} // namespace zem
