/*
 * Shows a range as a lit bar over a background bar and lets a touch move one of its ends.
 * Touch-down picks the end and loads its value into the single gesture object; moves and the lift
 * then pass the gesture's results to applyValue, which clamps against the other end and stores
 * through setLowerValue or setUpperValue. Those setters also move the lit bar and refresh the
 * labels, so changes from touches and from code take the same path.
 */
#include "ui/controls/Tevrin.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace zem {

namespace {

constexpr double kBarInset = 1.5;   // points above and below the background bar
constexpr double kLightInset = 2.0; // points above and below the lit range
constexpr double kSplitInset = 2.0; // points the touch-split track is shortened by at each end
constexpr double kMinimumWidth = 2; // points: a narrower range is widened to this
constexpr double kLabelFontSize = 12;

ui::View* plainView() {
    auto* v = new ui::View();
    v->setUserInteractionEnabled(false);
    return v;
}

// Not std::clamp: values set from code may leave hi below lo.
int clampTo(int v, int lo, int hi) {
    // The upper bound is applied last and wins: clampTo(50, 60, 40) gives 40, where std::clamp
    // would be undefined.
    return std::min(std::max(v, lo), hi);
}

} // namespace

Tevrin::Tevrin(const QRectF& frame) : ui::Control(frame), background(plainView()), light(plainView()) {
    // The lit bar is added second so that it lies over the background.
    addSubview(background);
    addSubview(light);
    background->setFrame(backgroundFrame());
    placeLight();
    setIsAccessibilityElement(true);
}

void Tevrin::setLowerValue(int v) {
    lower = v;
    // The gesture holds the edited end only, so setting the other end must leave it alone.
    if (lowerEdit) gesture.value = v;
    placeLight();
    updateValueText();
}

void Tevrin::setUpperValue(int v) {
    upper = v;
    if (!lowerEdit) gesture.value = v;
    placeLight();
    updateValueText();
}

void Tevrin::setMinValue(int v) {
    gesture.minValue = v;
    // The lit bar's place depends on minValue and resolution, so a change of either places it
    // again; the background depends on neither.
    placeLight();
}

void Tevrin::setResolution(int v) {
    gesture.resolution = v;
    placeLight();
}

void Tevrin::setSliderInsets(const ui::EdgeInsets& insets) {
    barInsets = insets;
    background->setFrame(backgroundFrame());
    placeLight();
}

void Tevrin::setFormatter(std::shared_ptr<KnobValueFormatter> formatter) {
    gesture.formatter = std::move(formatter);
    updateValueText();
}

void Tevrin::placeLight() {
    light->setFrame(valueFrame(lower, upper));
}

void Tevrin::prepareLabel() {
    // Both labels are made together, so testing one is enough, here and in updateValueText.
    if (lowerText) return;
    auto make = [this](Qt::Alignment alignment, const QString& text) {
        auto* l = new ui::Label(ui::insetRect(bounds(), labelInsets), text);
        l->setUserInteractionEnabled(false);
        l->setBackgroundColor(Qt::transparent);
        l->setFont(ui::font(QStringLiteral("Verdana-Bold"), kLabelFontSize));
        l->setTextColor(Qt::white);
        l->setTextAlignment(alignment);
        addSubview(l);
        return l;
    };
    lowerText = make(Qt::AlignLeft, QStringLiteral("0"));
    upperText = make(Qt::AlignRight, QStringLiteral("127"));
    // Replaces the starting texts at once with those of the current ends.
    updateValueText();
}

ui::Label* Tevrin::lowerValueLabel() {
    prepareLabel();
    return lowerText;
}

ui::Label* Tevrin::upperValueLabel() {
    prepareLabel();
    return upperText;
}

QString Tevrin::textOf(int v) const {
    if (gesture.formatter) return QString::fromStdString(gesture.formatter->getValueDisplay(v));
    return QString::number(v);
}

void Tevrin::updateValueText() {
    if (!lowerText) return;
    lowerText->setText(textOf(lower));
    upperText->setText(textOf(upper));
}

QColor Tevrin::sliderBackgroundColor() const {
    return background->backgroundColor();
}
void Tevrin::setSliderBackgroundColor(const QColor& colour) {
    background->setBackgroundColor(colour);
}
QColor Tevrin::sliderColor() const {
    return light->backgroundColor();
}
void Tevrin::setSliderColor(const QColor& colour) {
    light->setBackgroundColor(colour);
}

