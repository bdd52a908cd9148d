/*
 * Shows an image and a title side by side through two subviews, over a background it paints
 * itself. Titles, colours, images and backgrounds are kept in maps keyed by state bits, and lookup
 * picks the entry for a state. Their setters and stateChanged end in refresh, which puts the
 * values picked for the current state into the subviews and requests layout and repaint.
 * layoutSubviews then places the pair, and draw looks up the background afresh.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

namespace zem::ui {

Button::Button(const QRectF& frame, ButtonType t) : Control(frame), type(t) {
    picture = new ImageView();
    picture->setContentMode(ContentMode::ScaleToFill);
    addSubview(picture);
    title = new Label();
    title->setTextAlignment(Qt::AlignHCenter);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.5);
    // The button is the accessible element and gives the title as its label, so the text should
    // not appear a second time.
    title->setIsAccessibilityElement(false);
    title->setFont(font(QString(), type == ButtonType::System ? 15 : 18));
    title->setTextColor(type == ButtonType::System ? tint : QColor(Qt::white));
    addSubview(title);
    setAccessibilityTraits(unsigned(AccessibilityTrait::Button));
    setIsAccessibilityElement(true);
    // Comes last because it writes to both subviews.
    refresh();
}

unsigned Button::state() const {
    unsigned s = StateNormal;
    if (isHighlighted()) s |= StateHighlighted;
    if (!isEnabled()) s |= StateDisabled;
    if (isSelected()) s |= StateSelected;
    return s;
}

// An exact match of all bits comes first, then single bits, then normal, then a default T. With
// entries for normal and highlighted only, a button both selected and highlighted finds neither an
// exact nor a selected entry and gets the highlighted one.
template <class T> T Button::lookup(const std::map<unsigned, T>& table, unsigned s) const {
    if (auto it = table.find(s); it != table.end()) return it->second;
    // Disabled wins over the others; selected and highlighted fall back to each other's
    // single states before normal.
    for (unsigned fallback : {s & StateDisabled, s & StateSelected, s & StateHighlighted}) {
        if (fallback == 0) continue;
        if (auto it = table.find(fallback); it != table.end()) return it->second;
    }
    if (auto it = table.find(StateNormal); it != table.end()) return it->second;
    return T();
}

// The state is a whole key and not a mask: an entry for selected and highlighted together serves
// only that combination.
void Button::setTitle(const QString& text, unsigned s) {
    titles[s] = text;
    refresh();
}

QString Button::titleForState(unsigned s) const {
    return lookup(titles, s);
}

void Button::setTitleColor(const QColor& colour, unsigned s) {
    titleColours[s] = colour;
    refresh();
}

QColor Button::titleColorForState(unsigned s) const {
    QColor c = lookup(titleColours, s);
    // A default QColor is invalid, which here means that no colour was found for s or its
    // fallbacks.
    if (!c.isValid()) c = type == ButtonType::System ? tint : QColor(Qt::white);
    return c;
}

// A null image stored for a state is still an entry, so it hides the normal image in that state.
void Button::setImage(const Image& image, unsigned s) {
    images[s] = image;
    refresh();
}

Image Button::imageForState(unsigned s) const {
    return lookup(images, s);
}

void Button::setBackgroundImage(const Image& image, unsigned s) {
    backgrounds[s] = image;
    refresh();
}

Image Button::backgroundImageForState(unsigned s) const {
    return lookup(backgrounds, s);
}

// Insets affect only the placement of the subviews, so layout is enough and their contents need no
// refresh.
void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets = insets;
    setNeedsLayout();
}

void Button::setTintColor(const QColor& colour) {
    tint = colour;
    refresh();
}

void Button::stateChanged() {
    refresh();
}

void Button::refresh() {
    const unsigned s = state();
    title->setText(titleForState(s));
    QColor colour = titleColorForState(s);
    // Multiplied into the colour's own alpha: an opaque title gets 0.2 when highlighted, 0.35 when
    // disabled and 0.07 when both.
    if (type == ButtonType::System && (s & StateHighlighted)) colour.setAlphaF(colour.alphaF() * 0.2f);
    if (type == ButtonType::System && (s & StateDisabled)) colour.setAlphaF(colour.alphaF() * 0.35f);
    title->setTextColor(colour);
    picture->setImage(imageForState(s));
    picture->setTintColor(tint);
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::layoutSubviews() {
    const QRectF content = insetRect(bounds(), contentInsets);
    const Image image = picture->image();
    const QSizeF imageSize = image.isNull() ? QSizeF() : image.size();
    const bool hasTitle = !title->text().isEmpty();
    const double available = std::max(0.0, content.width() - imageSize.width());
    double titleWidth = 0;
    // With content 100 wide, an image of 20 and a title of 50, total is 70: the image starts at 15
    // and the title at 35. A title of 90 is held to the remaining 80, and the label may then
    // shrink its font.
    if (hasTitle) titleWidth = std::min(available, title->sizeThatFits(content.size()).width());
    const double total = imageSize.width() + titleWidth;
    double x = content.left() + (content.width() - total) / 2;
    QRectF imageRect(QPointF(x, content.center().y() - imageSize.height() / 2), imageSize);
    // The image's insets are applied after both positions are worked out, so they do not shift the
    // title; the title's insets work the same way.
    picture->setFrame(insetRect(imageRect, imageInsets));
    picture->setHidden(image.isNull());
    QRectF titleRect(x + imageSize.width(), content.top(), titleWidth, content.height());
    // Without an image the title gets the whole content, and its centred alignment does the rest.
    if (image.isNull()) titleRect = QRectF(content.left(), content.top(), content.width(), content.height());
    title->setFrame(insetRect(titleRect, titleInsets));
    title->setHidden(!hasTitle);
}

void Button::draw(QPainter& painter, const QRectF&) {
    const QRectF b = bounds();
    if (type == ButtonType::System && backgroundImageForState(state()).isNull()) {
        QPainterPath plate;
        plate.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        QColor fill = tint;
        // Replaces the tint's own alpha instead of scaling it, unlike the title colour in refresh.
        fill.setAlphaF(isHighlighted() ? 0.25f : 0.12f);
        painter.fillPath(plate, fill);
    }
    backgroundImageForState(state()).drawIn(painter, b, tint);
}

QString Button::accessibilityLabel() const {
    const QString own = View::accessibilityLabel();
    return own.isEmpty() ? currentTitle() : own;
}

// Widths add up and the larger height counts: a 50 x 20 title, a 24 x 24 image and content insets
// of 4 on each side give 82 x 32. The image and title insets are left out.
QSizeF Button::sizeThatFits(const QSizeF& size) const {
    const QSizeF t = title->text().isEmpty() ? QSizeF() : title->sizeThatFits(size);
    const Image image = picture->image();
    const QSizeF i = image.isNull() ? QSizeF() : image.size();
    return QSizeF(t.width() + i.width() + contentInsets.left + contentInsets.right,
                  std::max(t.height(), i.height()) + contentInsets.top + contentInsets.bottom);
}

} // namespace zem::ui
