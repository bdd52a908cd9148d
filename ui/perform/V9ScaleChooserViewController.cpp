/*
 * Shows five lists over one scale host and turns a tapped row into a call on that host. makeTable
 * binds a Column value into each list's callbacks, and switches on that value choose row count,
 * text, selection and setter, so the rest of the code is shared. A tap writes only to the host;
 * the marked rows come back through change notifications, which reload the lists and read the host
 * again. Handlers are registered on appearing and dropped on disappearing, so viewWillAppear also
 * does a full reload to catch up with changes made in between.
 */
#include "ui/perform/V9ScaleChooserViewController.h"

#include "app/ScaleHostEventListener.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableView.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/controls/V9PopoverRootView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/perform/ScaleParamTableHeaderView.h"

#include <algorithm>

namespace zem {

namespace {

// All five lists ask for cells under this one identifier, so cellFor must set everything that
// differs between columns and rows.
const QString kCellIdentifier = QStringLiteral("ScaleCell");
// Eight positions are labelled -1 to 6 and four ranges 1 to 4; rowText does the shift.
constexpr int kOctPositionRows = 8, kOctRangeRows = 4;
constexpr double kPlateAlpha = 0.9;

// A list row whose text fills the whole cell, centred: the lists are narrow and keep no margins.
class ScaleCell : public ui::TableCell {
public:
    ScaleCell() : TableCell(ui::TableCellStyle::Default, kCellIdentifier) {}
    void layoutSubviews() override {
        // The base layout goes first, so that the frame set after it is the one that stays.
        TableCell::layoutSubviews();
        textLabel()->setFrame(bounds());
    }
};

QColor plateColor() {
    QColor c = V9UIFactory::knobColor();
    // Only this colour is made translucent, so the text drawn over the plate keeps its full
    // strength.
    c.setAlphaF(float(kPlateAlpha));
    return c;
}

} // namespace

V9ScaleChooserViewController::V9ScaleChooserViewController(QObject* parent) : ViewController(parent) {
    setTitle(QStringLiteral("Scale"));
    setPreferredContentSize(QSizeF(kWidth, kHeight));
}

V9ScaleChooserViewController::~V9ScaleChooserViewController() {
    // The handlers capture this, so their tokens go before the list references do.
    removeObserver();
    tearDownOutlets();
}

void V9ScaleChooserViewController::setScale(ScaleHost* scale) {
    if (scale == scaleHost) return;
    scaleHost = scale;
    // Before the view is loaded only the pointer is kept; the lists are filled from it when the
    // view appears.
    if (isViewLoaded()) reloadAllTables();
}

void V9ScaleChooserViewController::loadView() {
    setView(new V9PopoverRootView(QRectF(0, 0, kWidth, kHeight)));
}

void V9ScaleChooserViewController::viewDidLoad() {
    setUpOutlets();
}

void V9ScaleChooserViewController::viewWillLayoutSubviews() {
    layoutTableViews();
}

void V9ScaleChooserViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    addObserver();
    // Middle brings the selected rows into sight on opening; later reloads go through
    // reloadAllTables, which asks for no scrolling.
    reloadTablesWithScrollPosition(ui::ScrollPosition::Middle);
}

void V9ScaleChooserViewController::viewDidDisappear(bool animated) {
    removeObserver();
    ViewController::viewDidDisappear(animated);
}

void V9ScaleChooserViewController::addObserver() {
    // Appearing twice without disappearing in between would otherwise leave two handlers for each
    // name, and each change would reload the lists twice.
    observers.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // One handler per setting; the chord mode is not shown here.
    for (const char* name :
         {ScaleScaleChangedNotification, ScaleKeyChangedNotification, ScaleScaleStepChangedNotification,
          ScaleOctRangeChangedNotification, ScaleOctPositionChangedNotification})
        observers.push_back(center.addObserver(name, [this](const Notification&) { reloadAllTables(); }));
}

void V9ScaleChooserViewController::removeObserver() {
    observers.clear();
}

void V9ScaleChooserViewController::appearanceDidChange() {
    ViewController::appearanceDidChange();
    // darkShown holds the palette of the last fill, so an appearance change that keeps light or
    // dark as it was costs no reload.
    if (!isViewLoaded() || isDarkMode() == darkShown) return;
    view()->setBackgroundColor(retrieveBackgroundColor());
    reloadAllTables();
}

bool V9ScaleChooserViewController::isDarkMode() {
    return ui::isDarkAppearance();
}

QColor V9ScaleChooserViewController::retrieveLabelColor() {
    return isDarkMode() ? QColor(Qt::white) : QColor(Qt::black);
}

// Black in both palettes, because this text lies on the knob-coloured plate or header and not on
// the desktop's background.
QColor V9ScaleChooserViewController::retrieveHighlightedLabelColor() {
    return QColor(Qt::black);
}

QColor V9ScaleChooserViewController::retrieveBackgroundColor() {
    return ui::systemColor(ui::SystemColor::Background);
}

