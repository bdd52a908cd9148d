// The range slider for key and velocity ranges: a lower and an upper end on one
// horizontal bar, one lit range over the cells of the values between them and two
// labels sharing one frame (lower on the left, upper on the right). A touch edits the
// end nearer to it, judged at touch-down against the middle of the range, with the
// shared value-gesture rules on the horizontal axis; touches keep min <= lower <=
// upper <= max, values set from code are stored as given. Main thread.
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

class Tevrin : public ui::Control {
    Q_OBJECT
public:
    explicit Tevrin(const QRectF& frame = QRectF());

    int lowerValue() const { return lower; }
    void setLowerValue(int value); // stored as given, no event, fValue untouched
    int upperValue() const { return upper; }
    void setUpperValue(int value);
    int minValue() const { return gesture.minValue; }
    void setMinValue(int minValue);
    int resolution() const { return gesture.resolution; }
    void setResolution(int resolution);
    int maxValue() const { return gesture.maxValue(); }
    float knobStepSize() const { return ValueGesture::knobStepSize; }
    float fValue() const { return gesture.fValue; } // the edited end's, while dragging
    bool isLowerEdit() const { return lowerEdit; }
    bool isTrackingKnob() const { return gesture.trackingKnob; }

    ui::EdgeInsets sliderInsets() const { return barInsets; }
    void setSliderInsets(const ui::EdgeInsets& insets); // re-places both bars
    ui::EdgeInsets valueInsets() const { return labelInsets; }
    void setValueInsets(const ui::EdgeInsets& insets) {
        labelInsets = insets;
    } // used when the labels are made
    std::shared_ptr<KnobValueFormatter> formatter() const { return gesture.formatter; }
    void setFormatter(std::shared_ptr<KnobValueFormatter> formatter); // refreshes the labels

    ui::View* backgroundView() const { return background; }
    ui::View* lightView() const { return light; }
    ui::Label* lowerLabel() const { return lowerText; }
    ui::Label* upperLabel() const { return upperText; }
    // The first request of either makes both.
    ui::Label* lowerValueLabel();
    ui::Label* upperValueLabel();
    void updateValueText();
    QString textOf(int v) const; // a label's text for `v`: the formatter's, else the bare number

    QColor sliderBackgroundColor() const;
    void setSliderBackgroundColor(const QColor& colour);
    QColor sliderColor() const;
    void setSliderColor(const QColor& colour);

    // --- Geometry ---
    QRectF backgroundFrame() const;
    // The cells of a..b inclusive, widened to 2 points about their centre when narrower.
    QRectF valueFrame(int a, int b) const;
    // The x that splits touches between the ends: the centre of v's cell in a track
    // shortened by 2 points at each end (minValue is not subtracted).
    double valuePoint(int v) const;

    // --- Touch steps, on the end chosen at touch-down ---
    QRectF hitRect() const { return bounds(); }
    QPointF centerPoint() const { return hitRect().center(); }
    // Clamps the lower end to minValue..upperValue, the upper to lowerValue..maxValue;
    // a change is stored and announced with ValueChanged. Answers whether it changed.
    bool applyValue(int v);
    bool changeValueByFlick(int v);
    int deltaFlickAction(double time, const QPointF& point) const;

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    int editedValue() const { return lowerEdit ? lower : upper; }
    void prepareLabel();
    void placeLight();

    ValueGesture gesture{DragAxis::Horizontal};
    int lower = 32;
    int upper = 96;
    bool lowerEdit = false;
    ui::EdgeInsets barInsets;
    ui::EdgeInsets labelInsets;
    ui::View* background;
    ui::View* light;
    ui::Label* lowerText = nullptr;
    ui::Label* upperText = nullptr;
};

} // namespace zem
