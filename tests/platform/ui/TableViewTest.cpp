/*
 * Tests a table view with rows of two heights: where rows lie, how they are selected, and how a
 * row is deleted. The fixture holds the row names and answers the table's callbacks from them, so
 * the names and the table must change together. Deletion starts with a swipe, right click or long
 * press that shows a button; a tap on it asks the fixture, which refuses or removes the row
 * according to accept.
 */
#include "harness/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace zem::ui {
namespace {

using test::UiTest;

// A table of named rows in one section, 42 high, the even ones 78.
class Tables : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = add(new TableView(QRectF(0, 0, 300, 400)));
        for (int i = 0; i < 40; ++i) names.push_back(QStringLiteral("Row %1").arg(i));
        table->rowCount = [this](int) { return int(names.size()); };
        table->heightForRow = [](const IndexPath& p) { return p.row % 2 ? 42.0 : 78.0; };
        table->cellForRow = [this](TableView& t, const IndexPath& p) {
            TableCell* cell = t.dequeueCell(QStringLiteral("row"));
            if (!cell) cell = new TableCell(TableCellStyle::Subtitle, QStringLiteral("row"));
            cell->textLabel()->setText(names[size_t(p.row)]);
            return cell;
        };
        table->canDeleteRow = [](const IndexPath&) { return true; };
        table->deleteTitle = [](const IndexPath&) { return QStringLiteral("Delete"); };
        table->onDeleteRequested = [this](const IndexPath& p) {
            ++asked;
            if (!accept) return;
            // The name goes first, because rowCount reads this list and has to give the new number
            // when the table updates.
            names.erase(names.begin() + p.row);
            table->deleteRow(p, true);
        };
        table->onSelect = [this](const IndexPath& p) { selected.push_back(p.row); };
        table->reloadData();
        settle();
    }
    // Hidden or fully transparent cells are skipped, so a row that has faded out is not found even
    // if its cell object remains.
    TableCell* cellNamed(const QString& name) {
        for (TableCell* c : table->visibleCells())
            if (!c->isHidden() && c->alpha() > 0 && c->textLabel()->text() == name) return c;
        return nullptr;
    }
    TableView* table = nullptr;
    std::vector<QString> names;
    std::vector<int> selected;
    int asked = 0;
    bool accept = false;
};

TEST_F(Tables, PerRowHeightsAndSelectingInTheMiddleCentresTheRow) {
    // Rows 0 to 2 take 78 + 42 + 78 = 198 points, so row 3 starts there.
    EXPECT_EQ(table->rectForRow({0, 3}), QRectF(0, 78 + 42 + 78, 300, 42));
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 20 * 78 + 20 * 42);
    EXPECT_LE(table->visibleCells().size(), 8u) << "only visible rows have cells";
    table->selectRow({0, 20}, false, ScrollPosition::Middle);
    const QRectF row = table->rectForRow({0, 20});
    // Row 20 starts at 10 * 120 = 1200 and is 78 high, so its centre is 1239. Half the table's
    // height is 200, which gives an offset of 1039.
    EXPECT_DOUBLE_EQ(table->contentOffset().y() + 200, row.center().y());
    ASSERT_NE(table->cellForRowAt({0, 20}), nullptr);
    EXPECT_TRUE(table->cellForRowAt({0, 20})->isSelected());

    touches().tap(root(), QPointF(100, 200), now());
    // The list holds just the tap: selecting from code with selectRow() did not call onSelect.
    EXPECT_EQ(selected, std::vector<int>{20});
}

TEST_F(Tables, ARefusedDeletionKeepsTheRowAnAcceptedOneFadesItOut) {
    // A leftward swipe shows the button; a tap on it asks the owner, who refuses.
    const double t = now();
    touches().touch(1).down(QPointF(200, 100), t);
    touches().touch(1).move(QPointF(150, 100), t + 0.05);
    touches().touch(1).up(t + 0.1);
    ASSERT_TRUE(table->isShowingDeleteButton());
    touches().tap(table->deleteButtonView(), QPointF(20, 20), t + 0.5);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(table->numberOfRows(0), 40);
    EXPECT_NE(cellNamed(QStringLiteral("Row 1")), nullptr);

    // A right click shows it too; any other touch hides it.
    touches().rightClick(QPointF(100, 100));
    ASSERT_TRUE(table->isShowingDeleteButton());
    touches().tap(root(), QPointF(50, 300), t + 1);
    EXPECT_FALSE(table->isShowingDeleteButton());
    EXPECT_TRUE(selected.empty()) << "the touch that hides the button selects nothing";

    // A long press shows it; accepted, the row fades out.
    accept = true;
    touches().touch(2).down(QPointF(100, 100), t + 2);
    advance(0.6);
    touches().touch(2).up(t + 2.7);
    ASSERT_TRUE(table->isShowingDeleteButton());
    // Fetched before the tap, while the name still finds it. The pointer then serves to watch the
    // fade.
    TableCell* gone = cellNamed(QStringLiteral("Row 1"));
    touches().tap(table->deleteButtonView(), QPointF(20, 20), t + 3);
    // The row count drops at once, while the cell is still fading out.
    EXPECT_EQ(table->numberOfRows(0), 39);
    ASSERT_NE(gone, nullptr);
    advance(0.1);
    EXPECT_LT(gone->shownAlpha(), 1);
    EXPECT_GT(gone->shownAlpha(), 0);
    settle();
    EXPECT_EQ(cellNamed(QStringLiteral("Row 1")), nullptr);
    EXPECT_NE(cellNamed(QStringLiteral("Row 2")), nullptr);
}

} // namespace
} // namespace zem::ui
