/*
 * Drives the file menu as a user would: touches on its rows, answers from a file chooser and
 * presses on alert buttons, with checks on the session, the files on disk and the alerts shown.
 * The fixture puts the menu in a navigation controller over a real engine and counts calls of the
 * close handler in closed, which grows through a whole test, so the expected numbers are running
 * totals. The common rule is that a finished or cancelled action closes the menu at once, while
 * one that shows a result closes it only after OK.
 */
#include "app/documents/DocumentsFixture.h"
#include "support/SysExPacker.h"

#include "app/V9LocalizedMessage.h"
#include "app/documents/V9ApplicationPaths.h"
#include "app/documents/V9DocumentPicker.h"
#include "app/documents/V9FileMenuViewController.h"
#include "app/documents/V9FileNewDialogViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

namespace zem {
namespace {

using namespace zem::ui;
using test::readFile;
using test::writeFile;

class FileMenu : public test::EditBufferUiTest {
protected:
    // The base class must run first: it makes the environment and the shared edit buffer that the
    // menu works with.
    void SetUp() override {
        EditBufferUiTest::SetUp();
        menu = new V9FileMenuViewController;
        menu->setEnvironment(environment.get());
        menu->setCloseHandler([this] { ++closed; });
        nav = new NavigationController(menu);
        host().setRootViewController(nav);
        settle();
    }
    void TearDown() override {
        // The scripted answer belongs to FileChooser and not to this object, so one left unused
        // would answer a chooser in the next test.
        FileChooser::clearScriptedAnswer();
        EditBufferUiTest::TearDown();
    }
    // The point is the middle of a 280 by 48 row. Settling afterwards lets pushes, alerts and
    // chooser answers finish before the test looks at them.
    void tap(Button* button) {
        touches().tap(button, QPointF(140, 24), now());
        settle();
    }
    // The open alert's title and message, then a press on one of its buttons.
    void expectAlert(const QString& message) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // next line.
        Alert* alert = host().openAlert();
        ASSERT_NE(alert, nullptr) << message.toStdString();
        EXPECT_EQ(alert->title(), "OVRA Zem");
        EXPECT_EQ(alert->message(), message);
    }
    void press(const QString& title) {
        Alert* alert = host().openAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->button(title), nullptr) << title.toStdString();
        alert->button(title)->click();
        settle();
    }
    // Worked out from the buffer's current name at each call, so it changes when a new session is
    // created.
    QString exportPath() {
        return V9ApplicationPaths::hiddenDataDirectory() + "/tmpdir/" + buffer->name() + ".v9all";
    }
    // Skips dialogs that are still children of the host but already hidden. Null means no chooser
    // is showing, as when a scripted answer took its place or the export failed first.
    QFileDialog* openChooser() {
        auto dialogs = host().findChildren<QFileDialog*>();
        for (QFileDialog* d : dialogs)
            if (d->isVisible()) return d;
        return nullptr;
    }

    V9FileMenuViewController* menu = nullptr;
    NavigationController* nav = nullptr;
};

// The buttons in their order from top to bottom, which the layout test relies on when it works out
// y as 48 * i.
std::vector<Button*> rows(V9FileMenuViewController* m) {
    return {m->buttonNew,       m->buttonOpen,      m->buttonSave,     m->buttonSaveAs,
            m->buttonImportNwt, m->buttonExportNwt, m->buttonImportSyx};
}

