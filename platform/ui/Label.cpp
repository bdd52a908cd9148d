/*
 * Breaks text into lines, measures them and paints them centred vertically in the view. makeLayout
 * does the shrinking, wrapping and truncation; draw and shownFontSize reach it through a cache of
 * one layout, while sizeThatFits calls it directly. Setters that affect line breaking or
 * measurement must go through changed, whereas those for colour, state or alignment need only a
 * redraw.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Font.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace zem::ui {

Label::Label(const QRectF& frame, const QString& text) : View(frame), labelText(text) {
    labelFont = zem::ui::font(QString(), 17);
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(unsigned(AccessibilityTrait::StaticText));
}

// The cache key covers width, device resolution and font, but not the text, line limit, break
// mode, kerning or shrinking. Clearing it forces a new layout, since a built key is never empty.
void Label::changed() {
    cache.key.clear();
    setNeedsDisplay();
}

void Label::setText(const QString& text) {
    if (text == labelText) return;
    labelText = text;
    changed();
}

void Label::setFont(const QFont& f) {
    if (f == labelFont) return;
    labelFont = f;
    changed();
}

void Label::setTextColor(const QColor& c) {
    if (c == colour) return;
    colour = c;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const QColor& c) {
    highlightedColour = c;
    if (highlighted) setNeedsDisplay();
}

void Label::setHighlighted(bool on) {
    if (on == highlighted) return;
    highlighted = on;
    setNeedsDisplay();
}

void Label::setEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    setNeedsDisplay();
}

void Label::setTextAlignment(Qt::Alignment a) {
    if (a == alignment) return;
    alignment = a;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    if (n == lines) return;
    // Negative counts become 0, which means no limit.
    lines = std::max(0, n);
    changed();
}

void Label::setLineBreakMode(LineBreak mode) {
    if (mode == lineBreak) return;
    lineBreak = mode;
    changed();
}

void Label::setKerning(double points) {
    if (points == letterSpacing) return;
    letterSpacing = points;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    if (on == shrinks) return;
    shrinks = on;
    changed();
}

void Label::setMinimumScaleFactor(double factor) {
    minimumScale = std::clamp(factor, 0.0, 1.0);
    changed();
}

Label::Layout Label::makeLayout(const QPaintDevice* device, double width) const {
    Layout layout;
    QFont f = fontForDevice(labelFont, device);
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    const bool singleLine = lines == 1;
    if (shrinks && singleLine && width > 0) {
        // Shrink in small steps until the text fits, down to the minimum scale.
        const double full = f.pointSizeF();
        // A minimum scale of 0 means unset here and stops the shrinking at a tenth of the full
        // size.
        const double floor = full * (minimumScale > 0 ? minimumScale : 0.1);
        // Each step takes off 2% of the full size: from 20 points the sizes are 20, 19.6, 19.2 and
        // so on. The last statement of the loop lowers the font before the next test, so when
        // nothing fits the font ends at the floor.
        for (double size = full; size > floor; size -= full * 0.02) {
            f.setPointSizeF(size);
            if (QFontMetricsF(f, device).horizontalAdvance(labelText) <= width) break;
            f.setPointSizeF(std::max(floor, size - full * 0.02));
        }
    }
    layout.font = f;
    const QFontMetricsF metrics(f, device);
    layout.lineHeight = metrics.height();
    layout.ascent = metrics.ascent();

    // Paragraphs, wrapped at words when more than one line is allowed.
    const QStringList paragraphs = labelText.split(QLatin1Char('\n'));
    std::vector<QString> all;
    for (const QString& paragraph : paragraphs) {
        // A width of zero or less means unlimited, so paragraphs stay whole.
        if (singleLine || width <= 0) {
            all.push_back(paragraph);
            continue;
        }
        QTextLayout text(paragraph, f, const_cast<QPaintDevice*>(device));
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        text.setTextOption(option);
        text.beginLayout();
        while (true) {
            QTextLine line = text.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // Trimming drops the space at which the line was wrapped, which would otherwise count
            // in its width and shift aligned text.
            all.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        text.endLayout();
        if (paragraph.isEmpty()) all.push_back(QString());
    }
    // A single-line label shows line breaks as spaces instead of losing the later paragraphs.
    if (singleLine && all.size() > 1) {
        QStringList joined;
        for (const QString& s : all) joined << s;
        all = {joined.join(QLatin1Char(' '))};
    }
    size_t keep = all.size();
    if (lines > 0) keep = std::min(keep, size_t(lines));
    QString rest; // the text that does not fit in the lines allowed
    for (size_t i = keep; i < all.size(); ++i) rest += QLatin1Char(' ') + all[i];
    all.resize(keep);
    // Without a positive width nothing is truncated; lines over the limit are simply dropped. The
    // other break modes drop them too.
    if (lineBreak == LineBreak::TruncateTail && !all.empty() && width > 0) {
        QString& last = all.back();
        if (!rest.isEmpty()) {
            // Joining the hidden text to the last line lets the ellipsis fall as far right as the
            // width allows, not at the earlier word wrap.
            last = metrics.elidedText(last + rest, Qt::ElideRight, width);
            // elidedText returns text that fits unchanged, so the mark is added by hand: "a", "b"
            // and "c" on separate lines, limited to two, end in "b c" plus an ellipsis.
            if (!last.endsWith(QChar(0x2026))) last += QChar(0x2026);
        } else if (metrics.horizontalAdvance(last) > width) {
            last = metrics.elidedText(last, Qt::ElideRight, width);
        }
    }
    // Measured after truncation, so alignment follows the text really shown.
    for (const QString& s : all) layout.widths.push_back(metrics.horizontalAdvance(s));
    layout.lines = std::move(all);
    return layout;
}

// The reference points into the single cache, so a later call with another device or width
// overwrites what it refers to.
const Label::Layout& Label::layoutFor(const QPaintDevice* device) const {
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(bounds().width())
                            .arg(device ? device->logicalDpiY() : 0)
                            .arg(labelFont.toString());
    if (cache.key != key) {
        cache = makeLayout(device, bounds().width());
        // Set after the assignment, which replaces the whole cache, its key included.
        cache.key = key;
    }
    return cache;
}

double Label::shownFontSize() const {
    const Layout& layout = layoutFor(nullptr);
    return fontDesignSize(layout.font);
}

void Label::draw(QPainter& painter, const QRectF&) {
    if (labelText.isEmpty()) return;
    const Layout& layout = layoutFor(painter.device());
    QColor c = highlighted && highlightedColour.isValid() ? highlightedColour : colour;
    if (!enabled) c.setAlphaF(c.alphaF() * 0.45f);
    painter.setPen(c);
    painter.setFont(layout.font);
    const QRectF b = bounds();
    const double blockHeight = layout.lineHeight * double(layout.lines.size());
    // drawText places text by its baseline, hence the ascent. In a height of 40, two lines of 15
    // with an ascent of 12 start at 5 and have baselines at 17 and 32. A block taller than the
    // view begins above its top.
    double y = b.top() + (b.height() - blockHeight) / 2 + layout.ascent;
    // Intersecting keeps any clip the painter already has.
    if (lineBreak == LineBreak::Clip) painter.setClipRect(b, Qt::IntersectClip);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        double x = b.left();
        if (alignment & Qt::AlignHCenter)
            x += (b.width() - layout.widths[i]) / 2;
        else if (alignment & Qt::AlignRight)
            x += b.width() - layout.widths[i];
        painter.drawText(QPointF(x, y), layout.lines[i]);
        y += layout.lineHeight;
    }
}

QString Label::accessibilityLabel() const {
    const QString own = View::accessibilityLabel();
    return own.isEmpty() ? labelText : own;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const {
    // Width 0 makes a single line report its natural length, without shrinking or an ellipsis.
    const double width = lines == 1 ? 0 : size.width();
    const Layout layout = makeLayout(nullptr, width);
    double w = 0;
    for (double lw : layout.widths) w = std::max(w, lw);
    // Rounded up so that the text fits the returned size: a width of 41.2 gives 42.
    return QSizeF(std::ceil(w),
                  std::ceil(layout.lineHeight * double(std::max<size_t>(1, layout.lines.size()))));
}

} // namespace zem::ui
