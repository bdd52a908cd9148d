/*
 * Checks an envelope editor in two shapes, mode 0 and the pitch shape of mode 1: where points are
 * drawn, which can be dragged, what the delegate hears and when the view redraws. Setters store
 * values and raise a render request, updateUI places the markers, and drawing clears the request,
 * so updateUI has to run before marker frames are read or dragged. A point is an index from 0 to 4
 * into times and levels, while a target is one of four draggable places, and the mode decides
 * which point a target stands for.
 */
#include "ui/editors/EnvelopeEditView.h"

#include "harness/UiTest.h"
#include "ui/controls/ToggleButton.h"
#include "ui/editors/EnvelopeEditViewDelegate.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zem {
namespace {

using test::UiTest;

// Writes each report as "point 1", "time 1", "level 1" (point = the view's point).
class Recorder : public EnvelopeEditViewDelegate {
public:
    std::vector<std::string> reports;
    // Reads the selection back from the view, so the view must have updated it before it calls the
    // delegate.
    void pointChanged(EnvelopeEditView* view) override {
        reports.push_back("point " + std::to_string(view->point()));
    }
    void timeChanged(EnvelopeEditView*, int point) override {
        reports.push_back("time " + std::to_string(point));
    }
    void levelChanged(EnvelopeEditView*, int point) override {
        reports.push_back("level " + std::to_string(point));
    }
};

using Reports = std::vector<std::string>;

class EnvelopeEditor : public UiTest {
protected:
    // A page-sized editor at the window's origin, on black.
    EnvelopeEditView* make(int mode = 0, int minLevel = -99, int maxLevel = 99) {
        auto* back = add(new ui::View(QRectF(0, 0, 348, 122)));
        back->setBackgroundColor(Qt::black);
        auto* v = add(new EnvelopeEditView(QRectF(0, 0, 348, 122)));
        v->setMode(mode);
        v->setMinLevel(minLevel);
        v->setMaxLevel(maxLevel);
        // The points have limits of their own, which setMinLevel and setMaxLevel leave alone;
        // without this loop they would stay at -64..63 on a scale drawn for other levels.
        for (int p = 0; p < 5; ++p) {
            v->setEnvelopeMinLevel(p, minLevel);
            v->setEnvelopeMaxLevel(p, maxLevel);
        }
        v->setDelegate(&recorder);
        v->updateUI();
        return v;
    }
    // Grabs the point of `target` and moves it by (dx, dy) window points in 0.1 s.
    void drag(EnvelopeEditView* v, int target, double dx, double dy) {
        // Read before the touch, since the drag moves the target. View and window coordinates
        // agree because the editor sits at the origin. One move 0.1 s after touch-down is enough
        // for a step here.
        const QPointF from = v->getLocation(target);
        const double t = now() + 1;
        touches().touch(1).down(from, t).move(from + QPointF(dx, dy), t + 0.1).up(t + 0.2);
    }
    Recorder recorder;
};

TEST_F(EnvelopeEditor, StartsWithTheInitialValues) {
    EnvelopeEditView* v = make();
    auto* fresh = add(new EnvelopeEditView(QRectF(0, 0, 100, 50)));
    EXPECT_EQ(fresh->mode(), 0);
    EXPECT_EQ(fresh->point(), -1);
    EXPECT_EQ(fresh->targetCount(), 4);
    EXPECT_EQ(fresh->maxTimes(), (EnvelopeEditView::Points{0, 99, 99, 99, 99}));
    EXPECT_EQ(fresh->minLevels(), (EnvelopeEditView::Points{-64, -64, -64, -64, -64}));
    EXPECT_EQ(fresh->maxLevels(), (EnvelopeEditView::Points{63, 63, 63, 63, 63}));
    EXPECT_EQ(fresh->minLevel(), -64);
    EXPECT_EQ(fresh->maxLevel(), 63);
    EXPECT_TRUE(fresh->renderRequest());
    EXPECT_FALSE(fresh->isDrawZeroLine());
    // The limits follow minLevel / maxLevel only at construction.
    fresh->setMinLevel(0);
    EXPECT_EQ(fresh->minLevels()[1], -64);
    for (ToggleButton* m :
         {v->startLabel(), v->attackLabel(), v->decayLabel(), v->sustainLabel(), v->releaseLabel()}) {
        EXPECT_FALSE(m->isUserInteractionEnabled()) << "touches go to the editor";
        EXPECT_EQ(m->bounds().size(), QSizeF(16, 16));
    }
    // With all values 0, (8, 61) is the centre of the attack, decay and sustain markers, so the
    // touch really has markers to pass over.
    EXPECT_EQ(v->hitTest(QPointF(8, 61)), v) << "a marker takes no touch";
}

TEST_F(EnvelopeEditor, GeometryPlacesTheMarkersAndLevels) {
    // Half a marker, 8 points, stays free at the edges, so y runs from 8 to 114. For levels
    // -64..63, y(0) is 8 + 63 x 106 / 127 = 60.6, cut to 60, and the 16-point marker centred there
    // starts at 52. Equal limits leave no range to divide by and give the middle, 61.
    struct Case {
        const char* name;
        int minLevel, maxLevel;
        int level, y;    // a level and its y
        int zeroMarkerY; // the markers' frame y with every value 0
    };
    const Case cases[] = {
        {"levels -99..99, zero line", -99, 99, 0, 61, 53},
        {"levels -99..99, top", -99, 99, 99, 8, 53},
        {"levels -99..99, bottom", -99, 99, -99, 114, 53},
        {"defaults, zero line", -64, 63, 0, 60, 52},
        {"defaults, top", -64, 63, 63, 8, 52},
        {"defaults, bottom", -64, 63, -64, 114, 52},
        {"equal limits draw at mid height", 5, 5, 40, 61, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvelopeEditView* v = make(0, c.minLevel, c.maxLevel);
        EXPECT_EQ(v->yOfLevel(c.level), c.y);
        // The 332 usable points stand for 5 x 99 = 495 time units, four segments and a hold of 99,
        // so x(99) is 8 + 66.4, cut to 74.
        EXPECT_EQ(v->xOfTime(99), 74);
        for (ToggleButton* m : {v->attackLabel(), v->decayLabel(), v->sustainLabel()})
            EXPECT_EQ(m->frame(), QRectF(0, c.zeroMarkerY, 16, 16));
        EXPECT_EQ(v->releaseLabel()->frame(), QRectF(66, c.zeroMarkerY, 16, 16)) << "release at x(99)";
        EXPECT_TRUE(v->startLabel()->isHidden());
        EXPECT_EQ(v->getLocation(3), QPointF(74, c.zeroMarkerY + 8)) << "targets at the marker centres";
        // Taken out of the tree before it is deleted, so the next case does not put its editor
        // over a dead one.
        v->removeFromSuperview();
        delete v;
    }
}

TEST_F(EnvelopeEditor, ThePolylinesOfBothShapes) {
    EnvelopeEditView* v = make(0);
    v->setTimes({7, 10, 20, 30, 40});
    v->setLevels({50, 99, -99, 0, 33});
    const int y0 = v->yOfLevel(0);
    // Asks the view at each call, so after setMode(1) the same x(10) is measured on the shorter
    // scale of 4 x 99 = 396 units. y0 can be kept, as the mode does not move the zero line.
    const auto x = [&](int t) { return double(v->xOfTime(t)); };
    const auto y = [&](int l) { return double(v->yOfLevel(l)); };
    // times[0] and levels[0] play no part in mode 0. The times add up to 10, 30 and 60, then the
    // hold of 99 leads to 159 and the release to 199; the last level runs on to the right edge.
    EXPECT_EQ(v->polyline(), (std::vector<QPointF>{{8, double(y0)},
                                                   {x(10), y(99)},
                                                   {x(30), y(-99)},
                                                   {x(60), y(0)},
                                                   {x(159), y(0)},
                                                   {x(199), y(33)},
                                                   {340, y(33)}}));
    EXPECT_EQ(v->releaseStart(), QPointF(x(159), y(0)));

    v->setMode(1);
    EXPECT_EQ(v->xOfTime(396), 340) << "three segments and the hold";
    // times[3] is left out in this shape: the hold starts at x(30), and the release ends at 30 +
    // 99 + 40 = 169.
    EXPECT_EQ(v->polyline(), (std::vector<QPointF>{{8, double(y0)},
                                                   {8, y(50)},
                                                   {x(10), y(99)},
                                                   {x(30), double(y0)},
                                                   {x(129), double(y0)},
                                                   {x(169), y(33)},
                                                   {340, y(33)}}));
    v->updateUI();
    EXPECT_FALSE(v->startLabel()->isHidden());
    EXPECT_TRUE(v->sustainLabel()->isHidden());
    EXPECT_EQ(v->startLabel()->frame(), QRectF(0, y(50) - 8, 16, 16));
    EXPECT_EQ(v->decayLabel()->frame().center(), QPointF(x(30), y0)) << "the decay ends on the zero line";

    // levels[2] is not drawn in the pitch shape.
    const std::vector<QPointF> before = v->polyline();
    const QRectF decay = v->decayLabel()->frame();
    v->setEnvelopeLevel(2, 77);
    v->updateUI();
    EXPECT_EQ(v->polyline(), before);
    EXPECT_EQ(v->decayLabel()->frame(), decay);
}

TEST_F(EnvelopeEditor, DragsReportTimeBeforeLevelAndOnlyWhatChanged) {
    struct Case {
        const char* name;
        int mode;
        int target;
        double dx, dy;
        Reports expected;
    };
    const Case cases[] = {
        {"both coordinates: the time first", 0, 0, 28, -28, {"point 1", "time 1", "level 1"}},
        {"only the time", 0, 1, 28, 0, {"point 2", "time 2"}},
        {"only the level", 0, 2, 0, 28, {"point 3", "level 3"}},
        {"an unchanged integer value reports nothing", 0, 0, 3, 0, {"point 1"}},
        {"the pitch start moves only vertically", 1, 0, 28, -28, {"point 0", "level 0"}},
        {"equal level limits move only sideways", 0, 3, 28, -28, {"point 4", "time 4"}},
    };
    // Steps are squared, so small motions vanish: 3 points give (0.88 x 3 / 14)^2, about 0.04,
    // which leaves the integer time alone and only the point is reported. 28 points take a time of
    // 40 to 43.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reports.clear();
        EnvelopeEditView* v = make(c.mode);
        v->setTimes({0, 40, 40, 40, 40}); // the points lie more than 16 apart
        v->setLevels({10, 50, 30, 20, 0});
        v->setEnvelopeMinLevel(4, 0);
        v->setEnvelopeMaxLevel(4, 0);
        v->updateUI();
        const EnvelopeEditView::Points times = v->times(), levels = v->levels();
        drag(v, c.target, c.dx, c.dy);
        EXPECT_EQ(recorder.reports, c.expected);
        // Target 0 is point 1 in mode 0 but point 0 in the pitch shape, so the expected point has
        // to come from the view.
        const int p = v->pointOfTarget(c.target);
        EXPECT_EQ(v->point(), p);
        // 28 points in 0.1 s move by (0.88 * 28 / 14)^2, about 3.
        const bool timeMoved =
            std::find(c.expected.begin(), c.expected.end(), "time " + std::to_string(p)) != c.expected.end();
        EXPECT_EQ(v->getEnvelopeTime(p), times[size_t(p)] + (timeMoved ? 3 : 0));
        const bool levelMoved =
            std::find(c.expected.begin(), c.expected.end(), "level " + std::to_string(p)) != c.expected.end();
        EXPECT_EQ(v->getEnvelopeLevel(p), levels[size_t(p)] + (levelMoved ? (c.dy < 0 ? 3 : -3) : 0));
        v->removeFromSuperview();
        delete v;
    }
}

TEST_F(EnvelopeEditor, SetPointLightsOneMarkerAndOrdersTheTargets) {
    EnvelopeEditView* v = make(0);
    v->setPoint(3); // target 2 in mode 0
    EXPECT_EQ(v->point(), 3);
    // The selected target leads and the others follow in rising order. In mode 0 point p is target
    // p - 1; point 0 has no target, so selecting it gives the plain order, as -1 does.
    EXPECT_EQ(v->orders(), (std::vector<int>{2, 0, 1, 3}));
    for (int p = 0; p < 5; ++p) EXPECT_EQ(v->marker(p)->isOn(), p == 3) << p;
    EXPECT_EQ(v->subviews().back(), v->sustainLabel()) << "the selected marker lies on top";
    EXPECT_EQ(v->subviews()[v->subviews().size() - 2], v->startLabel());

    v->setPoint(4);
    EXPECT_EQ(v->orders(), (std::vector<int>{3, 0, 1, 2}));
    v->setPoint(0); // not a target in mode 0
    EXPECT_EQ(v->orders(), (std::vector<int>{0, 1, 2, 3}));
    v->setPoint(-1);
    EXPECT_EQ(v->orders(), (std::vector<int>{0, 1, 2, 3}));
    for (int p = 0; p < 5; ++p) EXPECT_FALSE(v->marker(p)->isOn()) << p;

    v->setMode(1);
    // This shape skips point 3, so its four targets are points 0, 1, 2 and 4.
    v->setPoint(4); // target 3 in the pitch shape
    EXPECT_EQ(v->orders(), (std::vector<int>{3, 0, 1, 2}));
    v->setPoint(3); // no target in the pitch shape
    EXPECT_EQ(v->orders(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EnvelopeEditor, RedrawsOnlyAfterAChange) {
    EnvelopeEditView* v = make(0);
    v->setEnvelopeTime(1, 30);
    v->updateUI();
    QImage image = render();
    // Draws whatever is still dirty from the setup, so that an empty result further down means no
    // new drawing.
    host().renderDirty(image);
    EXPECT_FALSE(v->renderRequest()) << "drawing clears the request";

    // Equal values raise no request, and neither does a new limit, which changes nothing in the
    // picture.
    v->setEnvelopeTime(1, 30);
    v->setEnvelopeLevel(1, 0);
    v->setEnvelopeMaxLevel(1, 40);
    EXPECT_FALSE(v->renderRequest());
    v->updateUI();
    EXPECT_TRUE(host().renderDirty(image).isEmpty()) << "an unchanged refresh draws nothing";

    // The changes build on each other, so each must differ from what the earlier ones left:
    // setLevels puts 2 into levels[2], where the second change had put 5.
    const std::function<void()> changes[] = {
        [&] { v->setEnvelopeTime(1, 31); },     [&] { v->setEnvelopeLevel(2, 5); },
        [&] { v->setIsDrawZeroLine(true); },    [&] { v->setTimes({0, 1, 2, 3, 4}); },
        [&] { v->setLevels({0, 1, 2, 3, 4}); }, [&] { v->setMode(1); },
        [&] { v->setMinLevel(-50); },           [&] { v->setMaxLevel(50); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        EXPECT_TRUE(v->renderRequest());
        v->updateUI();
        EXPECT_FALSE(host().renderDirty(image).isEmpty());
        EXPECT_FALSE(v->renderRequest());
    }
}

TEST_F(EnvelopeEditor, PaintsFillStrokeAndSquares) {
    EnvelopeEditView* v = make(0);
    v->setTimes({0, 30, 30, 30, 30});
    v->setLevels({0, 99, 60, 60, 0});
    v->updateUI();
    const QImage image = render();
    const int y0 = v->yOfLevel(0);
    const int sustainY = v->yOfLevel(60);
    const QColor stroke(216, 255, 134);
    // Both square probes lie 2 points below the line, so without the squares this one would find
    // black and the next one the fill.
    EXPECT_EQ(colourAt(image, QPointF(6, y0 + 2)), stroke) << "the start square at (5, y(0) - 3)";
    const QPointF release = v->releaseStart();
    EXPECT_EQ(colourAt(image, release + QPointF(-2, 2)), stroke) << "the square at the release start";
    // The hold from 90 to 189 is about 66 points wide, so its middle lies about 33 from either
    // end, clear of the markers, which reach 8 points from their centres.
    const double plateauX = (v->xOfTime(90) + v->xOfTime(189)) / 2.0;
    EXPECT_EQ(colourAt(image, QPointF(plateauX, sustainY + 0.5)), stroke) << "the sustain line";
    const QColor fill = colourAt(image, QPointF(plateauX, (sustainY + y0) / 2.0));
    // RGB (66, 80, 52) at alpha 0.6 over black.
    EXPECT_NEAR(fill.red(), 40, 2);
    // Over black only the alpha share remains: 80 x 0.6 = 48 here, 39.6 for red and 31.2 for blue.
    EXPECT_NEAR(fill.green(), 48, 2);
    EXPECT_NEAR(fill.blue(), 31, 2);
    EXPECT_EQ(colourAt(image, QPointF(plateauX, y0 + 10)), QColor(Qt::black))
        << "nothing below the zero line";
}

} // namespace
} // namespace zem
