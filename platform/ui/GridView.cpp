/*
 * Lays items out in columns filled from top to bottom, scrolling sideways, with cells only for the
 * items in view. reloadData reads the count and moves the shown cells to the pool; updateCells
 * asks cellForItem for cells as items come into the bounds, and that callback can reuse pooled
 * ones through dequeueCell. The touch handlers recognise a tap and turn it into a selection.
 */
#include "platform/ui/GridView.h"

#include "platform/ui/Touch.h"

#include <cmath>

namespace zem::ui {

namespace {
constexpr double kTapSlop = 10; // points a tap may move
}

void GridCell::setSelected(bool s) {
    if (s == selectedFlag) return;
    selectedFlag = s;
    setNeedsDisplay();
}

GridView::GridView(const QRectF& frame) : ScrollView(frame) {}

void GridView::setItemSize(const QSizeF& size) {
    item = size;
    reloadData();
}

void GridView::setSpacing(double lineSpacing, double itemSpacing) {
    lines = lineSpacing;
    items = itemSpacing;
    reloadData();
}

int GridView::rowCount() const {
    if (item.height() <= 0) return 1;
    // n rows have n - 1 gaps, so one gap is added to both sides: height 320 with items of 100 and
    // gaps of 10 gives 330 / 110 = 3 rows. The tiny addend keeps an exact fit from rounding down.
    // An item taller than the view still gets one row.
    return std::max(1, int(std::floor((bounds().height() + items) / (item.height() + items) + 1e-9)));
}

int GridView::columnCount() const {
    const int rows = rowCount();
    // Rounds up: 7 items in 3 rows need 3 columns.
    return (count + rows - 1) / rows;
}

QRectF GridView::itemRect(int index) const {
    const int rows = rowCount();
    // With 3 rows, index 7 is column 2, row 1. The line spacing separates columns, the item
    // spacing rows.
    const int column = index / rows, row = index % rows;
    return QRectF(column * (item.width() + lines), row * (item.height() + items), item.width(),
                  item.height());
}

int GridView::itemAt(const QPointF& p) const {
    const int rows = rowCount();
    // The casts below round towards zero, so a slightly negative point would otherwise land in
    // column or row 0.
    if (p.x() < 0 || p.y() < 0) return -1;
    const int column = int(p.x() / (item.width() + lines));
    const int row = int(p.y() / (item.height() + items));
    // A point below the last row would otherwise count as an item of the next column.
    if (row >= rows) return -1;
    const int index = column * rows + row;
    // The division includes the spacing, so contains rejects points in the gaps.
    if (index >= count || !itemRect(index).contains(p)) return -1;
    return index;
}

GridCell* GridView::dequeueCell(const QString& identifier) {
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if ((*it)->reuseIdentifier() != identifier) continue;
        GridCell* cell = *it;
        pool.erase(it);
        cell->setHidden(false);
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

void GridView::updateContentSize() {
    const int columns = columnCount();
    // No spacing follows the last column: 3 columns of 100 with 10 between them are 320 wide.
    const double width = columns > 0 ? columns * (item.width() + lines) - lines : 0;
    setContentSize(QSizeF(width, bounds().height()));
}

void GridView::reloadData() {
    count = itemCount ? std::max(0, itemCount()) : 0;
    // The selection is kept by index, and dropped only when that index no longer exists.
    if (selected >= count) selected = -1;
    for (auto& [index, cell] : visible) {
        // Cells are hidden and stay subviews, ready for reuse.
        cell->setHidden(true);
        pool.push_back(cell);
    }
    visible.clear();
    updateContentSize();
    updateCells();
}

void GridView::layoutSubviews() {
    updateContentSize();
    ScrollView::layoutSubviews();
    updateCells();
}

void GridView::updateCells() {
    if (!cellForItem || item.width() <= 0) return;
    const QRectF b = bounds();
    const int rows = rowCount();
    const double pitch = item.width() + lines;
    const int first = std::max(0, int(std::floor(b.left() / pitch)));
    const int last = int(std::floor(b.right() / pitch));
    // The bounds move with scrolling. With left 250, right 450, a pitch of 110 and 3 rows, columns
    // 2 to 4 are candidates, so items 6 to 14, capped at the last item.
    const int from = first * rows, to = std::min(count - 1, (last + 1) * rows - 1);
    for (auto it = visible.begin(); it != visible.end();) {
        if (it->first < from || it->first > to || !itemRect(it->first).intersects(b)) {
            it->second->setHidden(true);
            pool.push_back(it->second);
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = from; i <= to; ++i) {
        if (visible.count(i) || !itemRect(i).intersects(b)) continue;
        GridCell* cell = cellForItem(*this, i);
        if (!cell) continue;
        // Takes the cell out of the pool if the callback returned one still in it, so it is not
        // handed out twice.
        std::erase(pool, cell);
        cell->item = i;
        cell->setFrame(itemRect(i));
        // A reused cell may still carry the selection of its former item.
        cell->setSelected(i == selected);
        if (cell->superview() != this) insertSubview(cell, 0);
        visible[i] = cell;
    }
}

GridCell* GridView::cellForItemAt(int index) const {
    auto it = visible.find(index);
    return it == visible.end() ? nullptr : it->second;
}

std::vector<GridCell*> GridView::visibleCells() const {
    std::vector<GridCell*> cells;
    for (const auto& [i, c] : visible) cells.push_back(c);
    return cells;
}

void GridView::selectItem(int index, bool animated, ScrollPosition position) {
    if (index < 0 || index >= count) return;
    if (GridCell* old = cellForItemAt(selected)) old->setSelected(false);
    // Set before scrolling, so that cells created on the way take the right state. An item without
    // a cell gets its mark from updateCells later. No callback runs here: onSelect is for taps.
    selected = index;
    if (position != ScrollPosition::None) scrollToItem(index, position, animated);
    if (GridCell* cell = cellForItemAt(index)) cell->setSelected(true);
}

void GridView::deselectItem(int index, bool) {
    // Without a selection the stored index is -1, which an index of -1 would match.
    if (index != selected || index < 0) return;
    if (GridCell* cell = cellForItemAt(index)) cell->setSelected(false);
    selected = -1;
}

void GridView::scrollToItem(int index, ScrollPosition position, bool animated) {
    if (index < 0 || index >= count) return;
    scrollRectTo(itemRect(index), position, animated);
}

void GridView::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    if (tapId >= 0 || touches.empty()) return;
    tapId = touches.front()->id();
    tapStart = touches.front()->locationIn(this);
}

void GridView::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    for (Touch* t : touches)
        if (t->id() == tapId && QLineF(t->locationIn(this), tapStart).length() > kTapSlop) tapId = -1;
}

void GridView::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    for (Touch* t : touches) {
        if (t->id() != tapId) continue;
        tapId = -1;
        const QPointF p = t->locationIn(this);
        // Checked again, since the end position may differ from the last move.
        if (QLineF(p, tapStart).length() > kTapSlop) return;
        const int index = itemAt(p);
        GridCell* cell = cellForItemAt(index);
        if (index < 0 || !cell || !cell->isUserInteractionEnabled()) return;
        // The old item is deselected and reported before the new one. Tapping the selected item
        // again calls onSelect alone.
        if (selected != index && selected >= 0) {
            const int old = selected;
            deselectItem(old, false);
            if (onDeselect) onDeselect(old);
        }
        selectItem(index, false, ScrollPosition::None);
        if (onSelect) onSelect(index);
    }
}

void GridView::touchesCancelled(const TouchSet&, const TouchEvent&) {
    tapId = -1;
}

} // namespace zem::ui