TEST_F(FileMenu, SevenRowsWithTitlesArrowsAndSeparators) {
    const int titles[] = {0, 1, 2, 3, 6, 7, 8};
    const auto buttons = rows(menu);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(buttons[size_t(i)], nullptr);
        EXPECT_EQ(buttons[size_t(i)]->frame(), QRectF(0, 48 * i, 280, 48)) << i;
        EXPECT_EQ(buttons[size_t(i)]->currentTitle(), V9LocalizedMessage::getText(titles[i]));
        const auto arrows = test::findAll<ImageView>(buttons[size_t(i)]);
        // A button has an image view of its own, which is left out so that only an added arrow is
        // counted. New, Open and Save As have one, at x = 280 - 48 = 232.
        std::vector<ImageView*> own;
        for (ImageView* a : arrows)
            if (a != buttons[size_t(i)]->imageView()) own.push_back(a);
        EXPECT_EQ(own.size(), (i == 0 || i == 1 || i == 3) ? 1u : 0u) << i;
        if (!own.empty()) {
            EXPECT_EQ(own[0]->frame(), QRectF(232, 0, 48, 48));
            EXPECT_TRUE(own[0]->image().isTemplate());
        }
    }
    // Separators are recognised by their height of 1. Each takes the last line of its row, 48 * i
    // - 1 for i from 1 to 6, and the seventh row has none below it; the content is 7 * 48 = 336
    // high.
    std::vector<double> separators;
    for (View* v : menu->scrollView->subviews())
        if (v->frame().height() == 1) separators.push_back(v->frame().y());
    EXPECT_EQ(separators, (std::vector<double>{47, 95, 143, 191, 239, 287}));
    EXPECT_EQ(menu->scrollView->contentSize(), QSizeF(280, 336));
    EXPECT_EQ(menu->preferredContentSize(), QSizeF(280, 336));
    EXPECT_EQ(menu->title(), buffer->name());
}

TEST_F(FileMenu, TheChevronPassesThroughItsThreePointsAndADisabledArrowIsEmpty) {
    for (bool enabled : {true, false}) {
        QImage pixels(48, 48, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        {
            QPainter p(&pixels);
            V9FileMenuViewController::arrowImage(48, enabled).drawIn(p, QRectF(0, 0, 48, 48), Qt::white);
        }
        int painted = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) painted += qAlpha(pixels.pixel(x, y)) > 0;
        if (!enabled) {
            EXPECT_EQ(painted, 0);
            continue;
        }
        // The first three points are the tips and the corner, and (30, 20) is the middle of the
        // upper stroke, which shows that the points are joined. Asking for more than half opacity
        // rules out a faint antialiased edge. The pixel at (20, 24) lies left of the shape and
        // must stay empty.
        for (QPoint at : {QPoint(26, 16), QPoint(34, 24), QPoint(26, 32), QPoint(30, 20)})
            EXPECT_GT(qAlpha(pixels.pixel(at)), 128) << at.x() << "," << at.y();
        EXPECT_EQ(qAlpha(pixels.pixel(20, 24)), 0);
    }
}

// Test dumps of each kind 0-5 with their listed lengths.
test::Bytes dumpOf(int type) {
    // One row per kind, indexed by type, which must be 0 to 5 as nothing checks it. Extras are
    // passed on separately from the data, and bytes is the length of the data before the dump is
    // built: all data, 100 combinations, 100 programs, one combination, one program, global.
    struct Kind {
        test::Bytes extras;
        size_t bytes;
    };
    const Kind kinds[] = {
        {{0, 0, 0}, kV9GlobalBytes + 100 * kV9CombinationBytes + 100 * kV9ProgramBytes},
        {{0}, 100 * kV9CombinationBytes},
        {{0}, 100 * kV9ProgramBytes},
        {{}, kV9CombinationBytes},
        {{}, kV9ProgramBytes},
        {{0}, kV9GlobalBytes},
    };
    return test::buildSysExDump(SysExModel::V9, test::sysExFunctionCode(type), kinds[type].extras,
                                test::patternBytes(kinds[type].bytes, 7));
}

// Returns the path so that a call can be used directly as the chooser's answer. The name is used
// as given, which lets tests vary the extension.
QString writeDump(const QString& folder, const QString& name, const test::Bytes& dump) {
    const QString path = folder + "/" + name;
    writeFile(path, QByteArray(reinterpret_cast<const char*>(dump.data()), qsizetype(dump.size())));
    return path;
}