void V9ScaleChooserViewController::setUpOutlets() {
    view()->setBackgroundColor(retrieveBackgroundColor());
    typeTable = makeTable(Column::Type);
    keyTable = makeTable(Column::Key);
    positionTable = makeTable(Column::OctPosition);
    rangeTable = makeTable(Column::OctRange);
    stepsTable = makeTable(Column::Steps);
    layoutTableViews();
}

// The callbacks read scaleHost when they are called and do not capture it, so after setScale a
// reload is enough and the lists need not be built again.
ui::TableView* V9ScaleChooserViewController::makeTable(Column column) {
    auto* table = new ui::TableView();
    table->setRowHeight(kRowHeight);
    table->setHeaderHeight(kHeaderHeight);
    table->setFooterHeight(0);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setSeparatorColor(Qt::transparent);
    table->setSeparatorInset(0);
    table->setHeaderInsets(ui::EdgeInsets{});
    table->sectionCount = [] { return 1; };
    table->rowCount = [this, column](int) { return rowCount(column); };
    table->cellForRow = [this, column](ui::TableView& t, const ui::IndexPath& p) {
        return cellFor(t, column, p);
    };
    table->headerView = [this, column](int) { return headerFor(column); };
    table->onSelect = [this, column](const ui::IndexPath& p) { rowTapped(column, p.row); };
    view()->addSubview(table);
    return table;
}

void V9ScaleChooserViewController::layoutTableViews() {
    // typeTable stands for all five lists here and in reloadTablesWithScrollPosition: a layout or
    // reload that comes before setUpOutlets has nothing to work on.
    if (!typeTable) return;
    const ui::EdgeInsets insets = view()->safeAreaInsets();
    const QRectF b = view()->bounds();
    const QRectF safe(b.left() + insets.left, b.top() + insets.top, b.width() - insets.left - insets.right,
                      b.height() - insets.top - insets.bottom);
    // With no insets the lists start at 0, 115, 185, 255 and 325, and the last one ends at 325 +
    // 69 = 394, which is kWidth. A change to a width or to the interval moves both sides of that
    // sum.
    double x = safe.left();
    for (ui::TableView* table :
         {typeTable.data(), keyTable.data(), positionTable.data(), rangeTable.data(), stepsTable.data()}) {
        const double width = table == typeTable ? scaleTableWidth : keyTableWidth;
        table->setFrame(QRectF(x, safe.top(), width, safe.height()));
        x += width + tableViewInterval;
    }
}

void V9ScaleChooserViewController::tearDownOutlets() {
    // The view tree owns the lists; only the references go.
    typeTable = nullptr;
    keyTable = nullptr;
    rangeTable = nullptr;
    stepsTable = nullptr;
    positionTable = nullptr;
}

int V9ScaleChooserViewController::rowCount(Column column) const {
    switch (column) {
    case Column::Type:
        return kScaleTypeCount;
    case Column::Key:
        return kScaleKeyCount;
    case Column::OctPosition:
        return kOctPositionRows;
    case Column::OctRange:
        return kOctRangeRows;
    case Column::Steps:
        // The only length that depends on the host: it follows the chosen scale, so a change of
        // type must reload this list too and not just move its selection.
        return scaleHost != nullptr ? scaleHost->stepCountOfScale() : 0;
    }
    return 0;
}

QString V9ScaleChooserViewController::rowText(Column column, int row) const {
    switch (column) {
    case Column::Type:
        return QString::fromLatin1(scaleTypeName(row));
    case Column::Key:
        return QString::fromLatin1(scaleKeyName(row));
    case Column::OctPosition:
        // The row is the host's octave position itself, but the label is one lower: row 0 reads -1
        // and row 7 reads 6.
        return QString::number(row - 1);
    case Column::OctRange:
    case Column::Steps:
        return QString::number(row + 1);
    }
    return {};
}

// The inverse of rowTapped: what a tap on row n stores must come back here as n, or the mark would
// jump to another row after the tap. Range and steps count from 1 in the host, so a range of 3 is
// row 2, while type, key and position are row numbers already.
int V9ScaleChooserViewController::selectedRow(Column column) const {
    if (scaleHost == nullptr) return -1;
    switch (column) {
    case Column::Type:
        return scaleHost->type();
    case Column::Key:
        return scaleHost->key();
    case Column::OctPosition:
        return scaleHost->octPosition();
    case Column::OctRange:
        return scaleHost->octRange() - 1;
    case Column::Steps:
        // The host's steps can exceed what the present scale has. With 12 steps set and a scale of
        // 7, the minimum is 7 and the last row, 6, is marked. A count of 0 gives -1, which select
        // takes as no selection.
        return std::min(scaleHost->steps(), scaleHost->stepCountOfScale()) - 1;
    }
    return -1;
}

