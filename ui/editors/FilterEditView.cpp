/*
 * Draws a filter's frequency response from a cutoff and a resonance, and lets one handle drag
 * both. coefficients() turns the two values into a transfer function, level() evaluates it at one
 * frequency, and buildCurvePath() samples that into a closed outline which drawCurve() fills and
 * strokes. Changed values raise `render`; updateUI() places the handle and its drag target and
 * requests the repaint, and draw() lowers the flag. A drag enters through setPointValue(), which
 * stores, reports and calls updateUI() itself.
 */
#include "ui/editors/FilterEditView.h"

#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FilterTables.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zem {

namespace {

constexpr int kMaxValue = 99;
constexpr double kResonanceScale = 0.0393939393939394; // 3.9 at resonance 99
constexpr double kStartW = 0.0016438411675433308;      // 8.1758 Hz (MIDI note 0)
constexpr double kWPerG = 0.08846724912508858;         // 2 pi 440 Hz / 31,250 Hz
constexpr double kXScale = 0.13804094536120598;        // 1 / ln(1,400): 10 Hz to 14 kHz
constexpr double kXOffset = 44.00000065565109;         // 440 Hz / 10 Hz
constexpr double kLevelScale = 0.4;                    // of the height per 20 dB
constexpr double kFloorDb = -30;
constexpr double kTopHz = 15625;
constexpr int kLastStep = 1376;
constexpr double kMinSpacingSquared = 4; // points squared

const QColor kStroke(216, 255, 134);
const QColor kFill(66, 80, 52, 153); // alpha 0.6

} // namespace

FilterEditView::Coefficients FilterEditView::coefficients(int cutoff, int resonance) {
    using namespace filter_tables;
    // The clamp keeps the table lookups within rows 0-99 for whatever cutoff is passed in.
    const auto row = std::size_t(std::clamp(cutoff, 0, kMaxValue));
    double g = 0;
    Coefficients c;
    if (resonance > 0) {
        g = kTableA.resonantPole[row];
        c.f = kTableA.feedback[row];
        c.k = std::min(resonance, kMaxValue) * kResonanceScale;
    } else {
        // Without resonance c.f and c.k keep their initial values and the pole comes from other
        // tables. kTableB is indexed by the row itself, 90-99, not by row - 90.
        g = row < 90 ? kTableA.pole[row] : kTableB[row];
    }
    const double f = c.f, k = c.k;
    const double g2 = g * g, g3 = g2 * g, g4 = g3 * g;
    const double l = std::pow(1 - g, 4);
    c.l = l;
    // The terms of (1 - g z^-1)^4 (1 - f z^-1) + k l (z^-2 - f z^-1) multiplied out: four equal
    // poles, one more at f, and the feedback scaled by k. The signs are left to response(). With k
    // = 0 the factor l makes the gain 1 at w = 0.
    c.a1 = 4 * g + f + k * l * f;
    c.a2 = 6 * g2 + 4 * g * f + k * l;
    c.a3 = 4 * g3 + 6 * g2 * f;
    c.a4 = g4 + 4 * g3 * f;
    c.a5 = g4 * f;
    return c;
}

// Magnitude of l (1 - f z^-1) over the denominator below. Each power z^-n contributes cos(nw) to
// the real part and -sin(nw) to the imaginary part, hence the subtraction for denIm.
double FilterEditView::response(const Coefficients& c, double w) {
    const double numRe = c.l - c.l * c.f * std::cos(w);
    const double numIm = c.l * c.f * std::sin(w);
    // 1 - a1 z^-1 + a2 z^-2 - a3 z^-3 + a4 z^-4 - a5 z^-5 at z = e^(jw).
    const double a[6] = {1, -c.a1, c.a2, -c.a3, c.a4, -c.a5};
    double denRe = 0, denIm = 0;
    for (int n = 0; n < 6; ++n) {
        denRe += a[n] * std::cos(n * w);
        denIm -= a[n] * std::sin(n * w);
    }
    return std::hypot(numRe, numIm) / std::hypot(denRe, denIm);
}

double FilterEditView::level(const Coefficients& c, double w) {
    // One unit is 20 dB, which is why callers compare 20 * level with the floor in dB.
    return std::log10(response(c, w));
}

