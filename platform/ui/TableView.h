// A vertical list of rows in sections: header titles or views, header and footer
// heights, fixed or per-row heights, cells from the data source by reuse identifier
// (only for visible rows), separators, single selection and a select callback.
// Where the owner allows it, a leftward swipe, a right click or a long press on a
// row shows a delete button with the owner's title at the row's right end; a tap on
// it asks the owner, which calls deleteRow to remove the row; any other touch hides
// it. Main thread.
#pragma once

#include "platform/ui/ScrollView.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace zem::ui {

class Button;
class ImageView;
class Label;
class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

enum class TableCellStyle { Default, Subtitle };

class TableCell : public View {
    Q_OBJECT
public:
    explicit TableCell(TableCellStyle style = TableCellStyle::Default, const QString& reuseIdentifier = {});

    QString reuseIdentifier() const { return identifier; }
    TableCellStyle style() const { return cellStyle; }
    Label* textLabel() const { return text; }
    Label* detailTextLabel() const { return detail; } // nullptr in the default style
    ImageView* imageView() const { return image; }
    // Shown behind the contents while selected; nullptr: the default grey plate.
    void setSelectedBackgroundView(View* view);
    View* selectedBackgroundView() const { return selectedBackground; }
    bool isSelected() const { return selectedFlag; }
    virtual void setSelected(bool selected, bool animated = false);
    virtual void prepareForReuse() {}
    IndexPath indexPath() const { return path; }

    void layoutSubviews() override;

private:
    friend class TableView;
    QString identifier;
    TableCellStyle cellStyle;
    Label* text;
    Label* detail = nullptr;
    ImageView* image;
    View* selectedBackground;
    bool selectedFlag = false;
    IndexPath path;
};

enum class SeparatorStyle { None, SingleLine };

class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(const QRectF& frame = QRectF());

    // --- Data source ---
    std::function<int()> sectionCount; // unset: one section
    std::function<int(int section)> rowCount;
    std::function<TableCell*(TableView& table, const IndexPath& path)> cellForRow;
    std::function<QString(int section)> headerTitle;
    std::function<View*(int section)> headerView;              // made per reload; the table owns it
    std::function<double(const IndexPath& path)> heightForRow; // unset: rowHeight()
    // Row deletion: allowed rows, the button's title, and the owner's answer to a tap on it.
    std::function<bool(const IndexPath& path)> canDeleteRow;
    std::function<QString(const IndexPath& path)> deleteTitle;
    std::function<void(const IndexPath& path)> onDeleteRequested;
    std::function<void(const IndexPath& path)> onSelect;

    // --- Layout and look ---
    double rowHeight() const { return fixedRowHeight; }
    void setRowHeight(double height);
    void setHeaderHeight(double height);
    void setFooterHeight(double height);
    void setSeparatorStyle(SeparatorStyle style);
    void setSeparatorColor(const QColor& colour);
    void setSeparatorInset(double left);
    void setHeaderTextColor(const QColor& colour);
    // Where a section's header view sits inside the header's band; default 15 points
    // left and right and 4 at the bottom, which suits a title.
    void setHeaderInsets(const EdgeInsets& insets);

    TableCell* dequeueCell(const QString& identifier);
    void reloadData();
    QRectF rectForRow(const IndexPath& path) const; // content points
    QRectF rectForHeader(int section) const;        // content points
    IndexPath indexPathAt(const QPointF& point, bool* found = nullptr) const;
    TableCell* cellForRowAt(const IndexPath& path) const; // visible cells only
    std::vector<TableCell*> visibleCells() const;
    int numberOfSections() const { return int(sections.size()); }
    int numberOfRows(int section) const;

    // --- Selection (from code: no callback) ---
    void selectRow(const IndexPath& path, bool animated, ScrollPosition position);
    void deselectRow(const IndexPath& path, bool animated);
    bool hasSelection() const { return selectionSet; }
    IndexPath selectedRow() const { return selection; }

    // --- Deletion ---
    // Removes a row the owner already took out of its data, fading it out with `fade`.
    void deleteRow(const IndexPath& path, bool fade);
    bool isShowingDeleteButton() const { return deleteButton != nullptr; }
    Button* deleteButtonView() const { return deleteButton; }
    void showDeleteButton(const IndexPath& path);
    void hideDeleteButton();

    void layoutSubviews() override;
    void draw(QPainter& painter, const QRectF& dirty) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void secondaryClick(const QPointF& point) override;

protected:
    void contentOffsetChanged() override { updateCells(); }

private:
    struct Section {
        double top = 0; // header top, content points
        double headerHeight = 0;
        std::vector<double> rowTops; // content points
        std::vector<double> heights;
        double bottom = 0; // after the footer
        QPointer<View> header;
    };
    void computeLayout();
    void updateCells();
    void recycle(TableCell* cell);
    bool mayDelete(const IndexPath& path) const;

    std::vector<Section> sections;
    double fixedRowHeight = 44;
    double headerH = 0;
    double footerH = 0;
    SeparatorStyle separators = SeparatorStyle::SingleLine;
    QColor separatorColour;
    QColor headerColour;
    double separatorLeft = 15;
    EdgeInsets headerInsets{0, 15, 4, 15};
    std::map<IndexPath, TableCell*> visible;
    std::vector<TableCell*> pool;
    std::vector<QPointer<View>> headers;
    bool selectionSet = false;
    IndexPath selection;
    Button* deleteButton = nullptr;
    IndexPath deletePath;
    int tapId = -1;
    QPointF tapStart;
    bool tapHidDelete = false;
    int swipeId = -1;
    QPointF swipeStart;
    int pressTimer = 0;
};

} // namespace zem::ui
