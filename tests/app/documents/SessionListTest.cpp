/*
 * Checks the list of session files at two levels: the context that reads, filters, sorts and
 * removes files, and the picker that shows them as table rows. The context tests call it directly
 * and watch its notifications. The picker tests put it on screen, drive it with taps and right
 * clicks, and collect the chosen URLs as its delegate. In both, files must exist before the
 * context fetches or the picker is built, since nothing added later shows up by itself. Removal
 * goes through a replaceable call, which lets a test make it fail at will.
 */
#include "app/V9LocalizedMessage.h"
#include "app/documents/FileInDocumentsManagedContext.h"
#include "app/documents/V9DocumentPicker.h"
#include "harness/TemporaryHome.h"
#include "harness/UiTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <vector>

namespace zem {
namespace {

using namespace zem::ui;

// A file of the Documents folder ("Zem" in the temporary home) with its date set.
QString makeFile(const QString& folder, const QString& name, const QDateTime& modified = QDateTime()) {
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile file(path);
    // A fatal assertion can only stand in a function that returns void, so a failed open is
    // reported and the helper carries on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("session");
    file.flush(); // else closing writes the bytes after the date was set
    // Without a valid date the file keeps the time of its writing.
    if (modified.isValid()) {
        EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    return path;
}

// Gives the names with their extensions, in the order of the context; `fileNameAt` leaves the
// extension off.
std::vector<QString> fileNames(const FileInDocumentsManagedContext& context) {
    std::vector<QString> names;
    for (const FileInDocuments& f : context.files) names.push_back(f.fileName());
    return names;
}

class DocumentContext : public ::testing::Test {
protected:
    test::TemporaryHome home;
    // The initializer reads `home`, so `home` has to be declared first.
    QString documents = home.documents() + "/Zem";
    NotificationCenter center;
};

TEST_F(DocumentContext, ListsTheFilesOfTheDocumentsFolderByNameBytesWithoutFoldersOrSubFolders) {
    // The names are given out of order on purpose. By bytes '.' (46) comes before 'A' (65), 'a'
    // (97) and 'b' (98). The extension counts in either case, and notes.txt drops out.
    for (const char* name : {"b.zemall", "A.zemall", "a.ZEMALL", "notes.txt", ".zemall"})
        makeFile(documents, name);
    // A folder whose name has the right extension, to show that the extension alone is not enough.
    QDir().mkpath(documents + "/x.zemall");
    makeFile(documents + "/inner", "deep.zemall");
    // A link to an existing file is listed like a file; a link whose target is missing is not.
    QFile::link(documents + "/b.zemall", documents + "/link.zemall");
    QFile::link(documents + "/missing.zemall", documents + "/dangling.zemall");

    FileInDocumentsManagedContext context({"zemall"}, &center);
    EXPECT_EQ(context.locations, QStringList{documents});
    context.fetch(QString(), FileInDocumentsManagedContext::kSortByName);
    EXPECT_EQ(fileNames(context),
              (std::vector<QString>{".zemall", "A.zemall", "a.ZEMALL", "b.zemall", "link.zemall"}));
    // Fatal, because the lines below read entries by index.
    ASSERT_EQ(context.count(), 5);
    // The name ".zemall" is all extension, so nothing remains of it.
    EXPECT_EQ(context.fileNameAt(0), "");
    EXPECT_EQ(context.fileNameAt(1), "A");
    EXPECT_EQ(context.fileNameAt(2), "a");
    EXPECT_EQ(context.fileNameAt(3), "b");
    EXPECT_EQ(context.fileUrlAt(3), QUrl::fromLocalFile(documents + "/b.zemall"));
    EXPECT_TRUE(context.fileModifiedAt(3).isValid());
    EXPECT_EQ(context.fileNameAt(5), "") << "an index past the end answers nothing";

    // The type is given with its leading dot and compared without regard to case; a bare "zemall"
    // does not pass.
    EXPECT_TRUE(context.isValidType(".ZemAll"));
    EXPECT_FALSE(context.isValidType("zemall"));
    EXPECT_FALSE(context.isValidType("x.zemall.txt"));
}

TEST_F(DocumentContext, QueriesAreTrimmedAndMatchWithoutRegardToCase) {
    for (const char* name : {"Piano.zemall", "Strings.zemall", "Organ Pia.zemall"}) makeFile(documents, name);
    FileInDocumentsManagedContext context({"zemall"}, &center);
    struct Case {
        const char* query;
        std::vector<QString> names;
    };
    // A query of white space alone trims to nothing and so lists everything. "PIA" is found at the
    // start of "Piano" as well as inside "Organ Pia".
    const Case cases[] = {
        {" \t\n ", {"Organ Pia.zemall", "Piano.zemall", "Strings.zemall"}},
        {"PIA", {"Organ Pia.zemall", "Piano.zemall"}},
        {"  strings\n", {"Strings.zemall"}},
        {"zzz", {}},
    };
    // One context serves all the cases, so each fetch must also replace the result of the one
    // before.
    for (const Case& c : cases) {
        context.fetch(QString::fromUtf8(c.query), FileInDocumentsManagedContext::kSortByName);
        EXPECT_EQ(fileNames(context), c.names) << c.query;
    }
}

TEST_F(DocumentContext, DateSortPutsTheNewestFirstAndAnEntryWithoutDateLast) {
    // Read once, so that all dates are counted from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    makeFile(documents, "old.zemall", now.addDays(-30));
    makeFile(documents, "new.zemall", now);
    makeFile(documents, "mid.zemall", now.addDays(-2));
    FileInDocumentsManagedContext context({"zemall"}, &center);
    context.fetch(QString(), FileInDocumentsManagedContext::kSortByDate);
    EXPECT_EQ(fileNames(context), (std::vector<QString>{"new.zemall", "mid.zemall", "old.zemall"}));

    // An entry whose attributes cannot be read has no date.
    FileInDocuments undated(QUrl::fromLocalFile(documents + "/gone.zemall"));
    EXPECT_FALSE(undated.properties().contains(FileInDocuments::kModifiedKey));
    // The constructor takes a URL without a file behind it, while this factory answers nothing for
    // one.
    EXPECT_FALSE(FileInDocuments::fileWithURL(undated.URL()).has_value());
    // After the fetch `files[2]` is old.zemall and `files[0]` is new.zemall, so the input is the
    // exact reverse of the expected order and a sort that did nothing would be noticed.
    std::vector<FileInDocuments> files{undated, context.files[2], context.files[0]};
    FileInDocumentsManagedContext::sortFiles(files, FileInDocumentsManagedContext::kSortByDate);
    EXPECT_EQ(files[0].fileName(), "new.zemall");
    EXPECT_EQ(files[1].fileName(), "old.zemall");
    EXPECT_EQ(files[2].fileName(), "gone.zemall");
}

TEST_F(DocumentContext, RemovalMovesTheFileToTheTrashAndPostsItsIndexPathAFailureChangesNothing) {
    for (const char* name : {"a.zemall", "b.zemall", "c.zemall"}) makeFile(documents, name);
    FileInDocumentsManagedContext context({"zemall"}, &center);
    context.fetch(QString(), FileInDocumentsManagedContext::kSortByName);
    std::vector<Notification> posted;
    ObserverToken token = center.addObserver(FileInDocumentsManagedContext::kFileRemoveNotification,
                                             [&](const Notification& n) { posted.push_back(n); });

    ASSERT_TRUE(context.removeFileAt(1));
    EXPECT_FALSE(QFile::exists(documents + "/b.zemall"));
    EXPECT_TRUE(QFile::exists(home.data() + "/Trash/files/b.zemall")) << "the file stays recoverable";
    EXPECT_EQ(fileNames(context), (std::vector<QString>{"a.zemall", "c.zemall"}));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object, &context);
    // The removed position 1 stands first in this path, whereas the table paths further down are
    // written as {0, row}.
    EXPECT_EQ(posted[0].userInfo.indexPath(FileInDocumentsManagedContext::kIndexPathKey),
              (zem::IndexPath{1, 0}));

    // A file operation that fails (as root, permissions would not stop it).
    context.setRemoveCall([](const QString&) { return false; });
    EXPECT_FALSE(context.removeFileAt(0));
    // Two files are left, so index 7 lies past the end. It is refused like a failed operation,
    // without a notification.
    EXPECT_FALSE(context.removeFileAt(7));
    EXPECT_TRUE(QFile::exists(documents + "/a.zemall"));
    EXPECT_EQ(fileNames(context), (std::vector<QString>{"a.zemall", "c.zemall"}));
    EXPECT_EQ(posted.size(), 1u);
}

// The list pushed onto a navigation controller of the test's own.
class SessionList : public test::UiTest, public V9DocumentPickerDelegate {
protected:
    void TearDown() override {
        // The language preference is static and would otherwise carry over into the tests that
        // follow.
        V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt);
        test::UiTest::TearDown();
    }
    void documentPicker(V9DocumentPicker* list, const QUrl& url) override {
        EXPECT_EQ(list, picker);
        picked.push_back(url);
    }
    // The picker reads the folder when it is constructed, so a test makes its files before this
    // call. `picker` and `table` point to the latest list only.
    void open(bool editable) {
        picker = new V9DocumentPicker({"zemall"});
        picker->setCaption("Open");
        picker->setEnableEdit(editable);
        picker->setDelegate(this);
        picker->setPreferredContentSize(QSizeF(280, 350));
        host().setRootViewController(new NavigationController(picker));
        settle();
        table = picker->tableView();
    }
    // The failed expectation does not stop the test and null is still returned, so callers check
    // the cell before using it.
    TableCell* row(int index) {
        TableCell* cell = table->cellForRowAt({0, index});
        EXPECT_NE(cell, nullptr) << "row " << index;
        return cell;
    }
    // `rightClick` takes a point but no view, so the row's centre is converted out of the table,
    // with null as the target.
    QPointF rowPoint(int index) {
        return table->convertPointTo(table->rectForRow({0, index}).center(), nullptr);
    }

