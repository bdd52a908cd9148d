// The information screen's table cell: a table cell with a button at its right end
// that never shows the cell's highlight or selection (the screen keeps it hidden).
// Main thread.
#pragma once

#include "platform/ui/TableView.h"

namespace zem {

namespace ui {
class Button;
}

class OvraiAppTableViewCell : public ui::TableCell {
    Q_OBJECT
public:
    OvraiAppTableViewCell(ui::TableCellStyle style, const QString& reuseIdentifier);

    ui::Button* button() const { return cellButton; }
    void setSelected(bool selected, bool animated = false) override;

private:
    ui::Button* cellButton;
};

} // namespace zem
