// The horizontal integer slider: a background bar, a thin mark at the zero value, a
// lit bar from zero to the value and a value label, with the shared value-gesture
// touch rules on the horizontal axis (right is up). Values set from code are stored
// unclamped and apply at once, also during a drag. Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"
#include "ui/controls/ValueGesture.h"

#include <QColor>
#include <QString>
#include <memory>

namespace zem {

namespace ui {
class Label;
}

class ValueSlider : public ui::Control {
    Q_OBJECT
public:
    explicit ValueSlider(const QRectF& frame = QRectF());

    int value() const { return gesture.value; }
    // Stored as given; fValue follows while no touch is tracked.
    void setValue(int value);
    int minValue() const { return gesture.minValue; }
    void setMinValue(int minValue); // moves the zero mark only
    int resolution() const { return gesture.resolution; }
    void setResolution(int resolution); // moves the zero mark only
    int maxValue() const { return gesture.maxValue(); }
    float knobStepSize() const { return ValueGesture::knobStepSize; }
    float fValue() const { return gesture.fValue; }
    bool isTrackingKnob() const { return gesture.trackingKnob; }

    ui::EdgeInsets sliderInsets() const { return barInsets; }
    void setSliderInsets(const ui::EdgeInsets& insets); // re-places the three bars
    ui::EdgeInsets valueInsets() const { return labelInsets; }
    void setValueInsets(const ui::EdgeInsets& insets) { labelInsets = insets; } // used when the label is made
    float hintWidth() const { return markWidth; }                               // points
    void setHintWidth(float width) { markWidth = width; }                       // used at the next placement
    std::shared_ptr<KnobValueFormatter> formatter() const { return gesture.formatter; }
    void setFormatter(std::shared_ptr<KnobValueFormatter> formatter) {
        gesture.formatter = std::move(formatter);
    }

    ui::View* backgroundView() const { return background; }
    ui::View* tipView() const { return tip; }
    ui::View* lightView() const { return light; }
    ui::Label* label() const { return labelView; }
    // The label, made on first request.
    ui::Label* valueLabel();
    void updateValueText();
    QString valueText() const; // the text the label shows for the value

    QColor sliderBackgroundColor() const;
    void setSliderBackgroundColor(const QColor& colour);
    QColor sliderTipColor() const;
    void setSliderTipColor(const QColor& colour);
    QColor sliderColor() const;
    void setSliderColor(const QColor& colour);

    // --- Geometry ---
    QRectF backgroundFrame() const;
    QRectF tipFrame() const;
    // The lit bar for `v`: from the value to half a mark beyond zero; empty for 0.
    QRectF valueFrame(int v) const;

    // --- Touch steps ---
    QRectF hitRect() const { return bounds(); }
    QPointF centerPoint() const { return hitRect().center(); }
    bool applyValue(int v);
    void changeValueByFlick(int v);

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    double trackWidth() const;
    double zeroPosition() const; // points from the track start
    void placeViews();

    ValueGesture gesture{DragAxis::Horizontal};
    ui::EdgeInsets barInsets;
    ui::EdgeInsets labelInsets;
    float markWidth = 2.0f;
    ui::View* background;
    ui::View* tip;
    ui::View* light;
    ui::Label* labelView = nullptr;
};

} // namespace zem
