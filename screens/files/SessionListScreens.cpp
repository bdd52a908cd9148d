// files/session-list, files/session-list-ja, files/session-list-delete, files/new and
// files/save-as: the file menu's sub-views, each in a popover 280 points wide.
#include "app/V9LocalizedMessage.h"
#include "app/documents/V9DocumentPicker.h"
#include "app/documents/V9EditBuffer.h"
#include "app/documents/V9FileNewDialogViewController.h"
#include "app/documents/V9FileSaveAsDialogViewController.h"
#include "platform/ui/TableView.h"
#include "screens/files/FileScreens.h"

namespace zem::shot {
namespace {

// Leaves 60 points of width beside the 280-point popover.
const QSize kScreenSize(340, 480);

// Three sessions: today, yesterday and an older one, in the list the Open row pushes.
V9DocumentPicker* showSessionList(ShotContext& c) {
    const QString documents = useTemporaryHome(c);
    // One reading of the clock serves the three files, so their distances stay exact: 0, 1 and 24
    // days. The ages are relative to the run, so actual dates in the picture change from day to
    // day.
    const QDateTime now = QDateTime::currentDateTime();
    makeSessionFile(documents, "Evening Set.zemall", now);
    makeSessionFile(documents, "Ballad Strings.zemall", now.addDays(-1));
    makeSessionFile(documents, "Anthem.zemall", now.addDays(-24));
    auto* picker = new V9DocumentPicker({V9EditBuffer::sessionFileExtension()});
    picker->setPreferredContentSize(QSizeF(280, 350));
    picker->setCaption(V9LocalizedMessage::getText(kMessageFileOpen));
    picker->setEnableEdit(true);
    // Caption, size and edit mode are set before the picker is shown. The caller gets the same
    // picker back and can go on to change it while it is up.
    presentInPopover(c, picker);
    return picker;
}

ZEM_SHOT_SCREEN(
    "files/session-list", "the session list: three sessions of today, yesterday and earlier", kScreenSize,
    [](ShotContext& c) {
        // The language comes first because showSessionList fetches the caption text while it
        // builds; a later change would not reach that string.
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-US"});
        showSessionList(c);
    },
    true);

ZEM_SHOT_SCREEN(
    "files/session-list-ja", "the session list in Japanese", kScreenSize,
    [](ShotContext& c) {
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"ja-JP"});
        showSessionList(c);
    },
    true);

ZEM_SHOT_SCREEN(
    "files/session-list-delete", "the session list with the delete button on its second row", kScreenSize,
    [](ShotContext& c) {
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-US"});
        V9DocumentPicker* picker = showSessionList(c);
        // Lets the popover and its table settle first, so that the row exists when its button is
        // asked for. Row 1 of section 0 is the second row; sorted by name or by date, the middle
        // file is Ballad Strings.
        c.host().settle();
        picker->tableView()->showDeleteButton(ui::IndexPath{0, 1});
    },
    true);

ZEM_SHOT_SCREEN(
    "files/new", "the New dialog", kScreenSize,
    [](ShotContext& c) {
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-US"});
        // The home is switched before the engine starts, and the shared buffer is running before
        // the dialog is created.
        useTemporaryHome(c);
        startEditBuffer(c, "Evening Set");
        presentInPopover(c, new V9FileNewDialogViewController);
    },
    true);

ZEM_SHOT_SCREEN(
    "files/save-as", "the Save As dialog on the session Evening Set", kScreenSize,
    [](ShotContext& c) {
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-US"});
        useTemporaryHome(c);
        startEditBuffer(c, "Evening Set");
        presentInPopover(c, new V9FileSaveAsDialogViewController);
    },
    true);

} // namespace
} // namespace zem::shot