    test::TemporaryHome home;
    QString documents = home.documents() + "/Zem";
    V9DocumentPicker* picker = nullptr;
    TableView* table = nullptr;
    std::vector<QUrl> picked;
};

TEST_F(SessionList, OneSectionOfNamesAndDaysTodayYesterdayOrTheShortDate) {
    const QDateTime now = QDateTime::currentDateTime();
    // Forty days back is neither today nor yesterday, which forces the written date.
    const QDateTime older = now.addDays(-40);
    makeFile(documents, "Ballad.zemall", now.addDays(-1));
    makeFile(documents, "Anthem.zemall", now);
    makeFile(documents, "Coda.zemall", older);
    for (bool japanese : {false, true}) {
        // Set before the picker is opened, so that its texts are made in this language. The header
        // "Documents" is the same in both passes.
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{japanese ? "ja-JP" : "en-US"});
        open(false);
        EXPECT_EQ(picker->title(), "Open");
        EXPECT_EQ(table->numberOfSections(), 1);
        EXPECT_EQ(table->headerTitle(0), "Documents");
        ASSERT_EQ(table->numberOfRows(0), 3);
        const char* names[] = {"Anthem", "Ballad", "Coda"};
        // The first two days follow the chosen language, but the date follows `QLocale()` and so
        // is the same in both passes.
        const QString days[] = {japanese ? "今日" : "Today", japanese ? "昨日" : "Yesterday",
                                QLocale().toString(older.date(), QLocale::ShortFormat)};
        for (int i = 0; i < 3; ++i) {
            TableCell* cell = row(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->reuseIdentifier(), "Cell");
            EXPECT_EQ(cell->style(), TableCellStyle::Subtitle);
            EXPECT_EQ(cell->textLabel()->text(), names[i]);
            EXPECT_EQ(cell->detailTextLabel()->text(), days[i]);
        }
        // Takes this list off the host before the next pass opens its own.
        host().setRootViewController(nullptr);
        settle();
    }
}

