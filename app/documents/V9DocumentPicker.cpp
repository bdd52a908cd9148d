/*
 * Presents a FileInDocumentsManagedContext as a table and turns modification dates into short day
 * texts. The constructor fetches the list before any view exists; loadView later makes the table,
 * and viewDidLoad connects it through callbacks that read the list when they are called. A row
 * number is used directly as a list index, so rows and entries must change together, as the delete
 * callback does.
 */
#include "app/documents/V9DocumentPicker.h"

#include "app/V9LocalizedMessage.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableView.h"

#include <QLocale>

namespace zem {

using namespace zem::ui;

QString V9DocumentDateFormatter::stringFromDate(const QDateTime& date) const {
    return stringFromDate(date, QDate::currentDate());
}

QString V9DocumentDateFormatter::stringFromDate(const QDateTime& date, const QDate& today) const {
    if (!date.isValid()) return QString();
    // The day is taken in local time: 23:30 UTC on 4 May counts as 5 May in a zone nine hours
    // ahead.
    const QDate day = date.toLocalTime().date();
    const bool japanese = V9LocalizedMessage::isPreferredLanguageJapanese();
    if (day == today) return japanese ? QStringLiteral("今日") : QStringLiteral("Today");
    // This compares calendar days, not 24 hours, so a file from 00:05 yesterday still counts as
    // yesterday at 23:00 today.
    if (day == today.addDays(-1)) return japanese ? QStringLiteral("昨日") : QStringLiteral("Yesterday");
    return QLocale().toString(day, QLocale::ShortFormat);
}

V9DocumentPicker::V9DocumentPicker(const QStringList& extensions, QObject* parent)
    : ViewController(parent), list(std::make_unique<FileInDocumentsManagedContext>(extensions)) {
    // The empty query lets every name of a listed extension through.
    list->fetch(QString(), FileInDocumentsManagedContext::kSortByName);
}

V9DocumentPicker::~V9DocumentPicker() = default;

void V9DocumentPicker::setCaption(const QString& caption) {
    // The text is kept as well because viewDidLoad sets the title from it again.
    captionText = caption;
    setTitle(caption);
}

void V9DocumentPicker::setEnableEdit(bool enable) {
    editable = enable;
    // The table is null until the view is loaded. A delete button already showing has to go, since
    // canDeleteRow only answers later questions.
    if (table && !enable) table->hideDeleteButton();
}

TableView* V9DocumentPicker::tableView() {
    // Asking for the view first gives loadView the chance to set table, which is null before that.
    view();
    return table;
}

void V9DocumentPicker::loadView() {
    table = new TableView(QRectF(0, 0, 280, 350));
    table->setBackgroundColor(systemColor(SystemColor::Background));
    table->setSeparatorColor(systemColor(SystemColor::Separator));
    table->setHeaderTextColor(systemColor(SystemColor::SecondaryLabel));
    setView(table);
}

void V9DocumentPicker::viewDidLoad() {
    setTitle(captionText);
    table->rowCount = [this](int) { return list->count(); };
    table->headerTitle = [](int) { return QString::fromLatin1(kSectionTitle); };
    table->cellForRow = [this](TableView& t, const IndexPath& path) {
        // Colours are set once, when a cell is made. Both texts are set every time, because a
        // reused cell still carries those of another row.
        TableCell* cell = t.dequeueCell(QString::fromLatin1(kCellIdentifier));
        if (!cell) {
            cell = new TableCell(TableCellStyle::Subtitle, QString::fromLatin1(kCellIdentifier));
            cell->textLabel()->setTextColor(systemColor(SystemColor::Label));
            cell->detailTextLabel()->setTextColor(systemColor(SystemColor::SecondaryLabel));
        }
        cell->textLabel()->setText(list->fileNameAt(path.row));
        cell->detailTextLabel()->setText(dates.stringFromDate(list->fileModifiedAt(path.row)));
        return cell;
    };
    table->onSelect = [this](const IndexPath& path) {
        // The row is checked against the current list, since an index beyond it would hand the
        // delegate an empty URL.
        if (path.row < 0 || path.row >= list->count()) return;
        if (pickerDelegate) pickerDelegate->documentPicker(this, list->fileUrlAt(path.row));
    };
    table->canDeleteRow = [this](const IndexPath&) { return editable; };
    table->deleteTitle = [](const IndexPath&) { return V9LocalizedMessage::getText(kMessageFileDelete); };
    table->onDeleteRequested = [this](const IndexPath& path) {
        // A file that could not be removed keeps its row.
        if (list->removeFileAt(path.row)) table->deleteRow(path, true);
    };
    // Reloading comes last because the table gets its rows from the callbacks set above.
    table->reloadData();
}

void V9DocumentPicker::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->preferredContentSizeDidChangeForChild(this);
}

} // namespace zem
