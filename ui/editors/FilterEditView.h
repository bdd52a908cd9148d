// The filter graph editor: one digital filter's frequency response drawn from a
// four-pole low-pass model with resonance feedback at the engine rate, and one handle
// dragged sideways for the cutoff (0-99) and up and down for the resonance (0-99). It
// holds copies of the values; every change goes to its delegate, which writes the
// engine and hands the values back. Main thread.
#pragma once

#include "ui/controls/MultiDragView.h"

#include <QPainterPath>
#include <functional>

namespace zem {

class FilterEditView;
class ToggleButton;

class FilterEditViewDelegate {
public:
    virtual ~FilterEditViewDelegate() = default;
    // The handle was grabbed (at every touch-down on it, whether a value changes or not).
    virtual void selectionStateChanged(FilterEditView* view) = 0;
    virtual void cutoffChanged(FilterEditView* view) = 0;    // cutoff() has the new value
    virtual void resonanceChanged(FilterEditView* view) = 0; // resonance() has the new value
};

class FilterEditView : public MultiDragView {
    Q_OBJECT
public:
    static constexpr double kEngineRate = 31250.0;               // Hz
    static constexpr float kHorizontalSensitivity = 0.44194174f; // half the base: the cutoff moves slower

    // The model's coefficients: numerator l - l f z^-1 over 1 - a1 z^-1 + a2 z^-2 - ... - a5 z^-5.
    struct Coefficients {
        double l = 1, f = 0, k = 0;
        double a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0;
    };
    // Cutoff limited to 0-99; resonance 0 or below uses the plain pole coefficient
    // (table B from row 90), above it the resonant pole and the feedback.
    static Coefficients coefficients(int cutoff, int resonance);
    // The magnitude of the response at `w` radians per sample.
    static double response(const Coefficients& c, double w);
    // log10 of the magnitude (20 times it is the level in dB).
    static double level(const Coefficients& c, double w);
    // The closed outline of the curve in `rect` for a level function of w (log10 of the
    // magnitude): a start point at 8.18 Hz left of the rectangle, the sweep from 8.3 Hz
    // in steps of 1/60 octave up to 15,625 Hz, 10 Hz at the left edge and 14 kHz at the
    // right, 0 dB at mid height and 0.4 of the height per 20 dB; levels below -30 dB and
    // points within 2 of the last one are left out; closed 4 points below the bottom.
    // Empty when no point qualifies.
    static QPainterPath buildCurvePath(const QRectF& rect, const std::function<double(double)>& level);

    explicit FilterEditView(const QRectF& frame = QRectF());

    int cutoff() const { return cutoffValue; }
    void setCutoff(int cutoff);
    int resonance() const { return resonanceValue; }
    void setResonance(int resonance);
    bool rezsw() const { return rezswOn; } // the resonance is part of the curve
    void setRezsw(bool on);
    bool renderRequest() const { return render; }
    void setRenderRequest(bool on) { render = on; }
    FilterEditViewDelegate* delegate() const { return delegateObject; }
    void setDelegate(FilterEditViewDelegate* delegate) { delegateObject = delegate; } // not owned

    // The handle; the owner may put a caption on its label.
    ToggleButton* sw() const { return handle; }
    void setSw(ToggleButton* button) { handle = button; }
    ToggleButton* button() const { return handle; }
    bool isOn() const;
    void setIsOn(bool on);

    // Places the handle and the drag target; redraws only after a change.
    void updateUI();
    void draw(QPainter& painter, const QRectF& dirty) override;
    // Fills and strokes the response for the cutoff and resonance in `rect`.
    void drawCurve(QPainter& painter, const QRectF& rect, int cutoff, int resonance);
    // The handle's frame for the current values and bounds.
    QRectF handleFrame() const;

    // --- Drag hooks ---
    void setTargetIndex(int index) override;
    IntValue getPointValue(int index) const override;
    FloatValue clipPointValue(int index, const FloatValue& proposed) const override;
    void setPointValue(int index, const IntValue& value) override;
    float getHorizontalTouchSensitivity() const override { return kHorizontalSensitivity; }
    float getVerticalTouchSensitivity() const override {
        return MultiDragView::getVerticalTouchSensitivity();
    }

private:
    void setupOutlets();

    int cutoffValue = 99;
    int resonanceValue = 0;
    bool rezswOn = false;
    bool render = true;
    FilterEditViewDelegate* delegateObject = nullptr;
    ToggleButton* handle = nullptr; // in the view tree
};

} // namespace zem
