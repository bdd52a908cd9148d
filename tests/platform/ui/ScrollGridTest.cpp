/*
 * Tests scrolling by touch, and a grid that scrolls too, using scripted touches with explicit
 * times. The times matter because the release speed drives the fling, and advance() then runs the
 * deceleration. The tests also settle who gets a drag: a scroll view takes it from a label, a
 * button keeps it, and an inner scroll view takes it instead of the outer one. The grid test
 * counts the cells made to check reuse.
 */
#include "harness/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace zem::ui {
namespace {

using test::UiTest;
using Scrolling = UiTest;

// A label that records its touches.
class TouchLabel : public Label {
public:
    using Label::Label;
    int began = 0, cancelled = 0;
    void touchesBegan(const TouchSet&, const TouchEvent&) override { ++began; }
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override { ++cancelled; }
};

TEST_F(Scrolling, AFlungDragDeceleratesAndStopsInsideTheContent) {
    // With or without bounces the drag past the top must end at the same offset, so both run the
    // same steps.
    for (bool bounces : {true, false}) {
        auto* scroll = add(new ScrollView(QRectF(0, 0, 300, 200)));
        scroll->setContentSize(QSizeF(300, 2000));
        scroll->setBounces(bounces);
        auto* label = new TouchLabel(QRectF(0, 0, 300, 2000));
        label->setUserInteractionEnabled(true);
        scroll->addSubview(label);
        double t = now();
        touches().touch(1).down(QPointF(150, 150), t);
        // 100 points down in 0.05 seconds, from an offset of 0, pull past the top. The label gets
        // the touch first and then loses it to the scroll view.
        for (int i = 1; i <= 5; ++i) touches().touch(1).move(QPointF(150, 150 + 20 * i), t + 0.01 * i);
        EXPECT_EQ(label->began, 1);
        EXPECT_EQ(label->cancelled, 1) << "the label's touch turns into scrolling";
        touches().touch(1).up(t + 0.05);
        advance(3);
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0)) << "flung past the top, back at it";

        t = now();
        touches().touch(1).down(QPointF(150, 190), t);
        for (int i = 1; i <= 5; ++i) touches().touch(1).move(QPointF(150, 190 - 30 * i), t + 0.01 * i);
        touches().touch(1).up(t + 0.05);
        EXPECT_GT(scroll->contentOffset().y(), 100);
        advance(5);
        EXPECT_FALSE(scroll->isDecelerating());
        const double y = scroll->contentOffset().y();
        EXPECT_GT(y, 200);
        // 2000 of content less 200 of view height leaves 1800 as the furthest offset.
        EXPECT_LE(y, 1800);
        delete scroll;
    }
}

TEST_F(Scrolling, ADragStartingOnAButtonNeverScrolls) {
    auto* scroll = add(new ScrollView(QRectF(0, 0, 300, 200)));
    scroll->setContentSize(QSizeF(300, 2000));
    auto* button = new Button(QRectF(50, 50, 100, 60));
    scroll->addSubview(button);
    const double t = now();
    touches().touch(1).down(button, QPointF(50, 30), t);
    // The move ends 90 points higher, above the button's top edge, yet the button still holds the
    // touch.
    touches().touch(1).move(button, QPointF(50, -60), t + 0.05);
    EXPECT_EQ(host().viewHoldingTouch(1), button);
    touches().touch(1).up(t + 0.1);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(Scrolling, ANestedScrollViewTakesTheDragAlone) {
    auto* outer = add(new ScrollView(QRectF(0, 0, 300, 400)));
    outer->setContentSize(QSizeF(300, 2000));
    auto* inner = new ScrollView(QRectF(0, 0, 300, 200));
    inner->setContentSize(QSizeF(300, 1000));
    outer->addSubview(inner);
    const double t = now();
    touches().touch(1).down(QPointF(150, 150), t);
    for (int i = 1; i <= 4; ++i) touches().touch(1).move(QPointF(150, 150 - 20 * i), t + 0.05 * i);
    touches().touch(1).up(t + 0.5);
    EXPECT_GT(inner->contentOffset().y(), 40);
    EXPECT_EQ(outer->contentOffset().y(), 0);
}

// Numbered cells, counting how many were made.
class Cells {
public:
    // The callbacks keep this object's address, so it must stay in place while the grid can call
    // them.
    explicit Cells(GridView& grid, int count) {
        grid.itemCount = [count] { return count; };
        grid.cellForItem = [this](GridView& g, int) {
            GridCell* cell = g.dequeueCell(QStringLiteral("cell"));
            // dequeueCell() gives null when it has no cell to reuse, so made counts new cells and
            // not requests.
            if (!cell) ++made, cell = new GridCell(QStringLiteral("cell"));
            return cell;
        };
        grid.onSelect = [this](int i) { selects.push_back(i); };
    }
    int made = 0;
    std::vector<int> selects;
};

TEST_F(Scrolling, AGridFlowsInColumnsAndSelectsByTap) {
    auto* grid = add(new GridView(QRectF(0, 0, 400, 160)));
    Cells cells(*grid, 44);
    grid->setItemSize(QSizeF(79, 79));
    grid->setSpacing(1, 1);
    settle();
    EXPECT_EQ(grid->rowCount(), 2);
    // Two rows need 79 + 1 + 79 = 159 of the 160 points, so 44 items fill 22 columns. Items run
    // down each column first: item 5 is in column 2, row 1, counted from 0, at (160, 80).
    EXPECT_EQ(grid->columnCount(), 22);
    EXPECT_EQ(grid->itemRect(5), QRectF(160, 80, 79, 79));
    EXPECT_EQ(grid->visibleCells().size(), 10u) << "five columns of two are visible";

    const double t = now();
    touches().tap(root(), QPointF(170, 90), t);
    touches().tap(root(), QPointF(170, 90), t + 0.2);
    // Tapping an item that is already selected reports it again.
    EXPECT_EQ(cells.selects, (std::vector<int>{5, 5}));
    EXPECT_TRUE(grid->isSelected(5));

    // A drag selects nothing.
    touches().touch(2).down(QPointF(170, 10), t + 1);
    touches().touch(2).move(QPointF(100, 10), t + 1.05);
    touches().touch(2).up(t + 1.1);
    EXPECT_EQ(cells.selects.size(), 2u);
    EXPECT_GT(grid->contentOffset().x(), 0);

    // A vertical wheel scrolls the horizontal grid.
    const double x = grid->contentOffset().x();
    host().dispatchWheel({QPointF(100, 50), QPointF(0, -120), QPointF(), Qt::NoModifier});
    EXPECT_GT(grid->contentOffset().x(), x);

    // A cell without interaction cannot be selected.
    grid->setContentOffset(QPointF(0, 0));
    grid->cellForItemAt(0)->setUserInteractionEnabled(false);
    touches().tap(root(), QPointF(10, 10), t + 3);
    EXPECT_EQ(cells.selects.size(), 2u);
    // The grid has 44 items and shows 10 at rest; a limit of 14 proves that cells are reused after
    // scrolling.
    EXPECT_LE(cells.made, 14);
}

} // namespace
} // namespace zem::ui