QPainterPath FilterEditView::buildCurvePath(const QRectF& rect, const std::function<double(double)>& level) {
    const double mid = rect.center().y();
    const double height = rect.height();
    QPainterPath path;
    bool started = false;
    QPointF last(0, 0);
    // The first point added starts the path, whichever it is.
    auto add = [&](const QPointF& p) {
        if (started)
            path.lineTo(p);
        else
            path.moveTo(p);
        started = true;
        last = p;
    };
    // An extra point 4 points left of the rectangle, so the curve enters from outside the visible
    // edge.
    const double s0 = level(kStartW);
    if (20 * s0 >= kFloorDb) add(QPointF(rect.left() - 4, mid - kLevelScale * height * s0));
    for (int i = 0; i <= kLastStep; i += 2) {
        // 120 steps make an octave around 440 Hz at i = 688, so going by 2 samples 60 frequencies
        // an octave. Step 1376 would be about 23.4 kHz, so the kTopHz test ends the loop earlier.
        const double g = std::exp2((i - 688) / 120.0);
        if (440 * g > kTopHz) break;
        const double s = level(g * kWPerG);
        // Skips the sample and goes on, so a curve that rises above the floor again is joined by a
        // straight line.
        if (20 * s < kFloorDb) continue;
        const QPointF p(rect.left() + kXScale * rect.width() * std::log(kXOffset * g),
                        mid - kLevelScale * height * s);
        const double dx = p.x() - last.x(), dy = p.y() - last.y();
        // Samples within 2 points of the last one kept are dropped, which keeps the path short
        // where the curve is flat.
        if (dx * dx + dy * dy > kMinSpacingSquared) add(p);
    }
    if (!started) return path;
    // The bottom and left closing edges run 4 points outside the rectangle, which keeps their
    // 2-point stroke out of it. If no sample reached the floor level, the path has already been
    // returned empty.
    path.lineTo(last.x(), rect.bottom() + 4);
    path.lineTo(rect.left() - 4, rect.bottom() + 4);
    path.closeSubpath();
    return path;
}

FilterEditView::FilterEditView(const QRectF& frame) : MultiDragView(frame) {
    setTargetCount(1);
    setupOutlets();
}

void FilterEditView::setupOutlets() {
    handle = V9UIFactory::generateTinyEnvelopeButtonAt(QRectF(0, 0, 16, 16), QString());
    handle->setUserInteractionEnabled(false);
    addSubview(handle);
}

void FilterEditView::setCutoff(int cutoff) {
    if (cutoff == cutoffValue) return;
    cutoffValue = cutoff;
    render = true;
}

void FilterEditView::setResonance(int resonance) {
    if (resonance == resonanceValue) return;
    resonanceValue = resonance;
    render = true;
}

void FilterEditView::setRezsw(bool on) {
    if (on == rezswOn) return;
    rezswOn = on;
    render = true;
}

bool FilterEditView::isOn() const {
    return handle && handle->isOn();
}

void FilterEditView::setIsOn(bool on) {
    if (handle) handle->setIsOn(on);
}

QRectF FilterEditView::handleFrame() const {
    // Single precision as the handle has always been placed: 0.01010101f is 1/99 to
    // the last bit, so cutoff 99 reaches the full width.
    const float w = float(bounds().width());
    const float h = float(bounds().height());
    const float x = float(cutoffValue) * 0.01010101f * (w - 16);
    // The factors are 1/199 and 16/199, so y is (h - 16) / 199 * (99 - resonance): 0 at resonance
    // 99 and close to mid height at resonance 0. The handle therefore travels in the upper half
    // only.
    const float y = (h * 0.0050251256f - 0.08040201f) * float(kMaxValue - resonanceValue);
    return QRectF(int(x), int(y), 16, 16);
}

void FilterEditView::updateUI() {
    const QRectF frame = handleFrame();
    if (handle) handle->setFrame(frame);
    // The drag target is the centre of the 16-point handle, taken from the same truncated frame.
    setLocation(0, QPointF(frame.x() + 8, frame.y() + 8));
    if (render) setNeedsDisplay();
}

void FilterEditView::draw(QPainter& painter, const QRectF&) {
    render = false;
    painter.save();
    // With the switch off the curve is drawn without resonance, while the handle still shows the
    // stored value.
    drawCurve(painter, bounds(), cutoffValue, rezswOn ? resonanceValue : 0);
    painter.restore();
}

// Works from its arguments alone and leaves the pen, brush and render hint changed; draw() wraps
// it in save() and restore().
void FilterEditView::drawCurve(QPainter& painter, const QRectF& rect, int cutoff, int resonance) {
    const Coefficients c = coefficients(cutoff, resonance);
    const QPainterPath path = buildCurvePath(rect, [&c](double w) { return level(c, w); });
    if (path.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kStroke, 2));
    painter.setBrush(kFill);
    painter.drawPath(path);
}

void FilterEditView::setTargetIndex(int index) {
    MultiDragView::setTargetIndex(index);
    // Lit before the report, so isOn() already answers true inside the delegate call.
    setIsOn(true);
    if (delegateObject) delegateObject->selectionStateChanged(this);
}

MultiDragView::IntValue FilterEditView::getPointValue(int) const {
    return {cutoffValue, resonanceValue};
}

MultiDragView::FloatValue FilterEditView::clipPointValue(int, const FloatValue& proposed) const {
    return {std::clamp(proposed.x, 0.0f, float(kMaxValue)), std::clamp(proposed.y, 0.0f, float(kMaxValue))};
}

// Each value is stored before its report, cutoff first. updateUI() comes last, so the handle and
// the repaint reflect both changes.
void FilterEditView::setPointValue(int, const IntValue& value) {
    if (value.x != cutoffValue) {
        render = true;
        cutoffValue = value.x;
        if (delegateObject) delegateObject->cutoffChanged(this);
    }
    if (value.y != resonanceValue) {
        render = true;
        resonanceValue = value.y;
        if (delegateObject) delegateObject->resonanceChanged(this);
    }
    updateUI();
}

} // namespace zem