// A bank and a single item ask the same question: types 1 and 3 both give mode 2 with message 12,
// and types 2 and 4 give mode 3 with message 13. The upper-case extension shows that case does not
// matter.
TEST_F(FileMenu, EachSysExKindAsksWithItsModeAndMessage) {
    const int modes[] = {1, 2, 3, 2, 3, 4};
    const int messages[] = {11, 12, 13, 12, 13, 14};
    for (int type = 0; type < 6; ++type) {
        const QString path = writeDump(home.home(), QString("dump%1.SYX").arg(type), dumpOf(type));
        FileChooser::setScriptedAnswer(path);
        tap(menu->buttonImportSyx);
        expectAlert(V9LocalizedMessage::getText(messages[type]));
        EXPECT_EQ(menu->alertMode, modes[type]) << type;
        EXPECT_EQ(menu->pendingSyxPath, path);
        press("Cancel");
        EXPECT_EQ(host().openAlert(), nullptr);
    }
    EXPECT_EQ(closed, 0) << "Cancel keeps the menu open";
    EXPECT_EQ(menu->pendingSyxPath, home.home() + "/dump5.SYX") << "each check replaces the pending path";
}

TEST_F(FileMenu, RefusedSysExShowsTheFailureAndOKImportsAndClosesOnce) {
    struct Case {
        const char* name;
        test::Bytes bytes;
    };
    test::Bytes unlisted = dumpOf(4);
    // Inserted before the last byte, so the dump still ends with its closing byte and only its
    // length is wrong.
    unlisted.insert(unlisted.end() - 1, 0x11); // a recognised program dump one byte too long
    const Case refused[] = {{"garbage.syx", {0x01, 0x02, 0x03}}, {"long.syx", unlisted}};
    for (const Case& c : refused) {
        FileChooser::setScriptedAnswer(writeDump(home.home(), c.name, c.bytes));
        tap(menu->buttonImportSyx);
        expectAlert(V9LocalizedMessage::getText(kMessageFileSyxImportFailure));
        press("OK");
    }
    EXPECT_EQ(closed, 2);

    // Other extensions and missing files are ignored: the menu stays, nothing shows.
    for (QString path : {writeDump(home.home(), "dump.txt", dumpOf(4)), home.home() + "/missing.syx"}) {
        FileChooser::setScriptedAnswer(path);
        tap(menu->buttonImportSyx);
        EXPECT_EQ(host().openAlert(), nullptr);
    }
    EXPECT_EQ(closed, 2);

    // An accepted dump takes two alerts. OK on the question imports and brings up the success
    // message with the menu still open; only OK on that message closes it.
    FileChooser::setScriptedAnswer(writeDump(home.home(), "program.syx", dumpOf(4)));
    tap(menu->buttonImportSyx);
    expectAlert(V9LocalizedMessage::getText(kMessageFileSyxImportProg));
    press("OK");
    expectAlert(V9LocalizedMessage::getText(kMessageFileSyxImportSuccess));
    EXPECT_EQ(closed, 2);
    press("OK");
    EXPECT_EQ(closed, 3);
}

