// The main screen's and the mode bar's layout arithmetic, without views.
#include "ui/main/V9MainViewController.h"
#include "ui/main/V9ModeBarViewController.h"

#include <gtest/gtest.h>

namespace zem::ui {
namespace {

using Main = V9MainViewController;

TEST(MainSurfaceFit, ScalesTheDesignSurfaceIntoTheWindow) {
    struct Case {
        QSizeF window;
        bool phone;
        double scale;
        QRectF root;
        QSizeF shown; // design points
    };
    // A tablet window takes the smaller ratio and centres the surface: for 1600 x 900 the ratios
    // are 1.5625 and 1.171875, the width becomes 1200, and 400 / 2 = 200 stays free on each side.
    // A phone fits the width alone and shows less height instead: 375 * 1024 / 724 is about 530
    // points.
    const Case cases[] = {
        {{1024, 768}, false, 1.0, {0, 0, 1024, 768}, {1024, 768}},
        {{2048, 1536}, false, 2.0, {0, 0, 2048, 1536}, {1024, 768}},
        {{1600, 900}, false, 1.171875, {200, 0, 1200, 900}, {1024, 768}},
        {{800, 800}, false, 0.78125, {0, 100, 800, 600}, {1024, 768}},
        {{724, 375}, true, 724.0 / 1024, {0, 0, 724, 375}, {1024, 375 * 1024.0 / 724}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << " x " << c.window.height());
        const MainSurfaceFit fit = Main::fitSurface(QRectF(QPointF(0, 0), c.window), c.phone);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.rootFrame, c.root);
        EXPECT_DOUBLE_EQ(fit.rootBounds.width(), c.shown.width());
        EXPECT_DOUBLE_EQ(fit.rootBounds.height(), c.shown.height());
    }
}

TEST(MainSurfaceFit, PhoneShowsAbout530PointsWithThePanelsAtTheBottom) {
    const MainSurfaceFit fit = Main::fitSurface(QRectF(0, 0, 724, 375), true);
    EXPECT_NEAR(fit.scale, 0.707, 0.001);
    // int() drops the fraction. The height is about 530.39, so the compact panel (110 high) starts
    // at 420.39 and the full keyboard (310 high) at 220.39. When not shown, the keyboard starts at
    // the lower edge, just out of sight.
    EXPECT_EQ(int(fit.rootBounds.height()), 530);
    EXPECT_EQ(int(Main::miniKeyboardViewFrameIn(fit.rootBounds).y()), 420);
    EXPECT_EQ(int(Main::fullKeyboardViewFrameIn(fit.rootBounds, true).y()), 220);
    EXPECT_DOUBLE_EQ(Main::fullKeyboardViewFrameIn(fit.rootBounds, false).y(), fit.rootBounds.height());
}

TEST(MainFrames, FollowTheDesignSurface) {
    const QRectF root(0, 0, 1024, 768);
    EXPECT_EQ(Main::scrollViewFrameIn(root, false), root);
    // The view gives up 200 points, the difference between the full keyboard's 310 and the compact
    // panel's 110.
    EXPECT_EQ(Main::scrollViewFrameIn(root, true), QRectF(0, 0, 1024, 568));
    EXPECT_EQ(Main::baseViewFrameIn(root, true), QRectF(0, 0, 1024, 951));
    // The base is 183 taller than the root. Moved up by that amount, its lower edge meets the
    // root's at 768 and the mode bar, at 183 in the base, reaches the top.
    EXPECT_EQ(Main::baseViewFrameIn(root, false), QRectF(0, -183, 1024, 951));
    const QRectF base(0, 0, 1024, 951);
    EXPECT_EQ(Main::modeBarViewFrameIn(base), QRectF(0, 183, 1024, 60));
    EXPECT_EQ(Main::containerViewFrameIn(base), QRectF(0, 243, 1024, 614));
    EXPECT_EQ(Main::logoViewFrameIn(base), QRectF(900, 183, 124, 60));
    EXPECT_EQ(Main::miniKeyboardViewFrameIn(root), QRectF(0, 658, 1024, 110));
    EXPECT_EQ(Main::fullKeyboardViewFrameIn(root, true), QRectF(0, 458, 1024, 310));
}

TEST(ModeBarFrames, FollowTheBarsRules) {
    const QRectF bar(0, 0, 1024, 60);
    // The keys repeat every 66.5 points, while the menu keys below repeat every 53, their own
    // width, and so touch each other.
    const double keys[] = {707.5, 774, 840.5};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(V9ModeBarViewController::modeButtonFrame(bar, i), QRectF(keys[i], 9, 48, 58));
    const double menus[] = {21, 74, 127};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(V9ModeBarViewController::menuButtonFrame(bar, i), QRectF(menus[i], 22, 53, 30));
    const QRectF display = V9ModeBarViewController::nameDisplayFrame(bar);
    EXPECT_EQ(display, QRectF(270, 4, 384, 46));
    const QRectF inside(0, 0, 384, 46);
    // The step of 10 leaves 2 points between indicators 8 wide; number 15 starts at 113 + 150 =
    // 263.
    for (int n : {0, 1, 15})
        EXPECT_EQ(V9ModeBarViewController::midiIndicatorFrame(inside, n), QRectF(113 + 10 * n, 40, 8, 4));
    EXPECT_EQ(V9ModeBarViewController::midiLabelFrame(inside, QSizeF(14, 8)), QRectF(94, 38, 14, 8));
    // With the indicators shown, the name gives up the lowest 6 points and ends at 40, where they
    // begin.
    EXPECT_EQ(V9ModeBarViewController::nameLabelFrame(inside, true), QRectF(0, 0, 384, 40));
    EXPECT_EQ(V9ModeBarViewController::nameLabelFrame(inside, false), inside);
    // A wider bar keeps the keys at its right end and the menu keys at its left.
    const QRectF wide(0, 0, 1200, 60);
    // The distances come from the normal bar: 1024 - 840.5 = 183.5 and 1024 - 270 = 754.
    EXPECT_DOUBLE_EQ(V9ModeBarViewController::modeButtonFrame(wide, 2).x(), 1200 - 183.5);
    EXPECT_DOUBLE_EQ(V9ModeBarViewController::nameDisplayFrame(wide).x(), 1200 - 754);
}

} // namespace
} // namespace zem::ui
