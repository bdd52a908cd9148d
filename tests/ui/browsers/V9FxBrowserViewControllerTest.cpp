/*
 * Tests the popover in which an effect type is chosen for an effect slot. The fixture sets up a
 * chooser with the type in use, connects a recording delegate and opens it; the tests then tap
 * rows, touch outside or resize the window, and compare the chooser's state, its table and the
 * recorded reports. Types run from 0 to 34 while the table addresses them by section and row, so
 * much of the checking concerns the mapping between the two.
 */
#include "ChooserPopoverTest.h"

#include "engine/fx/EffectTypeTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/browsers/V9FxBrowserViewControllerDelegate.h"

#include <optional>

namespace zem {
namespace {

using test::ChooserPopoverTest;

// Stores the type the chooser holds at the moment of the call, so a report sent before the chooser
// had taken the new type would show up as the old number.
class RecordingFxDelegate : public V9FxBrowserViewControllerDelegate {
public:
    void fxChanged(V9FxBrowserViewController& browser) override { reports.push_back(browser.fxIndex()); }
    std::vector<int> reports;
};

class FxChooser : public ChooserPopoverTest {
protected:
    // The setup has to come before open(), because the type given here decides which row is
    // selected and scrolled to on opening. The false and the 3 come back later from isMfx() and
    // fxSlot().
    V9FxBrowserViewController* openFor(int type) {
        auto* chooser = new V9FxBrowserViewController;
        chooser->setupBrowser(false, 3, type);
        chooser->setDelegate(&delegate);
        open(chooser);
        return chooser;
    }
    RecordingFxDelegate delegate;
};

TEST_F(FxChooser, ListsTheFourSectionsWithEveryTypeByItsSharedName) {
    V9FxBrowserViewController* chooser = openFor(0);
    ui::TableView* table = chooser->fxTableView();
    EXPECT_EQ(chooser->title(), "Effect");
    EXPECT_EQ(chooser->preferredContentSize(), QSizeF(250, 704));
    ASSERT_EQ(table->numberOfSections(), 4);
    // The rows follow the display order, not the type number: type 34 stands between 19 and 20, so
    // in section 2 type 19 is row 7, type 34 is row 8 and type 20 is row 9.
    const std::vector<std::pair<QString, std::vector<int>>> expected{
        {"Bypass", {0}},
        {"Single Effect - Ambient", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"Single Effect - Modulation", {12, 13, 14, 15, 16, 17, 18, 19, 34, 20, 21, 22, 23, 24, 25}},
        {"Parallel Effect", {26, 27, 28, 29, 30, 31, 32, 33}},
    };
    std::vector<bool> seen(35, false);
    for (int s = 0; s < 4; ++s) {
        const auto& [title, types] = expected[size_t(s)];
        EXPECT_EQ(V9FxBrowserViewController::sectionTitle(s), title);
        ASSERT_EQ(table->numberOfRows(s), int(types.size())) << title.toStdString();
        for (int r = 0; r < int(types.size()); ++r) {
            const int type = types[size_t(r)];
            EXPECT_EQ(V9FxBrowserViewController::effectTypeAt({s, r}), type);
            EXPECT_EQ(rowText(table, {s, r}), QString::fromLatin1(effectTypeName(type))) << "type " << type;
            ui::TableCell* cell = table->cellForRowAt({s, r});
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->accessibilityLabel(), cell->textLabel()->text());
            EXPECT_EQ(cell->reuseIdentifier(), "FxCell");
            EXPECT_EQ(cell->textLabel()->font().family(), ui::font("Futura", 16).family());
            seen[size_t(type)] = true;
        }
    }
    // The row counts add up to 1 + 11 + 15 + 8 = 35, so 35 marked types also rule out duplicates:
    // a type listed twice would leave another one unmarked.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 35) << "every type is listed once";
    EXPECT_EQ(rowText(table, {2, 3}), "Cross Flanger ") << "the trailing blank stays";
    // The section headers are shown in the list.
    EXPECT_NE(test::findByLabel(table, "Parallel Effect"), nullptr);
}

// The selection is empty for a type without a row, as with -1 and 35, the numbers just outside 0
// to 34.
struct Opening {
    int type;
    std::optional<ui::IndexPath> selected;
};

class FxChooserOpening : public FxChooser, public ::testing::WithParamInterface<Opening> {};

TEST_P(FxChooserOpening, SelectsTheRowInUseCentredOrNothing) {
    const Opening& o = GetParam();
    ui::TableView* table = openFor(o.type)->fxTableView();
    if (!o.selected) {
        EXPECT_FALSE(table->hasSelection());
        return;
    }
    ASSERT_TRUE(table->hasSelection());
    EXPECT_EQ(table->selectedRow(), *o.selected);
    ui::TableCell* cell = table->cellForRowAt(*o.selected);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isSelected());
    // Type 0 is the very first row, and centring it would need a negative offset, so the list has
    // to stay at the top there.
    if (o.selected->section == 2)
        EXPECT_NEAR(placeInList(table, *o.selected), 0.5, 0.01) << "scrolled to the middle";
    else
        EXPECT_EQ(table->contentOffset().y(), 0) << "the first rows cannot be centred";
}

