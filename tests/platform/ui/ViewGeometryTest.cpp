/*
 * Checks the geometry of a view tree without painting: how frame, bounds, centre and transform
 * determine one another, how a resize reaches subviews, when layout runs, how sibling order
 * changes, and which view a point hits. Setting a frame goes through the inverse transform to give
 * the bounds, and point conversion and hit testing then work in those bounds. Order matters in the
 * transform tests, which set the transform before the frame. Subviews are listed from back to
 * front, and hit testing prefers the front.
 */
#include "harness/UiTest.h"

#include <QTransform>
#include <cmath>

namespace zem::ui {
namespace {

using test::UiTest;

// Frames pass through a transform and its inverse, which leaves tiny rounding errors, so the sides
// are compared with a tolerance.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(ViewGeometry, FrameOfATurnedViewSetsBoundsThroughTheInverseTransform) {
    View caption;
    caption.setTransform(QTransform().rotate(-90));
    // A quarter turn swaps the sides: a frame 10 wide and 180 high needs bounds 180 wide and 10
    // high. The centre is that of the frame, (30 + 5, 56 + 90) = (35, 146).
    caption.setFrame(QRectF(30, 56, 10, 180));
    expectRect(caption.bounds(), QRectF(0, 0, 180, 10));
    EXPECT_NEAR(caption.center().x(), 35, 1e-9);
    EXPECT_NEAR(caption.center().y(), 146, 1e-9);
    expectRect(caption.frame(), QRectF(30, 56, 10, 180));
    // Reads bottom to top: the start of the text (left of the bounds) is at the bottom.
    const QPointF start = caption.convertPointTo(QPointF(0, 5), nullptr);
    // The left edge of the bounds lands on the bottom edge of the frame, 56 + 180 = 236.
    EXPECT_NEAR(start.y(), 236, 1e-9);
}

TEST(ViewGeometry, ScaledRootMapsWindowPointsToDesignPoints) {
    View root;
    const double s = 0.707;
    root.setTransform(QTransform::fromScale(s, s));
    root.setFrame(QRectF(0, 0, 1024 * s, 768 * s));
    expectRect(root.bounds(), QRectF(0, 0, 1024, 768));
    auto* child = new View(QRectF(100, 200, 50, 50));
    root.addSubview(child);
    // A null view stands for window coordinates. The scale is divided out to give (125, 225) in
    // the root, and the child's origin (100, 200) is then taken off, leaving (25, 25).
    const QPointF inChild = child->convertPointFrom(QPointF(125 * s, 225 * s), nullptr);
    EXPECT_NEAR(inChild.x(), 25, 1e-9);
    EXPECT_NEAR(inChild.y(), 25, 1e-9);
    // hitTest() expects a point in the view's own coordinates, so the window point is converted
    // first; it becomes (110, 210), inside the child.
    EXPECT_EQ(root.hitTest(root.convertPointFrom(QPointF(110 * s, 210 * s), nullptr)), child);
}

TEST(ViewGeometry, AutoresizingMasksFollowAResize) {
    View parent(QRectF(0, 0, 400, 300));
    auto* fill = new View(QRectF(10, 20, 380, 260));
    fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight); // 18
    // The right margin is 400 - 350 = 50 and is not flexible, so it must still be 50 after the
    // resize: 500 - 450.
    auto* corner = new View(QRectF(300, 100, 50, 100));
    corner->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin | FlexibleBottomMargin); // 41
    parent.addSubview(fill);
    parent.addSubview(corner);
    ASSERT_EQ(fill->autoresizingMask(), 18u);
    ASSERT_EQ(corner->autoresizingMask(), 41u);

    // Both sides grow by 100. The filling view has fixed margins, so its width takes all of it,
    // 380 to 480, and its height likewise, 260 to 360.
    parent.setFrame(QRectF(0, 0, 500, 400));
    expectRect(fill->frame(), QRectF(10, 20, 480, 360));
    // Horizontally only the left margin grows; vertically the two margins (100 and 100) share 100.
    expectRect(corner->frame(), QRectF(400, 150, 50, 100));
}

