/*
 * Checks the filter display in three layers: the coefficient tables, the static model and path
 * functions, and the live view with its draggable handle. The model tests turn cutoff and
 * resonance into coefficients, then into a response or level. The path tests feed such a level
 * function, or an artificial one, to buildCurvePath and inspect the resulting elements. The view
 * tests build the widget through make(), which attaches a recording delegate last, and compare
 * rendered images, handle frames and callback order. Levels count in units of 20 dB, so -0.5 means
 * -10 dB and -2.0 means -40 dB.
 */
#include "ui/editors/FilterEditView.h"
#include "harness/UiTest.h"

#include "ui/controls/ToggleButton.h"
#include "ui/editors/FilterTables.h"

#include <QPainterPath>
#include <cmath>
#include <string>
#include <vector>

namespace zem {
namespace {

using test::UiTest;
namespace tables = filter_tables;

constexpr QRectF kBounds(0, 0, 390, 162);
constexpr double kMid = 81;

// The sweep points of a path (the elements before the two closing lines).
std::vector<QPointF> sweepPoints(const QPainterPath& path) {
    std::vector<QPointF> points;
    // Closing: line down, line to the left, back to the start.
    const int end = path.elementCount() - 3;
    // The count is signed on purpose: an empty path gives end = -3, the loop does not run and the
    // result is an empty vector.
    for (int i = 0; i < end; ++i) points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

// Takes the angular frequency in radians per sample, the unit in which buildCurvePath calls its
// level function, and returns hertz.
double frequencyOf(double w) {
    return w * FilterEditView::kEngineRate / (2 * M_PI);
}

TEST(FilterTables, TheMeasuredRowsAreExactAndEveryColumnFalls) {
    const auto& a = tables::kTableA;
    struct Row {
        int row;
        float pole, resonantPole, feedback;
    };
    // The floats are compared exactly, so a table value changed in its last printed digit fails
    // here. Rows 86 and 87 sit on either side of the point where the resonant pole leaves the
    // plain one.
    for (const Row& r : {Row{0, 0.998358f, 0.998358f, -0.00040f}, Row{50, 0.933621f, 0.933621f, -0.017485f},
                         Row{86, 0.392956f, 0.392956f, -0.335315f}, Row{87, 0.369740f, 0.369768f, -0.368102f},
                         Row{99, 0.091232f, 0.178479f, -0.954657f}}) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(a.pole[size_t(r.row)], r.pole);
        EXPECT_EQ(a.resonantPole[size_t(r.row)], r.resonantPole);
        EXPECT_EQ(a.feedback[size_t(r.row)], r.feedback);
    }
    EXPECT_EQ(tables::kTableB[90], 0.192793f);
    EXPECT_EQ(tables::kTableB[95], 0.085657f);
    EXPECT_EQ(tables::kTableB[99], 0.0f);
    for (size_t row = 1; row < 100; ++row) {
        SCOPED_TRACE(row);
        EXPECT_LT(a.pole[row], a.pole[row - 1]);
        EXPECT_LT(a.resonantPole[row], a.resonantPole[row - 1]);
        EXPECT_LT(a.feedback[row], a.feedback[row - 1]);
        // Table B is zero through row 89 and jumps up to 0.192793 at row 90, so the falling order
        // can hold from row 91 onwards only.
        if (row > 90) {
            EXPECT_LT(tables::kTableB[row], tables::kTableB[row - 1]);
        }
        if (row <= 86) {
            EXPECT_EQ(a.resonantPole[row], a.pole[row]);
        } else {
            EXPECT_NE(a.resonantPole[row], a.pole[row]);
        }
    }
    for (size_t row = 0; row < 90; ++row) EXPECT_EQ(tables::kTableB[row], 0.0f);
}

TEST(FilterModel, AtZeroFrequencyThePlainFilterPassesAndTheResonantOneFallsBy1PlusK) {
    // The low rows put (1 - g)^4 near 1e-11 against coefficients near 1, so the
    // polynomial loses digits there; a wrong term would be off by far more.
    constexpr double kTolerance = 1e-3;
    for (int cutoff = 0; cutoff < 100; ++cutoff) {
        SCOPED_TRACE(cutoff);
        EXPECT_NEAR(FilterEditView::response(FilterEditView::coefficients(cutoff, 0), 0), 1.0, kTolerance);
        for (int resonance : {1, 50, 99}) {
            const FilterEditView::Coefficients c = FilterEditView::coefficients(cutoff, resonance);
            EXPECT_DOUBLE_EQ(c.k, resonance * 0.0393939393939394);
            // Resonance 99 gives k = 3.9, hence a response of 1 / 4.9, about 0.204. The tolerance
            // shrinks by the same factor, which keeps the relative error allowed the same for
            // every resonance.
            EXPECT_NEAR(FilterEditView::response(c, 0), 1 / (1 + c.k), kTolerance / (1 + c.k));
        }
    }
    // Beyond the range: the cutoff is limited, the resonance factor stops at 99.
    EXPECT_DOUBLE_EQ(FilterEditView::coefficients(140, 0).a1, FilterEditView::coefficients(99, 0).a1);
    EXPECT_DOUBLE_EQ(FilterEditView::coefficients(50, 200).k, FilterEditView::coefficients(50, 99).k);
}

QPainterPath curve(int cutoff, int resonance) {
    const FilterEditView::Coefficients c = FilterEditView::coefficients(cutoff, resonance);
    // The lambda borrows the local coefficients by reference, so it must not be used after this
    // call. The path comes back by value.
    return FilterEditView::buildCurvePath(kBounds, [&c](double w) { return FilterEditView::level(c, w); });
}

TEST(FilterCurve, TheOpenFilterIsAFlatLineAcrossTheWidth) {
    const std::vector<QPointF> points = sweepPoints(curve(99, 0));
    // More than 100 points also rules out a path that passes the flatness check below just because
    // it has next to no points.
    ASSERT_GT(points.size(), 100u);
    for (const QPointF& p : points) EXPECT_NEAR(p.y(), kMid, 1e-9);
    EXPECT_LT(points.front().x(), 0);
    EXPECT_GT(points.back().x(), kBounds.width());
}

TEST(FilterCurve, AboveTheCutoffNoPointBelowMinus30DbAndTheCloseRunsStraightDown) {
    for (auto [cutoff, resonance] : {std::pair{50, 0}, {30, 99}, {70, 40}}) {
        SCOPED_TRACE(cutoff);
        const QPainterPath path = curve(cutoff, resonance);
        const std::vector<QPointF> points = sweepPoints(path);
        ASSERT_GT(points.size(), 2u);
        // -30 dB lies 0.6 of the height below the middle.
        for (const QPointF& p : points) EXPECT_LE(p.y(), kMid + 0.6 * 162 + 1e-9);
        // Points under the -30 dB limit are left out, so with these settings the sweep stops
        // before the right edge.
        EXPECT_LT(points.back().x(), kBounds.width());
        const int n = path.elementCount();
        // The closing corners lie 4 points outside the view: 166 is the height 162 plus 4, and the
        // left corner is at x = -4.
        EXPECT_EQ(QPointF(path.elementAt(n - 3).x, path.elementAt(n - 3).y), QPointF(points.back().x(), 166));
        EXPECT_EQ(QPointF(path.elementAt(n - 2).x, path.elementAt(n - 2).y), QPointF(-4, 166));
        // No two neighbours closer than 2 points.
        for (size_t i = 1; i < points.size(); ++i) {
            // Squared distances avoid the root: a gap of 2 points gives 4, and the comparison is
            // strict.
            const QPointF d = points[i] - points[i - 1];
            EXPECT_GT(d.x() * d.x() + d.y() * d.y(), 4);
        }
    }
}

TEST(FilterCurve, TenHertzFallsOnTheLeftEdgeAnd14KilohertzOnTheRight) {
    // 0 dB only at the sweep step nearest each frequency; everything else left out.
    for (auto [hz, edge] : {std::pair{10.0, 0.0}, {14000.0, 390.0}}) {
        SCOPED_TRACE(hz);
        // The window of 1/120 octave to either side is 1/60 octave wide, narrow enough to single
        // out one place on the frequency axis. The level -2.0 is -40 dB, below the limit, so those
        // steps add no point.
        const QPainterPath path = FilterEditView::buildCurvePath(kBounds, [hz](double w) {
            return std::abs(std::log2(frequencyOf(w) / hz)) <= 1.0 / 120 ? 0.0 : -2.0;
        });
        const std::vector<QPointF> points = sweepPoints(path);
        ASSERT_FALSE(points.empty());
        EXPECT_NEAR(points.front().x(), edge, 0.5);
        EXPECT_EQ(points.front().y(), kMid);
    }
}

TEST(FilterCurve, WithoutAStartPointThePathBeginsAtTheFirstSweepPoint) {
    const QPainterPath path = FilterEditView::buildCurvePath(kBounds, [](double w) {
        return frequencyOf(w) < 8.2 ? -2.0 : -0.5; // -40 dB at the start, -10 dB after
    });
    // Three elements belong to the closing lines, so more than three means that at least one sweep
    // point was added.
    ASSERT_GT(path.elementCount(), 3);
    const QPainterPath::Element first = path.elementAt(0);
    EXPECT_TRUE(first.isMoveTo());
    // The first sweep step, 8.33 Hz: left of the edge, 0.2 of the height below the middle.
    EXPECT_NEAR(first.x, 0.13804094536120598 * 390 * std::log(44.00000065565109 * std::exp2(-688 / 120.0)),
                1e-9);
    // -10 dB is 0.2 of the height below the middle: 81 + 32.4 = 113.4. The x expected above is
    // about -10.2, because the logarithm's argument is below 1.
    EXPECT_NEAR(first.y, kMid + 0.2 * 162, 1e-9);
    // QPainterPath starts at the origin when a line is added with no moveTo before it. This
    // catches a path that skipped its start point and drew its first line from (0, 0).
    EXPECT_NE(QPointF(first.x, first.y), QPointF(0, 0));

    // With no step above the limit there must be no closing lines either, or an empty curve would
    // still fill an area.
    EXPECT_TRUE(FilterEditView::buildCurvePath(kBounds, [](double) { return -2.0; }).isEmpty());
}

class RecordingDelegate : public FilterEditViewDelegate {
public:
    // Each entry reads the value back from the view during the callback, so it also shows that the
    // view had stored the value before it told the delegate.
    std::vector<std::string> calls;
    void selectionStateChanged(FilterEditView* v) override {
        calls.push_back("select on=" + std::to_string(v->isOn()));
    }
    void cutoffChanged(FilterEditView* v) override {
        calls.push_back("cutoff " + std::to_string(v->cutoff()));
    }
    void resonanceChanged(FilterEditView* v) override {
        calls.push_back("resonance " + std::to_string(v->resonance()));
    }
};

class FilterView : public UiTest {
protected:
    // The delegate is attached after the setters, so the log of a test starts without entries from
    // the setup.
    FilterEditView* make(int cutoff, int resonance, bool rezsw = false) {
        auto* v = add(new FilterEditView(kBounds));
        v->setCutoff(cutoff);
        v->setResonance(resonance);
        v->setRezsw(rezsw);
        v->setDelegate(&delegate);
        v->updateUI();
        return v;
    }
    RecordingDelegate delegate;
};

TEST_F(FilterView, TheHandleSitsAtTheCutoffAndResonance) {
    struct Case {
        int cutoff, resonance;
        double x, y;
    };
    // The handle is 16 wide, which leaves 390 - 16 = 374 points of travel across and 72 down, with
    // resonance 99 at the top. The middle case shows that fractions are cut off: 374 * 50 / 99 is
    // 188.9 and gives 188, 72 * 49 / 99 is 35.6 and gives 35.
    for (const Case& c : {Case{0, 0, 0, 72}, Case{0, 99, 0, 0}, Case{99, 0, 374, 72}, Case{99, 99, 374, 0},
                          Case{50, 50, 188, 35}}) {
        SCOPED_TRACE(testing::Message() << c.cutoff << "/" << c.resonance);
        FilterEditView* v = make(c.cutoff, c.resonance);
        EXPECT_EQ(v->sw()->frame(), QRectF(c.x, c.y, 16, 16));
        EXPECT_EQ(v->getLocation(0), QPointF(c.x + 8, c.y + 8));
        EXPECT_FALSE(v->sw()->isUserInteractionEnabled());
        delete v;
    }
    FilterEditView fresh(kBounds);
    EXPECT_EQ(fresh.cutoff(), 99);
    EXPECT_EQ(fresh.resonance(), 0);
    EXPECT_FALSE(fresh.rezsw());
    EXPECT_TRUE(fresh.renderRequest());
    EXPECT_EQ(fresh.targetCount(), 1);
    EXPECT_EQ(fresh.button(), fresh.sw());
    EXPECT_FLOAT_EQ(fresh.getHorizontalTouchSensitivity(), 0.44194174f);
    EXPECT_FLOAT_EQ(fresh.getVerticalTouchSensitivity(), 0.8838835f);
}

TEST_F(FilterView, TheResonanceSwitchDecidesWhetherThePeakIsDrawn) {
    FilterEditView* v = make(60, 0, false);
    // The handle moves with the resonance even while the switch is off, so with it visible the
    // images would differ for a reason other than the curve.
    v->sw()->setHidden(true); // the curve alone
    const QImage plain = render();
    v->setResonance(99);
    v->updateUI();
    EXPECT_EQ(render(), plain) << "resonance 99 with the switch off draws no peak";
    // The pending request must be gone here, otherwise the check after setRezsw(true) would prove
    // nothing.
    ASSERT_FALSE(v->renderRequest());
    v->setRezsw(true);
    EXPECT_TRUE(v->renderRequest()) << "switching the resonance on asks for the redraw";
    v->updateUI();
    EXPECT_NE(render(), plain);
    // The peak rises above 0 dB near the cutoff; the plain curve never does.
    EXPECT_LT(curve(60, 99).boundingRect().top(), kMid - 10);
    EXPECT_GE(curve(60, 0).boundingRect().top(), kMid - 1e-9);

    // Cutoff 99 with the switch on and resonance 0 is the curve without resonance.
    v->setCutoff(99);
    v->setResonance(0);
    v->updateUI();
    const QImage switchOn = render();
    v->setRezsw(false);
    v->updateUI();
    EXPECT_EQ(render(), switchOn);
    v->setRezsw(false);
    EXPECT_FALSE(v->renderRequest()) << "an unchanged value asks for nothing";
}

TEST_F(FilterView, AGrabSelectsAndADragClampsAtBothEndsAndTurnsBackAtOnce) {
    FilterEditView* v = make(98, 1);
    const double t = now() + 1;
    auto& finger = touches().touch(1);
    finger.down(v, v->getLocation(0), t);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"select on=1"})) << "a grab changes no value";
    EXPECT_TRUE(v->isOn());

    delegate.calls.clear();
    const QPointF start = v->getLocation(0);
    // 30 points right and down in 0.1 s: the cutoff by +0.90, a quarter of the
    // resonance's -3.59.
    finger.move(v, start + QPointF(30, 30), t + 0.1);
    // 98 + 0.90 = 98.90 shows as 99, and 1 - 0.90 = 0.10 shows as 0, so the shown value is the
    // nearest whole number.
    EXPECT_EQ(v->cutoff(), 99);
    EXPECT_EQ(v->resonance(), 0);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"cutoff 99", "resonance 0"}));
    EXPECT_EQ(v->sw()->frame().topLeft(), QPointF(374, 72)) << "the handle follows at once";
    finger.move(v, start + QPointF(130, 130), t + 0.2); // far beyond both ends
    EXPECT_EQ(v->cutoff(), 99);
    EXPECT_EQ(v->resonance(), 0);
    // The fractional values stop exactly at the ends as well. If the overshoot were kept, the
    // finger would have to travel back through it before anything changed.
    EXPECT_EQ(v->fValue(), (MultiDragView::FloatValue{99, 0}));
    delegate.calls.clear();
    finger.move(v, start + QPointF(100, 100), t + 0.3); // back by 30 points: -0.90, +3.59
    // Counted from the ends: 99 - 0.90 = 98.10 gives 98 and 0 + 3.59 gives 4. This time the
    // resonance takes the full step, not a quarter.
    EXPECT_EQ(v->cutoff(), 98);
    EXPECT_EQ(v->resonance(), 4);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"cutoff 98", "resonance 4"}));
    finger.up(t + 0.4);
}

} // namespace
} // namespace zem