INSTANTIATE_TEST_SUITE_P(EffectTypes, FxChooserOpening,
                         ::testing::Values(Opening{34, ui::IndexPath{2, 8}}, Opening{0, ui::IndexPath{0, 0}},
                                           Opening{15, ui::IndexPath{2, 3}}, Opening{-1, std::nullopt},
                                           Opening{35, std::nullopt}));

TEST_F(FxChooser, ReportsEveryChoiceAtOnceAndStaysOpen) {
    V9FxBrowserViewController* chooser = openFor(34);
    EXPECT_EQ(chooser->fxIndex(), 34);
    EXPECT_EQ(chooser->lastFxIndex(), 34);
    EXPECT_FALSE(chooser->isMfx());
    EXPECT_EQ(chooser->fxSlot(), 3);

    // A tap on the row that is already selected must report as well; a chooser that reacted only
    // to a changed selection would miss it.
    tapRow(chooser->fxTableView(), {2, 8}); // the type in use
    EXPECT_EQ(delegate.reports, std::vector<int>{34});
    tapRow(chooser->fxTableView(), {3, 2});
    EXPECT_EQ(delegate.reports, (std::vector<int>{34, 28}));
    EXPECT_EQ(chooser->fxIndex(), 28);
    EXPECT_EQ(chooser->lastFxIndex(), 34) << "the type in use when set up";
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(chooser->fxTableView()->selectedRow(), (ui::IndexPath{3, 2}));
}

TEST_F(FxChooser, AFreshChooserIsAMasterSlotWithNoTypeInUse) {
    V9FxBrowserViewController chooser;
    EXPECT_TRUE(chooser.isMfx());
    EXPECT_EQ(chooser.fxSlot(), -1);
    EXPECT_EQ(chooser.lastFxIndex(), -1);
    EXPECT_EQ(chooser.delegate(), nullptr);
}

TEST_F(FxChooser, AnOutsideTouchClosesItAndReachesNothingBelow) {
    test::ControlRecorder recorder;
    recorder.watch(other);
    openFor(5);
    // The recorder watches the control below the popover. The touch is used up by closing, so that
    // control gets no event, and closing does not count as a choice either.
    touches().tap(other, QPointF(20, 20), now());
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(FxChooser, AResizeKeepsTheSelectionAndTheUsersScrolling) {
    ui::TableView* table = openFor(34)->fxTableView();
    // Centring the selected row belongs to opening. The offset set here has to outlast the new
    // layout, although the selected row stays the same.
    table->setContentOffset(QPointF(0, 120));
    settle();
    const double height = table->bounds().height();
    host().setWindowSize(QSize(900, 600));
    settle();
    EXPECT_NE(table->bounds().height(), height) << "the popover was laid out again";
    EXPECT_EQ(table->contentOffset().y(), 120);
    EXPECT_EQ(table->selectedRow(), (ui::IndexPath{2, 8}));
}

TEST_F(FxChooser, ADeletedDelegateIsNotCalled) {
    // The delegate is a QObject too, which makes its deletion something that can be tracked. It
    // replaces the delegate set by openFor().
    class ObjectDelegate : public QObject, public RecordingFxDelegate {};
    auto* page = new ObjectDelegate;
    V9FxBrowserViewController* chooser = openFor(1);
    chooser->setDelegate(page);
    delete page;
    // The tap still has to change the type, to 2 for section 1, row 1, even though there is nobody
    // left to tell.
    tapRow(chooser->fxTableView(), {1, 1});
    EXPECT_EQ(chooser->fxIndex(), 2);
    EXPECT_EQ(chooser->delegate(), nullptr);
}

} // namespace
} // namespace zem
