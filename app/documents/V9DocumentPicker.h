// The session list of the file menu: the files of the Documents folder with the given
// extensions, fetched once at creation and sorted by file name, in one section headed
// "Documents" with each file's name and date. A tap tells the delegate; where editing
// is on, a swipe, a right click or a long press offers deletion. Main thread.
#pragma once

#include "app/documents/FileInDocumentsManagedContext.h"
#include "platform/ui/ViewController.h"

#include <QDate>
#include <memory>

namespace zem::ui {
class TableView;
}

namespace zem {

class V9DocumentPicker;

class V9DocumentPickerDelegate {
public:
    virtual ~V9DocumentPickerDelegate() = default;
    virtual void documentPicker(V9DocumentPicker* list, const QUrl& url) = 0;
};

// A day without a time, in the locale's short format; "Today" and "Yesterday" (in
// Japanese when the messages are) in place of those days.
class V9DocumentDateFormatter {
public:
    QString stringFromDate(const QDateTime& date) const;
    QString stringFromDate(const QDateTime& date, const QDate& today) const;
};

class V9DocumentPicker : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr char kCellIdentifier[] = "Cell";
    static constexpr char kSectionTitle[] = "Documents";

    explicit V9DocumentPicker(const QStringList& extensions, QObject* parent = nullptr);
    ~V9DocumentPicker() override;

    FileInDocumentsManagedContext& context() { return *list; }
    QString caption() const { return captionText; }
    void setCaption(const QString& caption); // also the title
    bool enableEdit() const { return editable; }
    void setEnableEdit(bool enable);
    const V9DocumentDateFormatter& formatter() const { return dates; }
    V9DocumentPickerDelegate* delegate() const { return pickerDelegate; }
    void setDelegate(V9DocumentPickerDelegate* delegate) { pickerDelegate = delegate; }

    ui::TableView* tableView();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::unique_ptr<FileInDocumentsManagedContext> list;
    QString captionText;
    bool editable = false;
    V9DocumentDateFormatter dates;
    V9DocumentPickerDelegate* pickerDelegate = nullptr; // not owned
    ui::TableView* table = nullptr;                     // the view
};

} // namespace zem
