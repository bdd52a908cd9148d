// A view that shows text: one font, a text colour (highlighted colour while
// highlighted), horizontal alignment, a number of lines (0 = any) wrapped at words,
// clipped or truncated at the tail, extra spacing between letters (`kerning`), the
// block centred vertically, dimmed when disabled, and optionally shrunk to fit its
// width. The text layout is cached until something it depends on changes. Main thread.
#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QString>
#include <vector>

namespace zem::ui {

enum class LineBreak { WordWrap, Clip, TruncateTail };

class Label : public View {
    Q_OBJECT
public:
    explicit Label(const QRectF& frame = QRectF(), const QString& text = QString());

    QString text() const { return labelText; }
    void setText(const QString& text);
    QFont font() const { return labelFont; }
    void setFont(const QFont& font);
    QColor textColor() const { return colour; }
    void setTextColor(const QColor& colour);
    QColor highlightedTextColor() const { return highlightedColour; }
    void setHighlightedTextColor(const QColor& colour);
    bool isHighlighted() const { return highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled; }
    void setEnabled(bool enabled);
    Qt::Alignment textAlignment() const { return alignment; } // Qt::AlignLeft, AlignHCenter, AlignRight
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return lines; }
    void setNumberOfLines(int lines);
    LineBreak lineBreakMode() const { return lineBreak; }
    void setLineBreakMode(LineBreak mode);
    double kerning() const { return letterSpacing; } // points added after each letter
    void setKerning(double points);
    bool adjustsFontSizeToFitWidth() const { return shrinks; }
    void setAdjustsFontSizeToFitWidth(bool shrink);
    double minimumScaleFactor() const { return minimumScale; }
    void setMinimumScaleFactor(double factor);

    void draw(QPainter& painter, const QRectF& dirty) override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override;

    // The font size used after shrinking to fit (points).
    double shownFontSize() const;

private:
    struct Layout {
        QString key;
        QFont font;
        std::vector<QString> lines;
        std::vector<double> widths;
        double lineHeight = 0;
        double ascent = 0;
    };
    const Layout& layoutFor(const QPaintDevice* device) const;
    Layout makeLayout(const QPaintDevice* device, double width) const;
    void changed();

    QString labelText;
    QFont labelFont;
    QColor colour = Qt::black;
    QColor highlightedColour;
    bool highlighted = false;
    bool enabled = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    int lines = 1;
    LineBreak lineBreak = LineBreak::TruncateTail;
    double letterSpacing = 0;
    bool shrinks = false;
    double minimumScale = 0;
    mutable Layout cache;
};

} // namespace zem::ui
