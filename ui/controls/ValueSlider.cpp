/*
 * Turns touches and values set from code into the frames of three plain views and the text of an
 * optional label. The numbers live in `gesture`; the frame methods compute from it, the bounds,
 * the insets and the mark width, and store nothing. A touch handler passes the position to
 * `gesture`, gets back a set of events, re-places the lit bar if ValueChanged is among them, and
 * only then sends the events, so a listener finds the bar and the label already up to date.
 */
#include "ui/controls/ValueSlider.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <cmath>

namespace zem {

namespace {

constexpr double kBarInset = 1.5;   // points above and below the background bar
// Half a point more than kBarInset, so the background shows as a thin rim: in a control 20 points
// high with zero insets it is 17 points high, the mark and lit bar 16.
constexpr double kLightInset = 2.0; // points above and below the mark and the lit bar
constexpr double kLabelFontSize = 12;

ui::View* plainView() {
    auto* v = new ui::View();
    v->setUserInteractionEnabled(false);
    return v;
}

} // namespace

// Writes the starting value straight into `gesture` and not through setValue(), since placeViews()
// sets all three frames right after. The bars are added back to front: background, mark, lit bar.
ValueSlider::ValueSlider(const QRectF& frame)
    : ui::Control(frame), background(plainView()), tip(plainView()), light(plainView()) {
    gesture.value = 96;
    gesture.fValue = 96;
    addSubview(background);
    addSubview(tip);
    addSubview(light);
    placeViews();
    setIsAccessibilityElement(true);
}

void ValueSlider::setValue(int v) {
    gesture.setValue(v);
    light->setFrame(valueFrame(v));
    updateValueText();
}

// The lit bar also starts at zeroPosition(), but keeps its old frame until the next setValue() or
// setSliderInsets(). The same holds for setResolution().
void ValueSlider::setMinValue(int v) {
    gesture.minValue = v;
    tip->setFrame(tipFrame());
}

void ValueSlider::setResolution(int v) {
    gesture.resolution = v;
    tip->setFrame(tipFrame());
}

void ValueSlider::setSliderInsets(const ui::EdgeInsets& insets) {
    barInsets = insets;
    placeViews();
}

void ValueSlider::placeViews() {
    background->setFrame(backgroundFrame());
    tip->setFrame(tipFrame());
    light->setFrame(valueFrame(gesture.value));
}

ui::Label* ValueSlider::valueLabel() {
    if (!labelView) {
        // labelInsets is read just this once. The "0" is replaced below by updateValueText(),
        // which needs labelView to be set already.
        labelView = new ui::Label(ui::insetRect(bounds(), labelInsets), QStringLiteral("0"));
        labelView->setUserInteractionEnabled(false);
        labelView->setBackgroundColor(Qt::transparent);
        labelView->setFont(ui::font(QStringLiteral("Verdana-Bold"), kLabelFontSize));
        labelView->setTextAlignment(Qt::AlignRight);
        labelView->setTextColor(Qt::white);
        addSubview(labelView);
        updateValueText();
    }
    return labelView;
}

QString ValueSlider::valueText() const {
    return QString::fromStdString(gesture.valueDisplay(gesture.value));
}

void ValueSlider::updateValueText() {
    if (labelView) labelView->setText(valueText());
}

QColor ValueSlider::sliderBackgroundColor() const {
    return background->backgroundColor();
}
void ValueSlider::setSliderBackgroundColor(const QColor& colour) {
    background->setBackgroundColor(colour);
}
QColor ValueSlider::sliderTipColor() const {
    return tip->backgroundColor();
}
void ValueSlider::setSliderTipColor(const QColor& colour) {
    tip->setBackgroundColor(colour);
}
QColor ValueSlider::sliderColor() const {
    return light->backgroundColor();
}
void ValueSlider::setSliderColor(const QColor& colour) {
    light->setBackgroundColor(colour);
}

double ValueSlider::trackWidth() const {
    return bounds().width() - barInsets.left - barInsets.right;
}

// Value 0 lies -minValue steps from the track start, and a range of `resolution` values has
// resolution - 1 steps. With minValue -64, resolution 128 and a track of 254 points, zero lies at
// 64 * 254 / 127 = 128.
double ValueSlider::zeroPosition() const {
    if (gesture.resolution <= 1) return 0; // a one-step range has no span to place zero on
    return std::lround(float(-gesture.minValue) * float(trackWidth()) / float(gesture.resolution - 1));
}

QRectF ValueSlider::backgroundFrame() const {
    const QRectF b = bounds();
    return QRectF(b.x() + barInsets.left, b.y() + barInsets.top + kBarInset, trackWidth(),
                  b.height() - barInsets.top - barInsets.bottom - 2 * kBarInset);
}

QRectF ValueSlider::tipFrame() const {
    const QRectF b = bounds();
    // Half the mark, cut to whole points so that the mark stays on the point grid zeroPosition()
    // rounds to: widths 2 and 3 both give 1.
    const double h = std::trunc(markWidth / 2);
    return QRectF(b.x() + barInsets.left + zeroPosition() - h, b.y() + barInsets.top + kLightInset, markWidth,
                  b.height() - barInsets.top - barInsets.bottom - 2 * kLightInset);
}

// The bar reaches `h` past zero on the far side, so it also covers that half of the mark. With
// resolution 128, a track of 254 and h = 1, v = 32 gives p = 64 and a bar from start - 1, 65 wide;
// v = -32 gives one from start - 64, also 65 wide.
QRectF ValueSlider::valueFrame(int v) const {
    if (v == 0 || gesture.resolution <= 1) return QRectF();
    const QRectF b = bounds();
    const double h = std::trunc(markWidth / 2);
    const double p = std::lround(float(v) * float(trackWidth()) / float(gesture.resolution - 1));
    const double start = b.x() + barInsets.left + zeroPosition();
    const double y = b.y() + barInsets.top + kLightInset;
    const double height = b.height() - barInsets.top - barInsets.bottom - 2 * kLightInset;
    if (v > 0) return QRectF(start - h, y, p + h, height);
    return QRectF(start + p, y, std::abs(p) + h, height);
}

// Returns false, with no view touched and no action sent, when `gesture` refuses the value.
// Otherwise the views follow gesture.value, not `v`, before the action goes out.
bool ValueSlider::applyValue(int v) {
    if (!gesture.applyValue(v)) return false;
    setValue(gesture.value);
    sendActions(ui::ValueChanged);
    return true;
}

void ValueSlider::changeValueByFlick(int v) {
    if (!gesture.changeValueByFlick(v)) return;
    setValue(gesture.value);
    sendActions(ui::ValueChanged);
}

void ValueSlider::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const GestureEvents events =
        gesture.touchBegan(event.timestamp(), touches.front()->locationIn(this), hitRect());
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

void ValueSlider::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const GestureEvents events = gesture.touchMoved(event.timestamp(), touches.front()->locationIn(this));
    // Must come before sendGestureEvents(), or listeners would read the old label text and bar.
    if (events.contains(ui::ValueChanged)) setValue(gesture.value);
    sendGestureEvents(*this, events);
}

void ValueSlider::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const GestureEvents events = gesture.touchEnded(event.timestamp(), touches.front()->locationIn(this));
    if (events.contains(ui::ValueChanged)) setValue(gesture.value);
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

void ValueSlider::touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) {
    const GestureEvents events = gesture.touchCancelled();
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

} // namespace zem
