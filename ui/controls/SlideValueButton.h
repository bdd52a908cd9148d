// A value shown as text on a rounded plate, changed by a vertical drag or a flick
// under the shared value-gesture rules (up is up). With detailEditEnabled, a long
// press opens a numeric entry: an alert whose number field takes a typed value, and
// the value whose display text reads nearest to it is taken. Values set from code are
// clamped, and ignored while a touch is tracked. Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"
#include "ui/controls/ValueGesture.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace zem {

namespace ui {
class GestureRecognizer;
class Label;
class LongPressRecognizer;
} // namespace ui

class SlideValueButton : public ui::Control {
    Q_OBJECT
public:
    static constexpr double kPlateCornerRadius = 6; // points

    explicit SlideValueButton(const QRectF& frame = QRectF());

    int value() const { return gesture.value; }
    // Ignored while a touch is tracked; otherwise clamped and shown.
    void setValue(int value);
    int minValue() const { return gesture.minValue; }
    void setMinValue(int minValue);
    int resolution() const { return gesture.resolution; }
    void setResolution(int resolution) { gesture.resolution = resolution; }
    int maxValue() const { return gesture.maxValue(); }
    float knobStepSize() const { return ValueGesture::knobStepSize; }
    float fValue() const { return gesture.fValue; }
    bool isTrackingKnob() const { return gesture.trackingKnob; }
    int hintValue() const { return hint; } // kept for the page; not drawn
    void setHintValue(int value) { hint = value; }
    bool renderRequest() const { return render; }

    ui::EdgeInsets buttonInsets() const { return plateInsets; }
    void setButtonInsets(const ui::EdgeInsets& insets) { plateInsets = insets; }
    ui::EdgeInsets valueInsets() const { return labelInsets; }
    void setValueInsets(const ui::EdgeInsets& insets) { labelInsets = insets; } // used when the label is made
    std::shared_ptr<KnobValueFormatter> formatter() const { return gesture.formatter; }
    void setFormatter(std::shared_ptr<KnobValueFormatter> formatter) {
        gesture.formatter = std::move(formatter);
    }
    bool detailEditEnabled() const { return detailEdit; }
    void setDetailEditEnabled(bool enabled) { detailEdit = enabled; }
    QString parameterName() const { return name; } // the numeric entry's message
    void setParameterName(const QString& parameterName) { name = parameterName; }
    ui::ViewController* controller() const { return owner; } // not owned, kept for the page
    void setController(ui::ViewController* controller) { owner = controller; }

    QColor buttonBackgroundColor() const;
    void setButtonBackgroundColor(const QColor& colour);
    ui::View* backgroundView() const { return plate; }
    ui::Label* label() const { return labelView; }
    // The label, made on first request (empty until the next updateText).
    ui::Label* valueLabel();
    ui::LongPressRecognizer* longTapGesture() const { return longTap; }
    QLineEdit* textField() const { return field; } // while the numeric entry is open

    // The display text of `v`: the formatter's, else the number, signed when the range
    // goes below zero.
    QString value2String(int v) const;
    void updateText();

    // --- Numeric entry ---
    void longPress(ui::GestureRecognizer& recognizer);
    void showDetailEdit();
    // Takes the value whose text reads nearest to the field's leading number (the
    // lowest on a tie); an empty field or a number beyond single precision changes
    // nothing. ValueChanged only when the value changes.
    void setTextFieldToValue();
    void textFieldDidBeginEditing(QLineEdit* textField);
    // The first host's root controller that exists.
    static ui::ViewController* retrieveRootViewController();
    // The top of that root's presentations, or nothing while an alert is open.
    static ui::ViewController* controllerForPresentingAlert();
    // The leading number of `text` as a C float parse reads it, with a point whatever
    // the locale: blanks, an optional sign, digits with an optional point, an optional
    // exponent; 0 when the text starts otherwise; nothing when it overflows.
    static std::optional<float> leadingFloat(const QString& text);

    // --- Touch steps ---
    QRectF hitRect() const { return bounds(); }
    QPointF centerPoint() const { return hitRect().center(); }
    bool applyValue(int v); // clamps; a change is shown and announced with ValueChanged
    void changeValueByFlick(int v);

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    void setValueInternal(int value);

    ValueGesture gesture{DragAxis::Vertical};
    ui::EdgeInsets plateInsets;
    ui::EdgeInsets labelInsets;
    int hint = 0;
    bool render = true;
    bool detailEdit = false;
    QString name;
    QPointer<ui::ViewController> owner;
    ui::View* plate;
    ui::Label* labelView = nullptr;
    ui::LongPressRecognizer* longTap;
    QPointer<QLineEdit> field;
};

} // namespace zem
