// A horizontally flowing grid of fixed-size items: as many rows as fit the height,
// item i in column i div rows and row i mod rows. Cells come from the data source
// by reuse identifier, only for visible items. Single selection: a tap (lifted
// within 10 points) selects and calls onSelect, also for the item already selected;
// a drag scrolls and selects nothing; a cell without user interaction cannot be
// selected. Selecting from code calls nothing. Main thread.
#pragma once

#include "platform/ui/ScrollView.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace zem::ui {

class GridView;

class GridCell : public View {
    Q_OBJECT
public:
    explicit GridCell(const QString& reuseIdentifier) : identifier(reuseIdentifier) {}
    QString reuseIdentifier() const { return identifier; }
    bool isSelected() const { return selectedFlag; }
    virtual void setSelected(bool selected);
    virtual void prepareForReuse() {}
    int index() const { return item; }

private:
    friend class GridView;
    QString identifier;
    bool selectedFlag = false;
    int item = -1;
};

class GridView : public ScrollView {
    Q_OBJECT
public:
    explicit GridView(const QRectF& frame = QRectF());

    std::function<int()> itemCount;
    // Makes (or reuses, with dequeueCell) the cell of an item.
    std::function<GridCell*(GridView& grid, int index)> cellForItem;
    std::function<void(int index)> onSelect;
    std::function<void(int index)> onDeselect;

    QSizeF itemSize() const { return item; }
    void setItemSize(const QSizeF& size);
    double lineSpacing() const { return lines; } // between columns
    double itemSpacing() const { return items; } // between rows
    void setSpacing(double lineSpacing, double itemSpacing);

    // A cell kept for reuse with this identifier, or nullptr.
    GridCell* dequeueCell(const QString& identifier);
    void reloadData();

    int rowCount() const;
    int columnCount() const;
    QRectF itemRect(int index) const;         // content points
    int itemAt(const QPointF& point) const;   // -1: none
    GridCell* cellForItemAt(int index) const; // visible cells only
    std::vector<GridCell*> visibleCells() const;

    void selectItem(int index, bool animated, ScrollPosition position);
    void deselectItem(int index, bool animated);
    bool isSelected(int index) const { return index >= 0 && index == selected; }
    int selectedItem() const { return selected; }
    void scrollToItem(int index, ScrollPosition position, bool animated = false);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

protected:
    void contentOffsetChanged() override { updateCells(); }

private:
    void updateCells();
    void updateContentSize();
    QSizeF item{50, 50};
    double lines = 0;
    double items = 0;
    int count = 0;
    int selected = -1;
    std::map<int, GridCell*> visible;
    std::vector<GridCell*> pool;
    int tapId = -1;
    QPointF tapStart;
};

} // namespace zem::ui
