// The fixture brings the engine headers, which come before Qt's.
#include "app/documents/DocumentsFixture.h"

#include "app/V9LocalizedMessage.h"
#include "app/documents/V9FileNewDialogViewController.h"
#include "app/documents/V9FileSaveAsDialogViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zem {
namespace {

using namespace zem::ui;

using test::FileSizeLimit;
using test::readFile;

// A real engine and the shared edit buffer over a temporary home; the dialog under test
// is the root of a navigation controller of the test's own.
class NameDialogs : public test::EditBufferUiTest {
protected:
    // Each call builds a new dialog and makes it the root of a new controller, so `nav` and the
    // returned pointer belong to the latest call. `closed` is not reset here, so it adds up over
    // several dialogs in one test.
    template <class Dialog> Dialog* open() {
        auto* dialog = new Dialog;
        dialog->setCloseHandler([this] { ++closed; });
        nav = new NavigationController(dialog);
        host().setRootViewController(nav);
        settle();
        return dialog;
    }
    // The point is in the button's own coordinates: the centre of its 280 by 40 frame, so 280 / 2
    // = 140 and 40 / 2 = 20.
    void tapOK(V9NameDialogViewController* dialog) {
        touches().tap(dialog->buttonOK, QPointF(140, 20), now());
        settle();
    }
    NavigationController* nav = nullptr;
};

TEST_F(NameDialogs, FramesTitlesAndInitialTexts) {
    buffer->createNewSession("Ballad");
    for (bool saveAs : {false, true}) {
        // The two branches give unrelated pointer types, so one is cast to the common base and the
        // other then converts to it.
        V9NameDialogViewController* dialog =
            saveAs ? static_cast<V9NameDialogViewController*>(open<V9FileSaveAsDialogViewController>())
                   : open<V9FileNewDialogViewController>();
        EXPECT_EQ(dialog->title(),
                  V9LocalizedMessage::getText(saveAs ? kMessageFileSaveAs : kMessageFileNew));
        EXPECT_EQ(dialog->textFieldTitle->text(), saveAs ? "Ballad" : "New Session");
        EXPECT_EQ(dialog->preferredContentSize(), QSizeF(280, 109));
        EXPECT_EQ(nav->preferredContentSize(), QSizeF(280, 109 + NavigationController::kBarHeight));
        EXPECT_EQ(dialog->scrollView->contentSize(), QSizeF(280, 109));
        EXPECT_EQ(dialog->scrollView->frame(), dialog->view()->bounds());
        // The margins add up as 280 - 2 * 14 = 252 for the width. Downwards, the field ends at 14
        // + 40 = 54, another 14 leads to the separator at 68, and the button fills 69 to 109, the
        // full height of the content.
        EXPECT_EQ(dialog->textFieldTitle->frame(), QRectF(14, 14, 252, 40));
        EXPECT_EQ(dialog->buttonOK->frame(), QRectF(0, 69, 280, 40));
        EXPECT_EQ(dialog->buttonOK->currentTitle(), "OK");
        bool separator = false;
        // The separator has no member to ask for, so it is found by its frame among the subviews.
        for (View* v : dialog->scrollView->subviews()) separator |= v->frame() == QRectF(0, 68, 280, 1);
        EXPECT_TRUE(separator);
        EXPECT_EQ(closed, 0);
    }
}

TEST_F(NameDialogs, NewTakesTheTypedNameUnchangedAndMadeSafe) {
    struct Case {
        QString typed;
        QString file;
    };
    QDir().mkpath(documents);
    // Both the slash and the colon become underscores, spaces around the name are kept, and an
    // empty name leaves only the extension.
    const Case cases[] = {
        {"", ".zemall"},
        {"a/b:c", "a_b_c.zemall"},
        {" Song ", " Song .zemall"},
    };
    for (const Case& c : cases) {
        auto* dialog = open<V9FileNewDialogViewController>();
        dialog->textFieldTitle->setText(c.typed);
        tapOK(dialog);
        EXPECT_EQ(sessionPath(), documents + "/" + c.file) << c.typed.toStdString();
    }
    // A taken path is numbered.
    QFile taken(documents + "/.zemall");
    // A new session only sets a path and writes no file, so the test has to occupy the name
    // itself. The empty base name then gets its number: "" + " - 1" + ".zemall".
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    auto* dialog = open<V9FileNewDialogViewController>();
    dialog->textFieldTitle->setText("");
    tapOK(dialog);
    EXPECT_EQ(sessionPath(), documents + "/ - 1.zemall");
    // Three dialogs in the loop and this last one, each closed once.
    EXPECT_EQ(closed, 4);
}

TEST_F(NameDialogs, SaveAsUnderTheCurrentNameWritesANumberedCopyReturnActsAsOKOnce) {
    buffer->createNewSession("Song");
    // Saving puts Song.zemall on disk, so the name the dialog proposes is already taken and the
    // copy must become "Song - 1".
    ASSERT_TRUE(buffer->saveSession());
    auto* dialog = open<V9FileSaveAsDialogViewController>();
    ASSERT_EQ(dialog->textFieldTitle->text(), "Song");
    QTest::keyClick(dialog->textFieldTitle->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(QFile::exists(documents + "/Song - 1.zemall"));
    EXPECT_EQ(sessionPath(), documents + "/Song - 1.zemall");
    EXPECT_EQ(buffer->name(), "Song - 1");

    // The dialog still stands as the root, because the test's close handler only counts, so a
    // second OK can reach it. It must neither close nor write again.
    tapOK(dialog);
    EXPECT_EQ(closed, 1) << "the close handler runs once";
    EXPECT_FALSE(QFile::exists(documents + "/Song - 2.zemall"));
}

TEST_F(NameDialogs, AFailedSaveAsIsToldKeepsTheOldFileAndClosesAfterOK) {
    buffer->createNewSession("Song");
    ASSERT_TRUE(buffer->saveSession());
    const QByteArray before = readFile(documents + "/Song.zemall");
    auto* dialog = open<V9FileSaveAsDialogViewController>();
    dialog->textFieldTitle->setText("Copy");
    {
        // Sixteen bytes are far too few for a session, so the write breaks off. The limit covers
        // only the tap; the block ends before the files are compared.
        FileSizeLimit limit(16);
        tapOK(dialog);
    }
    Alert* alert = host().openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "OVRA Zem");
    EXPECT_EQ(alert->message(), V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    EXPECT_EQ(closed, 0) << "the menu stays until the user has read it";
    EXPECT_FALSE(QFile::exists(documents + "/Copy.zemall")) << "no half-written file";
    EXPECT_EQ(readFile(documents + "/Song.zemall"), before);
    EXPECT_EQ(sessionPath(), documents + "/Song.zemall");

    // Checked first because the next line dereferences it. Only this click, not the failed save,
    // lets the dialog close.
    ASSERT_NE(alert->button("OK"), nullptr);
    alert->button("OK")->click();
    settle();
    EXPECT_EQ(host().openAlert(), nullptr);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace zem