// The setter's notification reloads and reselects every list, this one included,
// before the tap's handling returns.
void V9ScaleChooserViewController::rowTapped(Column column, int row) {
    // The row is checked against the present count, so a row number from a longer step list never
    // reaches a setter.
    if (scaleHost == nullptr || row < 0 || row >= rowCount(column)) return;
    switch (column) {
    case Column::Type:
        scaleHost->setScaleType(row);
        break;
    case Column::Key:
        scaleHost->setKey(row);
        break;
    case Column::OctPosition:
        scaleHost->setOctPosition(row);
        break;
    case Column::OctRange:
        // Row 0 stands for a range of 1, so the host is never handed 0 from this list; the steps
        // below work the same way.
        scaleHost->setOctRange(row + 1);
        break;
    case Column::Steps:
        scaleHost->setScaleSteps(row + 1);
        break;
    }
}

ui::TableCell* V9ScaleChooserViewController::cellFor(ui::TableView& table, Column column,
                                                     const ui::IndexPath& path) {
    ui::TableCell* cell = table.dequeueCell(kCellIdentifier);
    // Font, alignment and plate are the same for every column and are set once, when the cell is
    // made. A reused cell keeps them.
    if (cell == nullptr) {
        cell = new ScaleCell();
        cell->setBackgroundColor(Qt::transparent);
        cell->textLabel()->setFont(ui::font(QStringLiteral("Futura"), 13));
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        cell->setIsAccessibilityElement(true);
        auto* plate = new ui::View();
        plate->setBackgroundColor(plateColor());
        plate->setClipsToBounds(true);
        cell->setSelectedBackgroundView(plate);
    }
    const QString text = rowText(column, path.row);
    cell->textLabel()->setText(text);
    // Colours are set on each fill and not at creation, since a reused cell may still carry those
    // of the other palette.
    cell->textLabel()->setTextColor(retrieveLabelColor());
    cell->textLabel()->setHighlightedTextColor(retrieveHighlightedLabelColor());
    cell->setAccessibilityLabel(text);
    return cell;
}

ui::View* V9ScaleChooserViewController::headerFor(Column column) {
    // The drawn text is shortened to fit a narrow column, while the spoken one keeps the full
    // words for accessibility.
    struct Caption {
        const char* text;
        const char* spoken;
    };
    static constexpr Caption kCaptions[] = {{"Scale Type", "Scale Type"},
                                            {"Key", "Key"},
                                            {"Oct Position", "Octave Position"},
                                            {"Oct Range", "Octave Range"},
                                            {"Scale Step", "Scale Step"}};
    // Indexed by the enumerator's value, so the captions must stay in the order in which Column is
    // declared. Inserting or moving a column means editing both.
    const Caption& caption = kCaptions[int(column)];
    auto* header = new ScaleParamTableHeaderView(QRectF(0, 0, keyTableWidth, kHeaderHeight));
    header->title()->setFont(ui::font(QStringLiteral("Futura-Medium"), 11));
    header->title()->setText(QString::fromLatin1(caption.text));
    header->title()->setTextColor(retrieveHighlightedLabelColor());
    header->setBackgroundColor(V9UIFactory::knobColor());
    header->setIsAccessibilityElement(true);
    header->setAccessibilityLabel(QString::fromLatin1(caption.spoken));
    header->setAlpha(kPlateAlpha);
    return header;
}

void V9ScaleChooserViewController::reloadAllTables() {
    reloadTablesWithScrollPosition(ui::ScrollPosition::None);
}

void V9ScaleChooserViewController::reloadTablesWithScrollPosition(ui::ScrollPosition position) {
    if (!typeTable) return;
    // Noted at the start of each fill, for appearanceDidChange to compare with.
    darkShown = isDarkMode();
    for (ui::TableView* table :
         {typeTable.data(), keyTable.data(), positionTable.data(), rangeTable.data(), stepsTable.data()})
        table->reloadData();
    // Selection waits until all the lists have reloaded, because select checks the row against the
    // table's own row count, which must be the new one.
    selectTypeRow(position, false);
    selectKeyRow(position, false);
    selectOctRangeRow(position, false);
    selectNumStepsRow(position, false);
    selectOctPositionRow(position, false);
}

void V9ScaleChooserViewController::select(ui::TableView* table, Column column, ui::ScrollPosition position,
                                          bool animated) {
    if (table == nullptr) return;
    const int row = selectedRow(column);
    // Covers both -1 for no selection and a host value beyond the list's end; in either case the
    // list is left without a new mark.
    if (row < 0 || row >= table->numberOfRows(0)) return;
    table->selectRow({0, row}, animated, position);
}

void V9ScaleChooserViewController::selectTypeRow(ui::ScrollPosition position, bool animated) {
    select(typeTable, Column::Type, position, animated);
}

void V9ScaleChooserViewController::selectKeyRow(ui::ScrollPosition position, bool animated) {
    select(keyTable, Column::Key, position, animated);
}

void V9ScaleChooserViewController::selectOctRangeRow(ui::ScrollPosition position, bool animated) {
    select(rangeTable, Column::OctRange, position, animated);
}

void V9ScaleChooserViewController::selectNumStepsRow(ui::ScrollPosition position, bool animated) {
    select(stepsTable, Column::Steps, position, animated);
}

void V9ScaleChooserViewController::selectOctPositionRow(ui::ScrollPosition position, bool animated) {
    select(positionTable, Column::OctPosition, position, animated);
}

} // namespace zem