TEST_F(SessionList, PickingARowTellsTheDelegateOnceAndAFileAddedLaterDoesNotAppear) {
    makeFile(documents, "Anthem.zemall");
    makeFile(documents, "Ballad.zemall");
    open(false);
    // "Aaa" would sort to the front: a second fetch would give three rows and put Anthem, not
    // Ballad, at row 1.
    makeFile(documents, "Aaa.zemall");
    table->reloadData();
    settle();
    EXPECT_EQ(table->numberOfRows(0), 2) << "the list is fetched once, when the picker is made";

    touches().tap(table, table->rectForRow({0, 1}).center(), now());
    settle();
    EXPECT_EQ(picked, std::vector<QUrl>{QUrl::fromLocalFile(documents + "/Ballad.zemall")});
}

TEST_F(SessionList, WithoutEditingNoDeleteButtonAppears) {
    makeFile(documents, "Anthem.zemall");
    open(false);
    touches().rightClick(rowPoint(0));
    settle();
    EXPECT_FALSE(table->isShowingDeleteButton());
    EXPECT_TRUE(QFile::exists(documents + "/Anthem.zemall"));
}

TEST_F(SessionList, DeletingTheLastRowLeavesTheEmptySectionAFailedRemovalKeepsTheRow) {
    makeFile(documents, "Anthem.zemall");
    open(true);

    // The failure comes first, because it leaves the file in place for the successful removal
    // after it.
    picker->context().setRemoveCall([](const QString&) { return false; });
    touches().rightClick(rowPoint(0));
    ASSERT_TRUE(table->isShowingDeleteButton());
    EXPECT_EQ(table->deleteButtonView()->currentTitle(), V9LocalizedMessage::getText(kMessageFileDelete));
    touches().tap(table->deleteButtonView(), QPointF(10, 10), now());
    settle();
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_TRUE(QFile::exists(documents + "/Anthem.zemall"));

    // Puts a real removal back in place of the failing one.
    picker->context().setRemoveCall(FileInDocumentsManagedContext::moveToTrashOrDelete);
    touches().rightClick(rowPoint(0));
    ASSERT_TRUE(table->isShowingDeleteButton());
    touches().tap(table->deleteButtonView(), QPointF(10, 10), now() + 0.5);
    settle();
    EXPECT_FALSE(QFile::exists(documents + "/Anthem.zemall"));
    EXPECT_EQ(picker->context().count(), 0);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_EQ(table->headerTitle(0), "Documents");
    // Neither the right clicks nor the taps on the delete button count as picking the row.
    EXPECT_TRUE(picked.empty());
}

} // namespace
} // namespace zem