TEST_F(FileMenu, AllDataImportLoadsAsSessionOthersAreIgnoredATruncatedFileIsTold) {
    // An all-data file of this session's data, under another name.
    buffer->createNewSession("Source");
    const QString song = home.home() + "/Song.V9ALL";
    ASSERT_TRUE(buffer->exportWithPath(song));
    // A second session makes the import visible: the session path has to change from this one to
    // the chosen file.
    buffer->createNewSession("Other");

    const QString text = home.home() + "/notes.txt";
    writeFile(text, "x");
    // Called directly, a file with another extension or a missing one answers false without an
    // alert.
    EXPECT_FALSE(menu->importNwtFile(QUrl::fromLocalFile(text)));
    EXPECT_FALSE(menu->importNwtFile(QUrl::fromLocalFile(home.home() + "/missing.v9all")));
    EXPECT_EQ(host().openAlert(), nullptr);

    FileChooser::setScriptedAnswer(std::nullopt);
    tap(menu->buttonImportNwt); // cancelled: the close handler
    EXPECT_EQ(closed, 1);

    FileChooser::setScriptedAnswer(song);
    tap(menu->buttonImportNwt);
    EXPECT_EQ(closed, 2);
    // The imported file itself becomes the session's path; it is not copied into the documents
    // folder.
    EXPECT_EQ(sessionPath(), song);
    EXPECT_EQ(host().openAlert(), nullptr);

    // A truncated file: told, and the engine's data stay.
    std::vector<uint8_t> before;
    // The engine's complete state is taken before the attempt, so a partial load of the 100
    // remaining bytes would show as a difference.
    ASSERT_TRUE(engine().getChunk(before));
    const QString cut = home.home() + "/Cut.v9all";
    writeFile(cut, readFile(song).left(100));
    FileChooser::setScriptedAnswer(cut);
    tap(menu->buttonImportNwt);
    expectAlert(V9LocalizedMessage::getText(kMessageFileSyxImportFailure));
    std::vector<uint8_t> after;
    ASSERT_TRUE(engine().getChunk(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(closed, 2);
    press("OK");
    EXPECT_EQ(closed, 3);
}

// Two URLs and none at all are both ignored: the session stays, and the menu is not closed either.
TEST_F(FileMenu, ACallbackWithOtherThanOneUrlDoesNothing) {
    const QString song = home.home() + "/Song.v9all";
    ASSERT_TRUE(buffer->exportWithPath(song));
    // The chooser stays open (no script), so its picker is the menu's import picker.
    tap(menu->buttonImportNwt);
    QFileDialog* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // The menu keeps only a weak reference to the picker, so locking it also shows that the picker
    // lives while its chooser is open.
    auto picker = menu->nwtImportPicker.lock();
    ASSERT_NE(picker, nullptr);
    const QString pathBefore = sessionPath();
    menu->documentPicker(picker, {QUrl::fromLocalFile(song), QUrl::fromLocalFile(song)});
    menu->documentPicker(picker, {});
    EXPECT_EQ(sessionPath(), pathBefore);
    EXPECT_EQ(closed, 0);
    // The ignored callbacks did not use up the picker: cancelling still reaches the close handler.
    chooser->reject();
    settle();
    EXPECT_EQ(closed, 1);
}

TEST_F(FileMenu, ExportWritesTheTemporaryFileCopiesItAndRemovesItAfterwards) {
    buffer->createNewSession("Ballad");
    writeFile(exportPath(), "an older export");
    const QString target = home.home() + "/out/Ballad.v9all";
    QDir().mkpath(home.home() + "/out");

    // Held open: the temporary file is the export, replacing the older one.
    tap(menu->buttonExportNwt);
    QFileDialog* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // Read now, because the temporary file is deleted once the copy has been made.
    const QByteArray exported = readFile(exportPath());
    EXPECT_GT(exported.size(), 1000);
    EXPECT_EQ(menu->tempExportedFileURL, QUrl::fromLocalFile(exportPath()));
    // Emitting the signal acts as the user's choice but does not hide the dialog, which is why it
    // is rejected afterwards. That reject adds no second close: the cancelled export below brings
    // the count from 1 to 2.
    emit chooser->fileSelected(target);
    settle();
    EXPECT_EQ(readFile(target), exported);
    EXPECT_FALSE(QFile::exists(exportPath()));
    EXPECT_EQ(closed, 1);
    chooser->reject();

    // Cancelled.
    FileChooser::setScriptedAnswer(std::nullopt);
    tap(menu->buttonExportNwt);
    EXPECT_FALSE(QFile::exists(exportPath()));
    EXPECT_EQ(closed, 2);
}

TEST_F(FileMenu, TheTemporaryFileGoesWithAMenuDestroyedWhileItsChooserIsOpen) {
    tap(menu->buttonExportNwt);
    QFileDialog* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(QFile::exists(exportPath()));
    const QString path = exportPath();
    // A QPointer turns null when its object is destroyed, while menu and nav keep their old
    // addresses and must not be used after this.
    QPointer<V9FileMenuViewController> gone(menu);
    host().setRootViewController(nullptr);
    // Deferred deletions are run explicitly, so the menu is really gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(gone.isNull());
    EXPECT_FALSE(QFile::exists(path));
    // The chooser outlives the menu, so a choice can still arrive; it must not reach the destroyed
    // object or create a file.
    emit chooser->fileSelected(home.home() + "/late.v9all");
    settle();
    EXPECT_FALSE(QFile::exists(home.home() + "/late.v9all")) << "the answer after the menu went does nothing";
    chooser->reject();
}

TEST_F(FileMenu, FailedExportsAreToldAndAnExistingTargetStaysIntact) {
    // The export write fails.
    {
        // An export is larger than 1,000 bytes, so a limit of 64 stops it part way. The limit
        // lasts only for this block, since the checks that follow may need to write as well. With
        // no finished export there is nothing to offer, and no chooser opens.
        test::FileSizeLimit limit(64);
        tap(menu->buttonExportNwt);
    }
    expectAlert(V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    EXPECT_EQ(openChooser(), nullptr);
    press("OK");
    EXPECT_EQ(closed, 1);

    // A file stands where the target's folder should be.
    writeFile(home.home() + "/blocked", "file");
    // Here the temporary export succeeds and only the copy fails, so the temporary file has to be
    // removed on the failure path too.
    FileChooser::setScriptedAnswer(home.home() + "/blocked/Song.v9all");
    tap(menu->buttonExportNwt);
    expectAlert(V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    EXPECT_FALSE(QFile::exists(exportPath()));
    press("OK");
    EXPECT_EQ(closed, 2);

    // The copy over an existing target fails part way.
    const QString target = home.home() + "/Kept.v9all";
    writeFile(target, "the user's earlier export");
    // A scripted answer serves one chooser only. The blocked path was used up above, so this tap
    // opens a real dialog.
    tap(menu->buttonExportNwt);
    QFileDialog* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    {
        // Set only after the temporary export is complete, so it is the copy to the target that
        // breaks off.
        test::FileSizeLimit limit(64);
        emit chooser->fileSelected(target);
        settle();
    }
    // Closing the dialog after the failed choice must not count as a cancel: closed goes from 2 to
    // 3 only with OK.
    chooser->reject();
    expectAlert(V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    EXPECT_EQ(readFile(target), "the user's earlier export");
    EXPECT_EQ(QDir(home.home()).entryList({"Kept.v9all*"}, QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary copy left behind";
    press("OK");
    EXPECT_EQ(closed, 3);
}

TEST_F(FileMenu, SaveWritesAndClosesAFailedSaveIsToldAndKeepsTheOldFile) {
    buffer->createNewSession("Song");
    tap(menu->buttonSave);
    EXPECT_EQ(closed, 1);
    const QString file = documents + "/Song.zemall";
    const QByteArray before = readFile(file);
    ASSERT_GT(before.size(), 0);

    engine().setTempo(96); // something to save
    {
        test::FileSizeLimit limit(64);
        tap(menu->buttonSave);
    }
    expectAlert(V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    // The earlier save is unchanged byte for byte, so a failed write must not start by emptying
    // the existing file.
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(closed, 1);
    press("OK");
    EXPECT_EQ(closed, 2);
}

TEST_F(FileMenu, ASecondTapOnNewWhileItIsPushedPushesNothing) {
    tap(menu->buttonNew);
    EXPECT_TRUE(menu->transitioning);
    // Called directly because the pushed dialog now covers the button. The transitioning flag has
    // to stop it, or the stack would hold three controllers instead of the menu and one dialog.
    menu->onNewButtonTouchUp();
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<V9FileNewDialogViewController*>(nav->topViewController()), nullptr);
    nav->pop(false);
    settle();
    EXPECT_FALSE(menu->transitioning) << "cleared when the menu shows again";
}

TEST_F(FileMenu, PickingASessionInTheListLoadsItAndCloses) {
    buffer->createNewSession("Anthem");
    ASSERT_TRUE(buffer->saveSession());
    // Never saved, so it has no file and the list below shows one row, Anthem. It also makes the
    // session path differ from the one to be picked.
    buffer->createNewSession("Other");
    tap(menu->buttonOpen);
    auto* list = dynamic_cast<V9DocumentPicker*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->preferredContentSize(), QSizeF(280, 350));
    EXPECT_EQ(list->title(), V9LocalizedMessage::getText(kMessageFileOpen));
    EXPECT_TRUE(list->enableEdit());
    TableView* table = list->tableView();
    ASSERT_EQ(table->numberOfRows(0), 1);
    // The row's rectangle is in the table's own coordinates, so the touch is aimed at the table
    // and not at the host.
    touches().tap(table, table->rectForRow({0, 0}).center(), now());
    settle();
    EXPECT_EQ(sessionPath(), documents + "/Anthem.zemall");
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace zem
