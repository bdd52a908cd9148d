/*
 * Checks the list of the sixteen scale types: the names it shows, the row it selects on opening
 * and what it reports when rows are tapped. Each list is given its type and delegate before it is
 * presented, and choices come back through a delegate that keeps them in order. The names
 * themselves are tested first without any view, since the list's rows are compared with them
 * later.
 */
#include "ui/browsers/ChooserPopoverTest.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/editors/TuningScaleTypeNames.h"
#include "ui/editors/V9ScaleTypeBrowserViewController.h"
#include "ui/editors/V9ScaleTypeBrowserViewControllerDelegate.h"

namespace zem {
namespace {

using test::ChooserPopoverTest;

class RecordingTypeDelegate : public V9ScaleTypeBrowserViewControllerDelegate {
public:
    // Reads the type back from the browser instead of receiving it, so the browser must store the
    // new type before it calls its delegate.
    void typeChanged(V9ScaleTypeBrowserViewController& browser) override {
        reports.push_back(browser.type());
    }
    std::vector<int> reports;
};

class ScaleTypeList : public ChooserPopoverTest {
protected:
    // The type is set before the list opens because the selected row and the scroll position are
    // checked as they stand right after opening.
    V9ScaleTypeBrowserViewController* openFor(int type) {
        auto* chooser = new V9ScaleTypeBrowserViewController;
        chooser->setType(type);
        chooser->setDelegate(&delegate);
        open(chooser);
        return chooser;
    }
    RecordingTypeDelegate delegate;
};

// The index is the type number. Types 0 to 3 are the fixed tunings and 4 to 15 the user scales, so
// "User n" is type n + 3: type 4 is "User 1" and type 15 is "User 12".
TEST(TuningScaleTypeNamesTest, OneNamePerType) {
    const char* names[] = {"Equal Temp", "Equal Temp Random Pitch",
                           "Pure Major", "Pure Minor",
                           "User 1",     "User 2",
                           "User 3",     "User 4",
                           "User 5",     "User 6",
                           "User 7",     "User 8",
                           "User 9",     "User 10",
                           "User 11",    "User 12"};
    for (int type = 0; type < TuningScaleTypeNames::kCount; ++type) {
        EXPECT_EQ(TuningScaleTypeNames::name(type), QString::fromLatin1(names[type])) << type;
        EXPECT_EQ(TuningScaleTypeNames::isUserScale(type), type >= 4) << type;
    }
    // -1 and 16 lie just outside the two ends of the range; they give an empty name and do not
    // count as user scales.
    for (int type : {-1, 16, 1000}) {
        EXPECT_EQ(TuningScaleTypeNames::name(type), QString()) << type;
        EXPECT_FALSE(TuningScaleTypeNames::isUserScale(type)) << type;
    }
}

TEST_F(ScaleTypeList, ListsTheSixteenTypesInFutura) {
    V9ScaleTypeBrowserViewController* chooser = openFor(0);
    EXPECT_EQ(chooser->title(), "Scale Type");
    EXPECT_EQ(chooser->preferredContentSize(), QSizeF(250, 704));
    ui::TableView* table = chooser->scaleTypeTableView();
    ASSERT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRows(0), 16);
    // A literal name for one row. The loop below compares with the name table only, and would not
    // notice an error in the table itself.
    EXPECT_EQ(rowText(table, {0, 5}), "User 2");
    for (int r = 0; r < 16; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rowText(table, {0, r}), TuningScaleTypeNames::name(r));
        ui::TableCell* cell = table->cellForRowAt({0, r});
        EXPECT_EQ(cell->reuseIdentifier(), "StyleTypeCell");
        EXPECT_EQ(cell->textLabel()->font(), ui::font(QStringLiteral("Futura"), 16));
        EXPECT_EQ(cell->accessibilityLabel(), TuningScaleTypeNames::name(r));
    }
}

TEST_F(ScaleTypeList, SelectsTheTypeInUseOrNothingOutOfRange) {
    // Pairs of type and expected row, where row -1 means no selection. Types -1 and 16 are the
    // nearest values out of range.
    const std::vector<std::pair<int, int>> cases{{15, 15}, {0, 0}, {8, 8}, {-1, -1}, {16, -1}};
    for (const auto& [type, row] : cases) {
        SCOPED_TRACE(type);
        V9ScaleTypeBrowserViewController* chooser = openFor(type);
        ui::TableView* table = chooser->scaleTypeTableView();
        EXPECT_TRUE(chooser->isLayouted());
        if (row < 0) {
            EXPECT_FALSE(table->hasSelection());
        } else {
            ASSERT_TRUE(table->hasSelection());
            EXPECT_EQ(table->selectedRow(), (ui::IndexPath{0, row}));
            // Scrolled towards the middle, as far as the list goes: the row is in full view.
            const double place = placeInList(table, {0, row});
            EXPECT_GT(place, 0);
            EXPECT_LT(place, 1);
            const QRectF r = table->rectForRow({0, row});
            EXPECT_GE(r.top(), table->contentOffset().y());
            // The small allowance absorbs rounding in the sum of offset and height.
            EXPECT_LE(r.bottom(), table->contentOffset().y() + table->bounds().height() + 1e-9);
            // Row 8 has enough rows on both sides to reach the middle; rows 0 and 15 are held back
            // by the ends of the list.
            if (row == 8) EXPECT_NEAR(place, 0.5, 0.05);
        }
        // Closes this list before the next case presents another one from the same presenter.
        presenter->dismiss(false);
        settle();
    }
}

// Opens with type 6 and taps row 6 first, so the first report comes from a choice that changes
// nothing. The list stays open between taps, which lets one list report 6, 1 and 15 in turn.
TEST_F(ScaleTypeList, ReportsEveryChoiceAtOnceAlsoTheTypeInUseAndStaysOpen) {
    V9ScaleTypeBrowserViewController* chooser = openFor(6);
    ui::TableView* table = chooser->scaleTypeTableView();
    tapRow(table, {0, 6});
    tapRow(table, {0, 1});
    tapRow(table, {0, 15});
    EXPECT_EQ(delegate.reports, (std::vector<int>{6, 1, 15}));
    EXPECT_EQ(chooser->type(), 15);
    EXPECT_TRUE(isOpen());
}

// The recorder watches the control under the touch, so an empty event list shows that the popover
// used the touch up. Closing this way is not a choice, so the delegate hears nothing either.
TEST_F(ScaleTypeList, AnOutsideTouchClosesItAndReachesNothingBelow) {
    test::ControlRecorder recorder;
    recorder.watch(other);
    openFor(3);
    touches().tap(other, QPointF(20, 20), now());
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(delegate.reports.empty());
}

} // namespace
} // namespace zem
