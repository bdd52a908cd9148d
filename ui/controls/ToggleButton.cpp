/*
 * Flips a two-state button at touch-down and keeps its picture and caption showing the state. Both
 * touches and code change the state through setIsOn, which sends nothing; the touch handlers send
 * the events. One touch is followed by its id from touch-down to lift or cancel, and others are
 * ignored meanwhile.
 */
#include "ui/controls/ToggleButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <QPointer>

namespace zem {

namespace {

constexpr double kCaptionSize = 12; // points

// The right and bottom edges are outside: a button 40 points wide takes x from 0 up to but not
// including 40. QRectF::contains would count those edges as inside.
bool inside(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

ToggleButton::ToggleButton(const QRectF& frame) : ui::Control(frame) {
    setBackgroundColor(Qt::transparent);
    picture = new ui::ImageView(ui::insetRect(bounds(), imageInsets));
    picture->setBackgroundColor(Qt::transparent);
    // Keeps the insets when the button is re-framed.
    picture->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(picture);
}

ToggleButton::~ToggleButton() = default;

void ToggleButton::setIsOn(bool on) {
    if (on == isButtonOn) return;
    isButtonOn = on;
    picture->setHighlighted(on);
    if (caption) caption->setHighlighted(on);
}

ui::Label* ToggleButton::label() {
    if (!caption) prepareLabel();
    return caption;
}

void ToggleButton::prepareLabel() {
    caption = new ui::Label(ui::insetRect(bounds(), textInsets));
    caption->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    caption->setBackgroundColor(Qt::transparent);
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setFont(ui::font(QStringLiteral("Verdana-Bold"), kCaptionSize));
    caption->setTextColor(Qt::white);
    caption->setHighlightedTextColor(QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f));
    // setIsOn skips a caption that does not exist yet, so a new one has to pick up the current
    // state here.
    caption->setHighlighted(isButtonOn);
    caption->setEnabled(isEnabled());
    addSubview(caption);
}

ui::Image ToggleButton::onImage() const {
    return picture->highlightedImage();
}

void ToggleButton::setOnImage(const ui::Image& image) {
    picture->setHighlightedImage(image);
}

ui::Image ToggleButton::offImage() const {
    return picture->image();
}

void ToggleButton::setOffImage(const ui::Image& image) {
    picture->setImage(image);
}

void ToggleButton::setImageEdgeInsets(const ui::EdgeInsets& insets) {
    imageInsets = insets;
    picture->setFrame(ui::insetRect(bounds(), imageInsets));
}

void ToggleButton::setTextEdgeInsets(const ui::EdgeInsets& insets) {
    textInsets = insets;
    // label() makes the caption if there is none, so setting the insets is enough to create it.
    label()->setFrame(ui::insetRect(bounds(), textInsets));
}

void ToggleButton::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent&) {
    if (!isEnabled() || trackedId >= 0 || touches.empty()) return;
    ui::Touch* t = touches.front();
    // Taken before the bounds test: a touch that starts outside flips nothing, yet it is tracked
    // and its lift still sends an event.
    trackedId = t->id();
    if (!inside(bounds(), t->locationIn(this))) return;
    // Flipped before the events, so listeners read the new state.
    setIsOn(!isButtonOn);
    // A TouchDown listener may destroy the button, so ValueChanged is sent only if it still
    // exists.
    QPointer<ToggleButton> alive(this);
    sendActions(ui::TouchDown);
    if (alive) sendActions(ui::ValueChanged);
}

// Sliding changes nothing; only the place of the lift matters.
void ToggleButton::touchesMoved(const ui::TouchSet&, const ui::TouchEvent&) {}

void ToggleButton::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent&) {
    ui::Touch* t = trackedTouch(touches);
    if (!t) return;
    // Released before sending, so the button is ready for a new touch and no member is written
    // after the listeners have run.
    trackedId = -1;
    sendActions(inside(bounds(), t->locationIn(this)) ? ui::TouchUpInside : ui::TouchUpOutside);
}

void ToggleButton::touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent&) {
    if (!trackedTouch(touches)) return;
    trackedId = -1;
    sendActions(ui::TouchUpOutside);
}

} // namespace zem
