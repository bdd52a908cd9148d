/*
 * Renders styled views and sends them synthetic touches to check what they draw and what they let
 * through. The shadow tests share plate(), which stacks a red view under the blue plate, so a
 * pixel's colour tells whether the plate was cut there. The touch tests attach a recorder before
 * the tap and then compare the events in order. The popover test needs no drawing and looks at the
 * layout flag alone.
 */
#include "harness/UiTest.h"
#include "platform/ui/Button.h"
#include "ui/controls/ComplementShadowView.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9PopoverRootView.h"

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;
using Events = std::vector<ui::ControlEvent>;

class StyledViews : public UiTest {
protected:
    // A red backdrop under a blue plate with a window at (20, 20, 60, 40).
    ComplementShadowView* plate(double radius) {
        // Both views sit at (100, 100), so the window covers x 120 to 180 and y 120 to 160 in the
        // root, where the tests sample.
        auto* backdrop = add(new ui::View(QRectF(100, 100, 100, 80)));
        backdrop->setBackgroundColor(Qt::red);
        auto* view = add(new ComplementShadowView(QRectF(100, 100, 100, 80)));
        view->setShadowColor(Qt::blue);
        view->setContentFrame(QRectF(20, 20, 60, 40));
        view->setCornerRadius(radius);
        return view;
    }
};

TEST_F(StyledViews, ComplementShadowCutsAWindow) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setPixelRatio(scale);
        ComplementShadowView* view = plate(6);
        EXPECT_TRUE(view->drawsInOwnLayer());
        const QImage image = render();
        EXPECT_EQ(colourAt(image, QPointF(105, 105)), QColor(Qt::blue)) << "outside the window";
        EXPECT_EQ(colourAt(image, QPointF(195, 175)), QColor(Qt::blue));
        EXPECT_EQ(colourAt(image, QPointF(150, 140)), QColor(Qt::red)) << "the window shows what lies below";
        // With radius 6 the corner's arc is centred at (126, 126); this point is about 8.2 points
        // away from it, so it stays blue.
        EXPECT_EQ(colourAt(image, QPointF(120.2, 120.2)), QColor(Qt::blue)) << "the rounded corner";
        EXPECT_EQ(colourAt(image, QPointF(121, 130)), QColor(Qt::red)) << "the window's left edge";
        // The loop walks a copy, so deleting a view cannot disturb the iteration, and the next
        // scale starts without this round's views.
        for (ui::View* v : std::vector<ui::View*>(root()->subviews())) delete v;
    }
}

TEST_F(StyledViews, ComplementShadowWithRadius0CutsAPlainRectangle) {
    plate(0);
    const QImage image = render();
    EXPECT_EQ(colourAt(image, QPointF(120.2, 120.2)), QColor(Qt::red)) << "the corner pixel";
    EXPECT_EQ(colourAt(image, QPointF(179.8, 159.8)), QColor(Qt::red));
    EXPECT_EQ(colourAt(image, QPointF(119.8, 130)), QColor(Qt::blue));
    EXPECT_EQ(colourAt(image, QPointF(180.2, 130)), QColor(Qt::blue));
}

TEST_F(StyledViews, ComplementShadowSendsTouchDown) {
    ComplementShadowView* view = plate(6);
    ControlRecorder recorder;
    recorder.watch(view);
    touches().tap(view, QPointF(5, 5), now() + 1);
    EXPECT_EQ(recorder.eventsOf(view), (Events{ui::TouchDown, ui::TouchUpInside}));
}

TEST_F(StyledViews, TransparentViewPassesTouchesOnItsEmptyArea) {
    auto* behind = add(new ui::Button(QRectF(0, 0, 400, 400)));
    auto* overlay = add(new TransparentView(QRectF(0, 0, 400, 400)));
    auto* inside = new ui::Button(QRectF(10, 10, 50, 50));
    overlay->addSubview(inside);
    ControlRecorder recorder;
    recorder.watch(behind);
    recorder.watch(inside);
    EXPECT_EQ(overlay->hitTest(QPointF(200, 200)), nullptr);
    touches().tap(root(), QPointF(200, 200), now() + 1);
    EXPECT_EQ(recorder.eventsOf(behind), (Events{ui::TouchDown, ui::TouchUpInside}));
    // (30, 30) falls on the small button, so the one behind must still count the two events of the
    // first tap.
    touches().tap(root(), QPointF(30, 30), now() + 2);
    EXPECT_EQ(recorder.eventsOf(inside), (Events{ui::TouchDown, ui::TouchUpInside}));
    EXPECT_EQ(recorder.eventsOf(behind).size(), 2u) << "the subview keeps its touches";
}

TEST_F(StyledViews, PopoverRootLaysOutAgainWhenTheInsetsChange) {
    auto* view = add(new V9PopoverRootView(QRectF(0, 0, 300, 200)));
    // Settles any pending layout first; otherwise the flag checked at the end could be left over
    // from construction.
    view->layoutIfNeeded();
    ASSERT_FALSE(view->needsLayout());
    view->safeAreaInsetsDidChange();
    EXPECT_TRUE(view->needsLayout());
}

} // namespace
} // namespace zem
