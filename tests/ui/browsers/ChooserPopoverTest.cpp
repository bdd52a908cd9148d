/*
 * Reads a row's label from its live cell after scrolling and settling, with a marker text when
 * there is no cell.
 */
#include "ChooserPopoverTest.h"

#include "platform/ui/Label.h"

namespace zem::test {

QString ChooserPopoverTest::rowText(ui::TableView* table, const ui::IndexPath& path) {
    table->scrollRectTo(table->rectForRow(path), ui::ScrollPosition::Middle, false);
    settle();
    ui::TableCell* cell = table->cellForRowAt(path);
    return cell ? cell->textLabel()->text() : QStringLiteral("<no cell>");
}

} // namespace zem::test
