/*
 * Places a button at the cell's right end and keeps the cell's selection from showing on it.
 */
#include "ui/info/OvraiAppTableViewCell.h"

#include "platform/ui/Button.h"

namespace zem {

OvraiAppTableViewCell::OvraiAppTableViewCell(ui::TableCellStyle style, const QString& reuseIdentifier)
    : ui::TableCell(style, reuseIdentifier) {
    const QRectF b = bounds();
    // Starting 85 points from the edge at 70 wide leaves 15 free; 14 is half the height, which
    // centres it.
    cellButton =
        new ui::Button(QRectF(b.right() - 85, b.top() + b.height() / 2 - 14, 70, 28), ui::ButtonType::System);
    // Flexible left, top and bottom margins: it keeps to the right end, centred.
    cellButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin |
                                    ui::FlexibleBottomMargin);
    addSubview(cellButton);
}

void OvraiAppTableViewCell::setSelected(bool selected, bool animated) {
    ui::TableCell::setSelected(selected, animated);
    // Cleared after the base call, which could otherwise have the last word.
    cellButton->setSelected(false);
    cellButton->setHighlighted(false);
}

} // namespace zem
