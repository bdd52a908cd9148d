/*
 * Drives the rename view with synthetic Qt key, focus and touch events and checks the text it
 * accepts, the frames it lays out and the single report that each edit sends to its delegate. The
 * last two tests go through the browser instead: filter buttons choose the attribute bits,
 * writeCurrentSoundTo() brings up the rename view, and Return commits the name to the engine.
 * Engine contents and the two library files are then compared with what was typed. In those tests
 * the files are deleted before the browser opens, so their presence or absence afterwards reflects
 * this write alone.
 */
#include "ui/browsers/BrowserFixture.h"

#include "app/V9LocalizedMessage.h"
#include "engine/host/HostMode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "ui/browsers/V9FilterSelector.h"
#include "ui/browsers/V9ProgramRenameView.h"
#include "ui/browsers/V9ProgramRenameViewDelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <utility>
#include <vector>

namespace zem::test {
namespace {

// Types each character as a key press carrying its text (QTest takes only ASCII).
void typeText(QLineEdit* edit, const QString& text) {
    // sendEvent() delivers straight to the edit and returns after handling, so a tab reaches the
    // field as input instead of depending on which widget has focus.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch == u'\t' ? Qt::Key_Tab : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// Keeps each callback in arrival order, so a test can check both the content and that no second
// report followed. The flag is true for a name confirmed with Return and false for an edit that
// ended otherwise.
struct Reports : V9ProgramRenameViewDelegate {
    void programRenamed(ui::View*, const QString& name, bool set) override { log.emplace_back(name, set); }
    std::vector<std::pair<QString, bool>> log;
};

class RenameViewTest : public UiTest {
protected:
    V9ProgramRenameView* make(const QRectF& frame, int position) {
        auto* v = add(new V9ProgramRenameView(frame));
        v->setBrowserPosition(position);
        v->setDelegate(&reports);
        settle();
        return v;
    }
    // Sends the event without moving the real focus, so a test can deliver a focus loss even after
    // the edit has ended.
    static void focusOut(V9ProgramRenameView* v) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(v->field->lineEdit(), &out);
    }
    Reports reports;
};

// Position 0 puts the caption beside the field: it ends at 240 and the background starts 8 further
// on. Background and field both end at 754 (248 + 506 and 252 + 502), so the 4 point inset is on
// the left only. Position 1 stacks them, with 40 free on both sides: 309 - 40 - 40 = 229.
TEST_F(RenameViewTest, LayoutByPosition) {
    V9ProgramRenameView* v = make(QRectF(0, 0, 778, 160), 0);
    EXPECT_EQ(v->caption->frame(), QRectF(0, 60, 240, 40));
    EXPECT_EQ(v->caption->text(), QStringLiteral("Type new name:"));
    EXPECT_TRUE(v->caption->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(v->fieldbg->frame(), QRectF(248, 60, 506, 40));
    EXPECT_EQ(v->field->frame(), QRectF(252, 60, 502, 40));
    EXPECT_EQ(v->comment->frame(), QRectF(252, 104, 506, 20));
    // The button fills the whole view, which is why a tap anywhere outside the field can dismiss
    // the edit.
    EXPECT_EQ(v->dismissButton->frame(), v->bounds());

    v->setFrame(QRectF(0, 0, 309, 160));
    v->setBrowserPosition(1);
    settle();
    EXPECT_EQ(v->caption->frame(), QRectF(40, 40, 240, 40));
    EXPECT_TRUE(v->caption->textAlignment() & Qt::AlignLeft);
    EXPECT_EQ(v->fieldbg->frame(), QRectF(40, 80, 229, 40));

    v->setIsLibraryMode(true);
    EXPECT_EQ(v->comment->text(), V9LocalizedMessage::getText(kMessageBrowserCommentWriteToLibrary));
    v->setIsLibraryMode(false);
    EXPECT_EQ(v->comment->text(), V9LocalizedMessage::getText(kMessageBrowserCommentWriteToUser));
}

TEST_F(RenameViewTest, EachEditReportsOnce) {
    V9ProgramRenameView* v = make(QRectF(0, 0, 778, 160), 0);
    QLineEdit* edit = v->field->lineEdit();
    ASSERT_NE(edit, nullptr);

    v->startEdit(QStringLiteral("Old"));
    EXPECT_EQ(v->field->text(), QStringLiteral("Old"));
    // Without the selection the typed text would be added to "Old" instead of replacing it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("New Lead"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return has already ended this edit, so the focus loss that follows must not add a second
    // entry.
    focusOut(v);
    ASSERT_EQ(reports.log.size(), 1u);
    EXPECT_EQ(reports.log[0], std::make_pair(QStringLiteral("New Lead"), true));
    EXPECT_TRUE(v->returnPushed);

    reports.log.clear();
    v->startEdit(QStringLiteral("Keep"));
    // Still true from the previous edit unless startEdit() resets it.
    EXPECT_FALSE(v->returnPushed);
    // Dismissing reports an empty name. A focus loss would have reported the field's text, as the
    // "Half" case below does, so the empty name also shows that the tap came first and that
    // focusOut() and stopEdit() stayed silent.
    touches().tap(v, QPointF(20, 10), now()); // outside the field: the dismiss button
    focusOut(v);
    v->stopEdit();
    ASSERT_EQ(reports.log.size(), 1u);
    EXPECT_EQ(reports.log[0], std::make_pair(QString(), false));

    reports.log.clear();
    v->startEdit();
    QTest::keyClicks(edit, QStringLiteral("Half"));
    focusOut(v);
    QTest::keyClick(edit, Qt::Key_Return); // the edit is over
    ASSERT_EQ(reports.log.size(), 1u);
    EXPECT_EQ(reports.log[0], std::make_pair(QStringLiteral("Half"), false));
}

TEST_F(RenameViewTest, TheFieldTakesOnlyWhatTheEngineKeeps) {
    V9ProgramRenameView* v = make(QRectF(0, 0, 778, 160), 0);
    QLineEdit* edit = v->field->lineEdit();
    v->startEdit();
    QTest::keyClicks(edit, QStringLiteral("ABCDEFGHIJKLM"));
    EXPECT_EQ(v->field->text(), QStringLiteral("ABCDEFGHIJKL")) << "a 13th character is refused";
    // One string per reason for refusal: 13 characters, an accented letter, a tab and a newline.
    for (const QString& text : {QStringLiteral("ABCDEFGHIJKLM"), QStringLiteral("caf\u00e9"),
                                QStringLiteral("a\tb"), QStringLiteral("a\nb")})
        EXPECT_FALSE(v->accepts(text)) << text.toStdString();
    for (const QString& text :
         {QStringLiteral("\u00a5\u2192\u2190"), QStringLiteral(" ~!Az09{}|"), QString()})
        EXPECT_TRUE(v->accepts(text)) << text.toStdString();
    edit->clear();
    // Refusal works per character: of these seven, the accented letter and the tab are dropped and
    // the other five stay in order.
    typeText(edit, QStringLiteral("a\u00e9\tb\u00a5\u2192\u2190"));
    EXPECT_EQ(v->field->text(), QStringLiteral("ab\u00a5\u2192\u2190"));
}

// The whole write by touches and keys, as the user does it.
class WriteByHandTest : public BrowserTest {
protected:
    V9FilterSelector* filter() { return dynamic_cast<V9FilterSelector*>(browser->filterView); }
    V9ProgramRenameView* rename() { return dynamic_cast<V9ProgramRenameView*>(browser->renameView); }
    void tap(ui::View* view) {
        touches().tap(view, view->bounds().center(), now());
        drain();
    }
    // A failed ASSERT here leaves only this helper, not the calling test, so the tests check
    // rename() themselves before they use it.
    void typeAndReturn(const QString& text) {
        ASSERT_NE(rename(), nullptr);
        QLineEdit* edit = rename()->field->lineEdit();
        edit->selectAll();
        typeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        drain();
    }
};

TEST_F(WriteByHandTest, ProgramIntoALibraryBank) {
    engine().setMode(kHostModeProgram, 1);
    drain();
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    QFile::remove(buffer->libraryPath1());
    QFile::remove(buffer->libraryPath2());
    open(kBrowserWriteProgram, 0, 3);
    settle();
    browser->setCardIndex(37);
    drain();
    tap(filter()->instrumentButtons[12]); // "Synth Pad"
    tap(filter()->characterButtons[5]);   // "Soft"
    EXPECT_EQ(filter()->instrumentButtons[12]->currentTitle(), QStringLiteral("Synth Pad"));
    browser->writeCurrentSoundTo(37, 3); // what the grid does on a second tap of slot 3
    drain();
    ASSERT_NE(rename(), nullptr);
    EXPECT_TRUE(rename()->isLibraryMode);
    typeAndReturn(QString::fromUtf8("Pad ¥2"));
    // The yen sign is stored as the single byte 0x5C. The literal is split because a hex escape
    // takes every hex digit after it, so "\x5C2" would be read as one escape. Only the first six
    // bytes are compared.
    EXPECT_EQ(engine().getProgramNameOfBank(37, 3).substr(0, 6), "Pad \x5C"
                                                                 "2");
    // Each button sets the bit of its own index: 1 << 12 is 0x1000 for the instrument and 1 << 5
    // is 0x0020 for the character.
    EXPECT_EQ(engine().getProgramInstrument(37, 3), 0x1000);
    EXPECT_EQ(engine().getProgramCharacter(37, 3), 0x0020);
    EXPECT_TRUE(QFileInfo(buffer->libraryPath1()).isFile());
    EXPECT_TRUE(QFileInfo(buffer->libraryPath2()).isFile());
    advance(1);
    settle();
    // After a second of test time the view may be either hidden or fully transparent; both count
    // as closed.
    EXPECT_TRUE(rename()->isHidden() || rename()->alpha() == 0);
}

TEST_F(WriteByHandTest, DrumKitIntoAUserBankWritesNoLibraryFile) {
    engine().setMode(kHostModeProgram, 1);
    drain();
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    QFile::remove(buffer->libraryPath1());
    QFile::remove(buffer->libraryPath2());
    open(kBrowserWriteDrumKit, 0, 3);
    settle();
    tap(filter()->instrumentButtons[1]); // "Electric Kit"
    browser->writeCurrentSoundTo(22, 2);
    drain();
    ASSERT_NE(rename(), nullptr);
    EXPECT_FALSE(rename()->isLibraryMode);
    // Equal left edges identify the stacked layout; side by side, the caption would start left of
    // the field.
    EXPECT_EQ(rename()->caption->frame().left(), rename()->fieldbg->frame().left())
        << "caption above the field";
    typeAndReturn(QStringLiteral("My Kit"));
    EXPECT_EQ(engine().getDrumKitNameOfBank(22, 2).substr(0, 6), "My Kit");
    // Button 1 gives 1 << 1.
    EXPECT_EQ(engine().getDrumKitInstrument(22, 2), 0x0002);
    EXPECT_FALSE(QFileInfo::exists(buffer->libraryPath1()));
    EXPECT_FALSE(QFileInfo::exists(buffer->libraryPath2()));
}

} // namespace
} // namespace zem::test
