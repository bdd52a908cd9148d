/*
 * Puts an integer value on a rounded plate and lets a finger or a typed number change it. Touches
 * go to the shared gesture object, which holds the value and answers with the events to send; the
 * handlers here bring the text up to date before sending them. A long press takes another path:
 * showDetailEdit opens an alert, its Set action calls setTextFieldToValue, and the nearest value
 * goes through applyValue. The label is made on request, so text updates do nothing until
 * valueLabel has been called.
 */
#include "ui/controls/SlideValueButton.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewHost.h"

#include <QTimer>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace zem {

namespace {

constexpr double kLabelFontSize = 12;

// The "C" locale, so that a parse reads a point whatever the desktop's locale.
locale_t cLocale() {
    // Made once and kept for the life of the process, because setTextFieldToValue parses one text
    // for each value in the range.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// A plain comparison accepts any char, including the negative ones that UTF-8 bytes become where
// char is signed; std::isdigit is undefined for those.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

SlideValueButton::SlideValueButton(const QRectF& frame) : ui::Control(frame), plate(new ui::View()) {
    gesture.value = 64;
    gesture.fValue = 64;
    plate->setUserInteractionEnabled(false);
    plate->setFrame(ui::insetRect(bounds(), plateInsets));
    plate->setCornerRadius(kPlateCornerRadius);
    addSubview(plate);
    longTap = new ui::LongPressRecognizer(this, [this](ui::GestureRecognizer& r) { longPress(r); });
}

void SlideValueButton::setValue(int v) {
    if (gesture.trackingKnob) return; // the finger wins over the engine's refresh
    setValueInternal(v);
}

void SlideValueButton::setValueInternal(int v) {
    // The clamp comes first, so that fValue is derived from the value stored and not from the one
    // asked for.
    gesture.value = gesture.clampValue(v);
    gesture.fValue = float(gesture.value);
    if (render) updateText();
    setNeedsDisplay();
}

// The current value and its text stay as they are; only the bound changes.
void SlideValueButton::setMinValue(int v) {
    gesture.minValue = v;
    setNeedsDisplay();
}

QColor SlideValueButton::buttonBackgroundColor() const {
    return plate->backgroundColor();
}

void SlideValueButton::setButtonBackgroundColor(const QColor& colour) {
    plate->setBackgroundColor(colour);
}

ui::Label* SlideValueButton::valueLabel() {
    if (!labelView) {
        labelView = new ui::Label(ui::insetRect(bounds(), labelInsets));
        labelView->setUserInteractionEnabled(false);
        labelView->setBackgroundColor(Qt::transparent);
        labelView->setFont(ui::font(QStringLiteral("Futura"), kLabelFontSize));
        labelView->setTextAlignment(Qt::AlignHCenter);
        labelView->setTextColor(Qt::white);
        addSubview(labelView);
    }
    return labelView;
}

QString SlideValueButton::value2String(int v) const {
    return QString::fromStdString(gesture.valueDisplay(v));
}

void SlideValueButton::updateText() {
    if (labelView) labelView->setText(value2String(gesture.value));
}

// --- Numeric entry ---

void SlideValueButton::longPress(ui::GestureRecognizer& recognizer) {
    // Acting on Began alone keeps the later states of the same press from opening a second alert.
    if (recognizer.state() != ui::GestureRecognizer::State::Began || !detailEdit) return;
    showDetailEdit();
}

ui::ViewController* SlideValueButton::retrieveRootViewController() {
    for (ui::ViewHost* host : ui::ViewHost::hosts())
        if (ui::ViewController* root = host->rootViewController()) return root;
    return nullptr;
}

ui::ViewController* SlideValueButton::controllerForPresentingAlert() {
    // The first host with a root controller decides. If its alert is open the answer is null, and
    // later hosts are not tried.
    for (ui::ViewHost* host : ui::ViewHost::hosts())
        if (host->rootViewController()) return host->openAlert() ? nullptr : host->topPresentedController();
    return nullptr;
}

// The presenter only tells whether an alert may open now. The alert itself is attached to the
// host, found by the same rule of the first one with a root controller.
void SlideValueButton::showDetailEdit() {
    ui::ViewController* presenter = controllerForPresentingAlert();
    if (!presenter) return;
    ui::ViewHost* host = nullptr;
    for (ui::ViewHost* h : ui::ViewHost::hosts())
        if (h->rootViewController()) {
            host = h;
            break;
        }
    if (!host) return;
    auto* alert = new ui::Alert(host, QString(), name);
    // The Set action can run after the button is gone; the guarded pointer is null by then and the
    // action does nothing.
    QPointer<SlideValueButton> self(this);
    alert->addAction(QStringLiteral("Cancel"), ui::AlertActionStyle::Cancel);
    alert->addAction(QStringLiteral("Set"), ui::AlertActionStyle::Destructive, [self] {
        if (self) self->setTextFieldToValue();
    });
    alert->addTextField([this](QLineEdit* e) {
        // Kept so that setTextFieldToValue can read the text when Set is chosen. As a QPointer it
        // turns null when the field is destroyed.
        field = e;
        e->setInputMethodHints(Qt::ImhPreferNumbers);
        e->setText(value2String(gesture.value));
    });
    alert->open();
    textFieldDidBeginEditing(field);
}

// The field is also the timer's context object, so the pending call is dropped if the field is
// destroyed before the event loop reaches it.
void SlideValueButton::textFieldDidBeginEditing(QLineEdit* textField) {
    if (!textField) return;
    // After the field has taken the focus, so that typing replaces the prefilled text.
    QTimer::singleShot(0, textField, [textField] { textField->selectAll(); });
}

std::optional<float> SlideValueButton::leadingFloat(const QString& text) {
    // This array must outlive s. Its data ends in a null byte, which none of the scans below
    // accepts, so they stop there at the latest.
    const QByteArray bytes = text.toUtf8();
    const char* s = bytes.constData();
    size_t i = 0;
    while (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')) ++i;
    const size_t start = i;
    if (s[i] == '+' || s[i] == '-') ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." alone is
    // not.
    size_t digits = 0;
    while (isDigit(s[i])) ++i, ++digits;
    if (s[i] == '.') {
        ++i;
        while (isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0f; // "abc", "inf", "nan", "."
    // The exponent is taken only when a digit follows it: "2e3" reads as 2000, but "2e" and "2e+"
    // read as 2.
    if (s[i] == 'e' || s[i] == 'E') {
        size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') ++j;
        if (isDigit(s[j])) {
            while (isDigit(s[j])) ++j;
            i = j;
        }
    }
    // Only the scanned part is parsed, which keeps out forms strtof would accept by itself: "0x10"
    // stops at the x and reads as 0.
    const std::string number(s + start, i - start);
    // strtof_l leaves errno alone on success, so an old ERANGE must be cleared first. ERANGE can
    // also mean underflow, hence the test for infinity: "1e60" gives nothing, while "1e-60" is
    // kept as a number at or near zero.
    errno = 0;
    const float value = strtof_l(number.c_str(), nullptr, cLocale());
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

void SlideValueButton::setTextFieldToValue() {
    if (!field || field->text().isEmpty()) return;
    const std::optional<float> entry = leadingFloat(field->text());
    if (!entry) return; // beyond single precision: no candidate would be nearer than the start
    const float a = *entry;
    float best = FLT_MAX;
    std::optional<int> winner;
    // Compares display texts, not raw values, so the user types in the units shown. With plain
    // numbers, 63.6 is 0.6 from 63 and 0.4 from 64, so 64 wins; 63.5 is equally far from both, and
    // the strict comparison keeps 63.
    for (int i = gesture.minValue; i <= gesture.maxValue(); ++i) {
        // A text that overflows becomes infinity, whose distance is never below best, so that
        // value cannot win.
        const float candidate = leadingFloat(value2String(i)).value_or(INFINITY);
        const float d = std::abs(candidate - a);
        if (d < best) {
            best = d;
            winner = i;
        }
        // Leaves before ++i would overflow when the range ends at INT_MAX.
        if (i == INT_MAX) break;
    }
    // There is no winner when the range is empty.
    if (winner && *winner != gesture.value) applyValue(*winner);
}

// --- Touch steps ---

bool SlideValueButton::applyValue(int v) {
    if (!gesture.applyValue(v)) return false;
    // Outside a drag fValue follows the clamped value; during one it is left to the gesture.
    if (!gesture.trackingKnob) gesture.fValue = float(gesture.value);
    updateText();
    setNeedsDisplay();
    sendActions(ui::ValueChanged);
    return true;
}

void SlideValueButton::changeValueByFlick(int v) {
    if (!gesture.changeValueByFlick(v)) return;
    updateText();
    setNeedsDisplay();
    sendActions(ui::ValueChanged);
}

void SlideValueButton::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const GestureEvents events =
        gesture.touchBegan(event.timestamp(), touches.front()->locationIn(this), hitRect());
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

void SlideValueButton::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const GestureEvents events = gesture.touchMoved(event.timestamp(), touches.front()->locationIn(this));
    // The text is refreshed before the events go out, so a ValueChanged listener finds the label
    // already up to date.
    if (events.contains(ui::ValueChanged)) updateText();
    sendGestureEvents(*this, events);
}

void SlideValueButton::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (touches.empty()) return;
    const GestureEvents events = gesture.touchEnded(event.timestamp(), touches.front()->locationIn(this));
    if (events.contains(ui::ValueChanged)) updateText();
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

void SlideValueButton::touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) {
    const GestureEvents events = gesture.touchCancelled();
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

} // namespace zem