class LayoutCounter : public View {
public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST(ViewGeometry, BoundsSizeChangeLaysOutOnceWhenAsked) {
    LayoutCounter view(QRectF(0, 0, 10, 10));
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 1);
    view.setCenter(QPointF(50, 50));
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 1) << "a move is no reason to lay out";
    view.setFrame(QRectF(0, 0, 20, 10));
    // The new size already asks for a layout, and this asks again. Requests do not add up: the
    // first layoutIfNeeded() serves both and the second finds nothing pending.
    view.setNeedsLayout();
    view.layoutIfNeeded();
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 2);
}

TEST(ViewGeometry, SubviewOrderOperations) {
    View parent;
    auto* a = new View;
    auto* b = new View;
    auto* c = new View;
    parent.addSubview(a);
    parent.addSubview(b);
    // Index 0 is the back of the order, so the view added last ends up behind the other two.
    parent.insertSubview(c, 0);
    EXPECT_EQ(parent.subviews(), (std::vector<View*>{c, a, b}));
    parent.bringSubviewToFront(c);
    EXPECT_EQ(parent.subviews(), (std::vector<View*>{a, b, c}));
    parent.sendSubviewToBack(b);
    EXPECT_EQ(parent.subviews(), (std::vector<View*>{b, a, c}));
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    delete a; // a removed view belongs to its remover
    EXPECT_EQ(parent.subviews(), (std::vector<View*>{b, c}));
}

// --- Hit testing ---

class PassThroughView : public View {
public:
    using View::View;
    // The base search returns the deepest view hit, or this view if no subview took the point.
    // Turning the latter into null lets the superview go on to the siblings behind.
    View* hitTest(const QPointF& point) override {
        View* hit = View::hitTest(point);
        return hit == this ? nullptr : hit;
    }
};

TEST(ViewHitTest, SkipsHiddenNonInteractiveFaintAndOutsideViews) {
    View root(QRectF(0, 0, 100, 100));
    auto* behind = new View(QRectF(0, 0, 100, 100));
    root.addSubview(behind);
    struct Case {
        const char* name;
        void (*setUp)(View&);
    } cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"non-interactive", [](View& v) { v.setUserInteractionEnabled(false); }},
        {"alpha 0.005", [](View& v) { v.setAlpha(0.005); }},
    };
    for (const Case& c : cases) {
        auto* front = new View(QRectF(10, 10, 50, 50));
        root.addSubview(front);
        // Proves that the view is hit before the change, so that a miss afterwards is due to that
        // change alone.
        ASSERT_EQ(root.hitTest(QPointF(20, 20)), front);
        c.setUp(*front);
        EXPECT_EQ(root.hitTest(QPointF(20, 20)), behind) << c.name;
        // Deleting the view also takes it out of the root, so the next case starts with only the
        // view behind.
        delete front;
    }
    auto* front = new View(QRectF(10, 10, 50, 50));
    root.addSubview(front);
    EXPECT_EQ(root.hitTest(QPointF(70, 70)), behind) << "outside";
    // Outside the root's own bounds not even the root is returned.
    EXPECT_EQ(root.hitTest(QPointF(200, 20)), nullptr);
    // A subview sticking out of its superview is not hit outside it.
    auto* stickingOut = new View(QRectF(40, 40, 30, 30));
    front->addSubview(stickingOut);
    EXPECT_EQ(root.hitTest(QPointF(80, 80)), behind);
    // In root coordinates the subview starts at 50 and its superview ends at 60, so (55, 55) is
    // inside both.
    EXPECT_EQ(root.hitTest(QPointF(55, 55)), stickingOut);
}

TEST(ViewHitTest, APassThroughContainerReachesTheSiblingBehind) {
    View root(QRectF(0, 0, 100, 100));
    auto* sibling = new View(QRectF(0, 0, 100, 100));
    auto* container = new PassThroughView(QRectF(0, 0, 100, 100));
    auto* inside = new View(QRectF(0, 0, 20, 20));
    root.addSubview(sibling);
    root.addSubview(container);
    container->addSubview(inside);
    EXPECT_EQ(root.hitTest(QPointF(10, 10)), inside);
    // Only the container itself covers (50, 50), and it declines. At (10, 10) its subview answers
    // before the sibling is asked.
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), sibling);
}

} // namespace
} // namespace zem::ui
