/*
 * Lays out sections and rows from callbacks and keeps cells just for rows that meet the bounds.
 * reloadData asks for counts, headers and heights, stores the row positions through computeLayout,
 * then lets updateCells fetch cells; cells that leave the bounds go to a pool for dequeueCell.
 * Lookups, drawing and touches all read the stored positions, so a change in the data needs a
 * reload before they see it. Taps select a row, while a left swipe, a long press or a secondary
 * click offers a delete button, whose press is passed on to onDeleteRequested.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Touch.h"

#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zem::ui {

namespace {

constexpr double kTapSlop = 10;           // points a tap may move
constexpr double kSwipeDistance = 30;     // points leftwards that show the delete button
constexpr double kLongPressSeconds = 0.5; // a held row shows the delete button
constexpr double kDefaultHeaderHeight = 28;
constexpr double kDeleteButtonWidth = 82; // points
constexpr double kFadeSeconds = 0.3;
constexpr double kTextInset = 15; // points

QColor defaultSelectedBackground() {
    return isDarkAppearance() ? QColor(58, 58, 60) : QColor(209, 209, 214);
}

} // namespace

// --- TableCell ---

TableCell::TableCell(TableCellStyle style, const QString& reuseIdentifier)
    : View(QRectF(0, 0, 320, 44)), identifier(reuseIdentifier), cellStyle(style) {
    // Added first so that it lies beneath the image and the labels.
    selectedBackground = new View();
    selectedBackground->setBackgroundColor(defaultSelectedBackground());
    selectedBackground->setHidden(true);
    selectedBackground->setUserInteractionEnabled(false);
    addSubview(selectedBackground);
    image = new ImageView();
    image->setUserInteractionEnabled(false);
    addSubview(image);
    text = new Label();
    text->setFont(font(QStringLiteral("Helvetica"), 17));
    text->setTextColor(systemColor(SystemColor::Label));
    addSubview(text);
    // Other styles have no detail label, so the code below tests the pointer before using it.
    if (style == TableCellStyle::Subtitle) {
        detail = new Label();
        detail->setFont(font(QStringLiteral("Helvetica"), 12));
        detail->setTextColor(systemColor(SystemColor::SecondaryLabel));
        addSubview(detail);
    }
}

// The cell deletes its old background and takes over the new one; null brings back the default.
// The new view takes on the old one's frame and the current selection state, and goes to index 0
// to stay behind the content.
void TableCell::setSelectedBackgroundView(View* view) {
    QRectF f = selectedBackground ? selectedBackground->frame() : bounds();
    const bool hidden = !selectedFlag;
    delete selectedBackground;
    selectedBackground = view;
    if (!view) {
        selectedBackground = new View();
        selectedBackground->setBackgroundColor(defaultSelectedBackground());
    }
    selectedBackground->setFrame(f);
    selectedBackground->setHidden(hidden);
    selectedBackground->setUserInteractionEnabled(false);
    insertSubview(selectedBackground, 0);
}

// The animation flag is ignored: the change shows at once.
void TableCell::setSelected(bool selected, bool) {
    if (selected == selectedFlag) return;
    selectedFlag = selected;
    selectedBackground->setHidden(!selected);
    text->setHighlighted(selected);
    if (detail) detail->setHighlighted(selected);
    image->setHighlighted(selected);
}

void TableCell::layoutSubviews() {
    const QRectF b = bounds();
    selectedBackground->setFrame(b);
    double x = kTextInset;
    if (image->image().isNull()) {
        image->setFrame(QRectF());
    } else {
        // The image gets a square, limited by its own height and by 4 points of margin above and
        // below. In a 320 by 44 cell a 64-point image becomes 36, the text starts at 15 + 36 + 15
        // = 66, and 239 points are left for it.
        const double side = std::min(b.height() - 8, image->image().size().height());
        image->setFrame(QRectF(x, (b.height() - side) / 2, side, side));
        x += side + kTextInset;
    }
    const double w = std::max(0.0, b.width() - x - kTextInset);
    if (detail) {
        // Title and detail as one block centred in the row.
        const double th = 21, dh = 15;
        // A 44-point row leaves 8 points over, so the title starts at 4 and the detail at 25.
        const double top = std::max(0.0, (b.height() - th - dh) / 2);
        text->setFrame(QRectF(x, top, w, th));
        detail->setFrame(QRectF(x, top + th, w, dh));
    } else {
        text->setFrame(QRectF(x, 0, w, b.height()));
    }
}

// --- TableView ---

TableView::TableView(const QRectF& frame) : ScrollView(frame) {
    separatorColour = systemColor(SystemColor::Separator);
    headerColour = systemColor(SystemColor::SecondaryLabel);
}

// Applies where heightForRow is not set. Row tops are stored sums of heights, so a new height
// means a full reload.
void TableView::setRowHeight(double height) {
    fixedRowHeight = height;
    reloadData();
}

void TableView::setHeaderHeight(double height) {
    headerH = height;
    reloadData();
}

void TableView::setFooterHeight(double height) {
    footerH = height;
    reloadData();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separators = style;
    setNeedsDisplay();
}

void TableView::setSeparatorColor(const QColor& colour) {
    separatorColour = colour;
    setNeedsDisplay();
}

void TableView::setSeparatorInset(double left) {
    separatorLeft = left;
    setNeedsDisplay();
}

void TableView::setHeaderTextColor(const QColor& colour) {
    // The colour is kept for titles built by later reloads; labels already shown are recoloured in
    // place, including a Label that headerView supplied.
    headerColour = colour;
    for (const auto& h : headers)
        if (auto* l = qobject_cast<Label*>(h.data())) l->setTextColor(colour);
}

int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= int(sections.size())) return 0;
    return int(sections[size_t(section)].heights.size());
}

// Takes the first pooled cell with this identifier, or returns null, in which case the caller
// makes a new one. Alpha is reset because a deleted row's cell is faded to 0 before it is pooled.
// prepareForReuse runs last, so a subclass sees the cell already reset.
TableCell* TableView::dequeueCell(const QString& identifier) {
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if ((*it)->reuseIdentifier() != identifier) continue;
        TableCell* cell = *it;
        pool.erase(it);
        cell->setHidden(false);
        cell->setAlpha(1);
        cell->setSelected(false);
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

// The cell stays a hidden subview of the table, ready to be shown again. Callers take it out of
// `visible` themselves, as a cell must not be in both places.
void TableView::recycle(TableCell* cell) {
    cell->setHidden(true);
    pool.push_back(cell);
}

// Rebuilds the sections from the callbacks, running y down the content. With a 28-point header,
// two 44-point rows and a 10-point footer, the rows start at 28 and 72 and the section ends at
// 126. Without sectionCount there is one section, and negative counts are taken as 0.
void TableView::computeLayout() {
    // The table owns its headers, including those from headerView, and deletes them on each
    // layout, so headerView has to make a new view every time it is asked.
    for (const auto& h : headers) delete h.data();
    headers.clear();
    sections.clear();
    const int count = sectionCount ? std::max(0, sectionCount()) : 1;
    double y = 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.top = y;
        View* header = headerView ? headerView(s) : nullptr;
        const QString title = headerTitle ? headerTitle(s) : QString();
        if (!header && !title.isEmpty()) {
            auto* label = new Label(QRectF(), title);
            label->setFont(font(QStringLiteral("Helvetica"), 13));
            label->setTextColor(headerColour);
            label->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
            header = label;
        }
        if (header) {
            // A header with no height set gets the default, while a section without a header still
            // keeps a set height as an empty gap.
            sec.headerHeight = headerH > 0 ? headerH : kDefaultHeaderHeight;
            sec.header = header;
            headers.emplace_back(header);
            addSubview(header);
        } else {
            sec.headerHeight = headerH;
        }
        y += sec.headerHeight;
        const int rows = rowCount ? std::max(0, rowCount(s)) : 0;
        for (int r = 0; r < rows; ++r) {
            const double h = heightForRow ? heightForRow({s, r}) : fixedRowHeight;
            sec.rowTops.push_back(y);
            sec.heights.push_back(h);
            y += h;
        }
        y += footerH;
        sec.bottom = y;
        sections.push_back(std::move(sec));
    }
    setContentSize(QSizeF(bounds().width(), y));
}

void TableView::reloadData() {
    hideDeleteButton();
    // Cells are pooled before the layout is rebuilt, since their paths may then mean other rows.
    // updateCells fetches cells again for the rows in view.
    for (auto& [path, cell] : visible) recycle(cell);
    visible.clear();
    computeLayout();
    // The selection is kept by position, not by content, and dropped when that position is gone:
    // row 5 does not survive a reload that leaves 5 rows.
    if (selectionSet &&
        (selection.section >= numberOfSections() || selection.row >= numberOfRows(selection.section)))
        selectionSet = false;
    updateCells();
    setNeedsDisplay();
}

// An empty rectangle means that there is no such row. selectRow and mayDelete rely on this, and so
// does updateCells, as an empty rectangle intersects nothing. A row of zero height is treated the
// same way.
QRectF TableView::rectForRow(const IndexPath& p) const {
    if (p.section < 0 || p.section >= int(sections.size())) return QRectF();
    const Section& s = sections[size_t(p.section)];
    if (p.row < 0 || p.row >= int(s.heights.size())) return QRectF();
    return QRectF(0, s.rowTops[size_t(p.row)], bounds().width(), s.heights[size_t(p.row)]);
}

QRectF TableView::rectForHeader(int section) const {
    if (section < 0 || section >= int(sections.size())) return QRectF();
    const Section& s = sections[size_t(section)];
    return QRectF(0, s.top, bounds().width(), s.headerHeight);
}

// Tests y alone, so a point beside a row still finds it. The bottom edge belongs to the next row:
// between rows at 28 and 72, y = 72 gives the second. Headers and footers give a default path, so
// callers must check `found`.
IndexPath TableView::indexPathAt(const QPointF& point, bool* found) const {
    if (found) *found = false;
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section& sec = sections[s];
        for (size_t r = 0; r < sec.heights.size(); ++r) {
            if (point.y() >= sec.rowTops[r] && point.y() < sec.rowTops[r] + sec.heights[r]) {
                if (found) *found = true;
                return {int(s), int(r)};
            }
        }
    }
    return {};
}

TableCell* TableView::cellForRowAt(const IndexPath& path) const {
    auto it = visible.find(path);
    return it == visible.end() ? nullptr : it->second;
}

std::vector<TableCell*> TableView::visibleCells() const {
    std::vector<TableCell*> cells;
    for (const auto& [p, c] : visible) cells.push_back(c);
    return cells;
}

void TableView::layoutSubviews() {
    const double width = bounds().width();
    // The content is kept as wide as the view, so a new width brings no sideways scrolling.
    if (contentSize().width() != width) setContentSize(QSizeF(width, contentSize().height()));
    ScrollView::layoutSubviews();
    // Cells already in view need their new width here, because updateCells sets the frame of newly
    // fetched cells only.
    for (auto& [path, cell] : visible) cell->setFrame(rectForRow(path));
    updateCells();
}

void TableView::setHeaderInsets(const EdgeInsets& insets) {
    headerInsets = insets;
    updateCells();
}

// Brings headers and cells into line with the current bounds. Cells that have left are pooled
// before new ones are fetched, so cellForRow can reuse them in the same pass.
void TableView::updateCells() {
    const QRectF b = bounds();
    for (size_t s = 0; s < sections.size(); ++s)
        if (View* h = sections[s].header.data())
            h->setFrame(rectForHeader(int(s)).adjusted(headerInsets.left, headerInsets.top,
                                                       -headerInsets.right, -headerInsets.bottom));
    for (auto it = visible.begin(); it != visible.end();) {
        if (!rectForRow(it->first).intersects(b)) {
            recycle(it->second);
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
    if (!cellForRow) return;
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section& sec = sections[s];
        // Skips a section wholly out of view without testing its rows.
        if (sec.bottom < b.top() || sec.top > b.bottom()) continue;
        for (size_t r = 0; r < sec.heights.size(); ++r) {
            const IndexPath p{int(s), int(r)};
            const QRectF rect = rectForRow(p);
            if (visible.count(p) || !rect.intersects(b)) continue;
            TableCell* cell = cellForRow(*this, p);
            if (!cell) continue;
            // A cell that came back without going through dequeueCell may still be pooled, and
            // would then be handed to a second row.
            std::erase(pool, cell);
            cell->path = p;
            cell->setFrame(rect);
            // Selection lives in the table, so a cell fetched for a selected row has to be told.
            cell->setSelected(selectionSet && selection == p);
            // New cells go to the back, beneath headers and other subviews; a reused cell is still
            // a subview and keeps its place.
            if (cell->superview() != this) insertSubview(cell, 0);
            visible[p] = cell;
        }
    }
    if (deleteButton) bringSubviewToFront(deleteButton);
}

void TableView::draw(QPainter& painter, const QRectF& dirty) {
    if (separators == SeparatorStyle::None) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(separatorColour);
    for (const Section& sec : sections)
        for (size_t r = 0; r + 1 < sec.heights.size(); ++r) {
            const double y = sec.rowTops[r] + sec.heights[r] - 0.5;
            if (y < dirty.top() - 1 || y > dirty.bottom() + 1) continue;
            painter.drawRect(QRectF(separatorLeft, y, bounds().width() - separatorLeft, 0.5));
        }
}

// Ignores a row that does not exist, and does not call onSelect. The new selection is stored
// before scrolling, so that a cell fetched on the way gets its state from updateCells; the cell is
// looked up afterwards for the same reason.
void TableView::selectRow(const IndexPath& path, bool animated, ScrollPosition position) {
    if (rectForRow(path).isEmpty()) return;
    if (selectionSet)
        if (TableCell* old = cellForRowAt(selection)) old->setSelected(false, animated);
    selection = path;
    selectionSet = true;
    if (position != ScrollPosition::None) scrollRectTo(rectForRow(path), position, animated);
    if (TableCell* cell = cellForRowAt(path)) cell->setSelected(true, animated);
}

void TableView::deselectRow(const IndexPath& path, bool animated) {
    if (!selectionSet || selection != path) return;
    if (TableCell* cell = cellForRowAt(path)) cell->setSelected(false, animated);
    selectionSet = false;
}

// Both callbacks must be set, and canDeleteRow is asked only about rows that exist.
bool TableView::mayDelete(const IndexPath& path) const {
    return canDeleteRow && onDeleteRequested && !rectForRow(path).isEmpty() && canDeleteRow(path);
}

void TableView::showDeleteButton(const IndexPath& path) {
    if (!mayDelete(path)) return;
    // One button at a time: showing it for a row removes it from any other.
    hideDeleteButton();
    deletePath = path;
    const QRectF row = rectForRow(path);
    deleteButton =
        new Button(QRectF(row.right() - kDeleteButtonWidth, row.top(), kDeleteButtonWidth, row.height()));
    deleteButton->setBackgroundColor(QColor(255, 59, 48));
    deleteButton->setTitle(deleteTitle ? deleteTitle(path) : QStringLiteral("Delete"));
    deleteButton->setTitleColor(Qt::white);
    deleteButton->titleLabel()->setFont(font(QStringLiteral("Helvetica"), 15));
    addSubview(deleteButton);
    deleteButton->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) {
        // The path is copied and the button hidden before the callback, which may well call
        // deleteRow or reload the table.
        const IndexPath p = deletePath;
        hideDeleteButton();
        if (onDeleteRequested) onDeleteRequested(p);
    });
}

void TableView::hideDeleteButton() {
    if (!deleteButton) return;
    Button* b = deleteButton;
    // The pointer is cleared first, so a nested call finds nothing to do. Deletion is deferred
    // because this also runs from the button's own action, while the button is still in use.
    deleteButton = nullptr;
    b->removeFromSuperview();
    b->deleteLater();
}

// The caller must have removed the row from its data first, since reloadData asks for the counts
// again.
void TableView::deleteRow(const IndexPath& path, bool fade) {
    hideDeleteButton();
    TableCell* gone = nullptr;
    auto it = visible.find(path);
    if (it != visible.end()) {
        // Taken out of `visible` so that the reload cannot pool this cell and give it to another
        // row while it fades.
        gone = it->second;
        visible.erase(it);
    }
    // The selection follows its row. With row 5 selected, deleting 3 makes it 4, deleting 5 clears
    // it and deleting 7 leaves it. This comes before the reload, whose range check must see the
    // new position.
    if (selectionSet && selection.section == path.section) {
        if (selection.row == path.row)
            selectionSet = false;
        else if (selection.row > path.row)
            --selection.row;
    }
    reloadData();
    if (!gone) return;
    if (!fade) {
        recycle(gone);
        return;
    }
    bringSubviewToFront(gone);
    // The guarded pointer becomes null if the cell is destroyed before the fade ends.
    QPointer<TableCell> cell(gone);
    animate(
        kFadeSeconds, [gone] { gone->setAlpha(0); },
        [this, cell](bool) {
            if (cell) recycle(cell);
        });
}

void TableView::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    // One touch is followed at a time; a tapId of -1 means none.
    if (tapId >= 0 || touches.empty()) return;
    Touch* t = touches.front();
    tapId = t->id();
    tapStart = t->locationIn(this);
    tapHidDelete = deleteButton != nullptr;
    hideDeleteButton();
    // A touch while the delete button shows just dismisses it; touchesEnded skips the selection
    // because of this flag.
    if (tapHidDelete) return;
    bool found = false;
    const IndexPath p = indexPathAt(tapStart, &found);
    if (!found || !mayDelete(p)) return;
    const int id = tapId;
    const QPointF start = tapStart;
    pressTimer = LayerClock::instance().callAt(LayerClock::instance().now() + kLongPressSeconds, this,
                                               [this, id, p, start] {
                                                   pressTimer = 0;
                                                   if (tapId != id) return;
                                                   // Ends the tap, so lifting the finger after a long
                                                   // press does not select the row.
                                                   tapId = -1;
                                                   (void)start;
                                                   showDeleteButton(p);
                                               });
}

void TableView::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    for (Touch* t : touches) {
        if (t->id() != tapId) continue;
        const QPointF d = t->locationIn(this) - tapStart;
        if (std::hypot(d.x(), d.y()) <= kTapSlop) continue;
        tapId = -1;
        if (pressTimer) LayerClock::instance().cancelTimer(pressTimer), pressTimer = 0;
        // Past the slop the touch is no longer a tap, and becomes a swipe if it went at least 9
        // points left and more sideways than up or down. A move of (-12, 3) qualifies; (-8, 7)
        // ends the tap without starting a swipe.
        if (!tapHidDelete && -d.x() >= kSwipeDistance * 0.3 && std::abs(d.x()) > std::abs(d.y())) {
            swipeStart = tapStart;
            swipeId = t->id();
        }
    }
    // Runs in the same call as the loop above, so a single jump of 40 points left shows the button
    // at once. The row is the one where the touch began, wherever the finger is now.
    for (Touch* t : touches) {
        if (t->id() != swipeId) continue;
        const QPointF d = t->locationIn(this) - swipeStart;
        if (-d.x() >= kSwipeDistance && std::abs(d.x()) > std::abs(d.y())) {
            swipeId = -1;
            bool found = false;
            const IndexPath p = indexPathAt(swipeStart, &found);
            if (found) showDeleteButton(p);
        }
    }
}

void TableView::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    for (Touch* t : touches) {
        if (t->id() == swipeId) swipeId = -1;
        if (t->id() != tapId) continue;
        tapId = -1;
        if (pressTimer) LayerClock::instance().cancelTimer(pressTimer), pressTimer = 0;
        if (tapHidDelete) continue;
        bool found = false;
        // The row under the lifted finger counts, which within the slop may be a neighbour of the
        // one first touched. onSelect runs after the selection is set, and also when the row was
        // already selected.
        const IndexPath p = indexPathAt(t->locationIn(this), &found);
        if (!found) continue;
        selectRow(p, false, ScrollPosition::None);
        if (onSelect) onSelect(p);
    }
}

// Drops the tap, the swipe and the pending long press together, whichever touch was cancelled, so
// a touch turned into scrolling selects nothing.
void TableView::touchesCancelled(const TouchSet&, const TouchEvent&) {
    tapId = -1;
    swipeId = -1;
    if (pressTimer) LayerClock::instance().cancelTimer(pressTimer), pressTimer = 0;
}

// Clicking a row that may not be deleted, or no row at all, puts away a button already showing.
void TableView::secondaryClick(const QPointF& point) {
    bool found = false;
    const IndexPath p = indexPathAt(point, &found);
    if (found && mayDelete(p))
        showDeleteButton(p);
    else
        hideDeleteButton();
}

} // namespace zem::ui