QRectF Tevrin::backgroundFrame() const {
    const QRectF b = bounds();
    return QRectF(b.x() + barInsets.left, b.y() + barInsets.top + kBarInset,
                  b.width() - barInsets.left - barInsets.right,
                  b.height() - barInsets.top - barInsets.bottom - 2 * kBarInset);
}

QRectF Tevrin::valueFrame(int a, int b) const {
    const QRectF bb = bounds();
    const double w = bb.width() - barInsets.left - barInsets.right;
    // At least one cell, so a resolution of zero cannot divide by zero.
    const double cell = w / std::max(gesture.resolution, 1);
    const double start = cell * (a - gesture.minValue);
    double x = bb.x() + barInsets.left + start;
    // The + 1 takes in the whole cell of b. With 256 points, no insets, 128 cells and minValue 0,
    // a cell is 2 points; 32..96 starts at 64 and is 2 * 97 - 64 = 130 wide, which is 65 cells.
    double width = cell * (b - gesture.minValue + 1) - start;
    if (width < kMinimumWidth) {
        // Shifts x by half the missing width, so the centre stays put: a width of 1 moves x back
        // by 0.5. A reversed range has a zero or negative width here and becomes a thin mark too.
        x += (width - kMinimumWidth) / 2;
        width = kMinimumWidth;
    }
    return QRectF(x, bb.y() + barInsets.top + kLightInset, width,
                  bb.height() - barInsets.top - barInsets.bottom - 2 * kLightInset);
}

double Tevrin::valuePoint(int v) const {
    const QRectF b = bounds();
    // With 256 points, no insets and 128 cells, v = 64 gives 2 + 64.5 * 252 / 128, about 129.
    return b.x() + kSplitInset + barInsets.left +
           (v + 0.5) * (b.width() - 2 * kSplitInset - barInsets.left - barInsets.right) /
               std::max(gesture.resolution, 1);
}

bool Tevrin::applyValue(int v) {
    // The other end is the limit, so the ends cannot cross: with 32..96, moving the lower end to
    // 100 stores 96.
    v = lowerEdit ? clampTo(v, gesture.minValue, upper) : clampTo(v, lower, gesture.maxValue());
    // Compared after the clamp, so pulling further past a limit sends no more events.
    if (v == editedValue()) return false;
    if (lowerEdit)
        setLowerValue(v);
    else
        setUpperValue(v);
    sendActions(ui::ValueChanged);
    return true;
}

bool Tevrin::changeValueByFlick(int v) {
    return applyValue(v);
}

int Tevrin::deltaFlickAction(double time, const QPointF& point) const {
    return gesture.deltaFlickAction(time, point, editedValue());
}

void Tevrin::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const QPointF p = touches.front()->locationIn(this);
    // Every touch-down chooses again; one exactly on the split edits the upper end.
    lowerEdit = p.x() < valuePoint((lower + upper) >> 1);
    // Must follow the choice of end, which editedValue depends on, and come before touchBegan, so
    // that the drag starts from that end's value.
    gesture.value = editedValue();
    gesture.fValue = float(editedValue());
    const GestureEvents events = gesture.touchBegan(event.timestamp(), p, hitRect());
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

void Tevrin::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const double time = event.timestamp();
    const QPointF p = touches.front()->locationIn(this);
    if (gesture.beginMove(time, p) != MoveKind::Step) return;
    // An empty step means there is nothing to apply. applyValue sends ValueChanged itself, so no
    // events are collected here.
    if (const std::optional<int> target = gesture.linearStep(time, p)) applyValue(*target);
}

void Tevrin::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty() || !gesture.trackingKnob) return;
    // The flick can send ValueChanged, and a listener may destroy the slider; nothing below may
    // touch it then.
    QPointer<Tevrin> alive(this);
    changeValueByFlick(deltaFlickAction(event.timestamp(), touches.front()->locationIn(this)));
    if (!alive) return;
    // Cleared after the flick step, so listeners see tracking on during ValueChanged and off
    // during TouchUpInside, which is sent wherever the finger lifts.
    gesture.trackingKnob = false;
    setNeedsDisplay();
    sendActions(ui::TouchUpInside);
}

void Tevrin::touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) {
    const GestureEvents events = gesture.touchCancelled();
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

} // namespace zem
