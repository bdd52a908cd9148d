// The scale chooser on the main screen with the edit buffer's scale host: its lists,
// the selection that follows the host, and its popover from the compact panel and from
// the keyboard tray.
// The engine's headers (in the fixture) come before Qt's, whose keyword `slots` they use as a name.
#include "ui/perform/CompactPanelFixture.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/perform/JumelControlView.h"
#include "ui/perform/ScaleParamTableHeaderView.h"
#include "ui/perform/V9Jumel.h"
#include "ui/perform/V9KeyboardViewController.h"
#include "ui/perform/V9ScaleChooserViewController.h"
#include "ui/perform/V9ScaledKeyboardPad.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

namespace zem::test {
namespace {

// Adds to the compact panel fixture what is needed to open the chooser, read its lists and tap
// their rows. The chooser is looked up afresh through the main screen on each use, so the helpers
// follow whichever popover is open now. The checks compare the lists with the scale host and not
// with remembered values.
class ScaleChooserTest : public CompactPanelTest {
protected:
    // Opens the chooser from the compact panel's scale button.
    V9ScaleChooserViewController* openChooser() {
        press(panel->scaleButton());
        return chooser();
    }
    // Gives null when no scale popover is open, so callers assert on it before going on.
    V9ScaleChooserViewController* chooser() const {
        return dynamic_cast<V9ScaleChooserViewController*>(main->scalePopover());
    }
    // The chooser must be open, as the pointer is used without a check. The order is left to right
    // on screen, and the header test pairs it by index with its positions, widths and captions.
    std::vector<ui::TableView*> tables() const {
        V9ScaleChooserViewController* c = chooser();
        return {c->typeTableView(), c->keyTableView(), c->octPositionTableView(), c->octRangeTableView(),
                c->numStepsTableView()};
    }
    // The selected row's text of a list; empty without a selection.
    static QString selectedText(ui::TableView* table) {
        if (!table->hasSelection()) return {};
        ui::TableCell* cell = table->cellForRowAt(table->selectedRow());
        // A selected row can be scrolled out of sight and then has no cell. The marker text keeps
        // that case apart from a list without a selection.
        return cell ? cell->textLabel()->text() : QStringLiteral("(not shown)");
    }
    static QStringList rowTexts(ui::TableView* table) {
        QStringList texts;
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            // Only rows in view have a cell to read, so each row is scrolled in first, without
            // animation. The list is left scrolled to its last row.
            table->scrollRectTo(table->rectForRow({0, row}), ui::ScrollPosition::None, false);
            texts << table->cellForRowAt({0, row})->textLabel()->text();
        }
        return texts;
    }
    void tapRow(ui::TableView* table, int row) {
        table->scrollRectTo(table->rectForRow({0, row}), ui::ScrollPosition::None, false);
        // The cell must have its final place after the scroll, because the tap is aimed at its
        // centre.
        window->layoutTree();
        ui::TableCell* cell = table->cellForRowAt({0, row});
        // A failed assertion leaves only this helper. The test goes on and fails at its next
        // check.
        ASSERT_NE(cell, nullptr);
        touches().tap(cell, cell->bounds().center(), now() + 0.1);
    }
    // Every list shows the host's settings.
    void expectSelectionFollowsTheHost() {
        V9ScaleChooserViewController* c = chooser();
        ASSERT_NE(c, nullptr);
        ScaleHost& s = scales();
        EXPECT_EQ(c->typeTableView()->selectedRow().row, s.type());
        EXPECT_EQ(c->keyTableView()->selectedRow().row, s.key());
        EXPECT_EQ(c->octPositionTableView()->selectedRow().row, s.octPosition());
        // Ranges count from 1 and rows from 0, so range 2 is row 1.
        EXPECT_EQ(c->octRangeTableView()->selectedRow().row, s.octRange() - 1);
        EXPECT_EQ(c->numStepsTableView()->numberOfRows(0), s.stepCountOfScale());
        // The host may hold more steps than the scale has. With 12 steps chosen and a scale of 5,
        // the list shows min(12, 5) - 1 = row 4, its last one.
        EXPECT_EQ(c->numStepsTableView()->selectedRow().row, std::min(s.steps(), s.stepCountOfScale()) - 1);
        for (ui::TableView* t : tables()) EXPECT_TRUE(t->hasSelection());
    }
    // With the selections gone, a later selection check can pass only if the lists were selected
    // again in the meantime.
    void clearSelections() {
        for (ui::TableView* t : tables()) t->deselectRow(t->selectedRow(), false);
    }
};

TEST_F(ScaleChooserTest, FiveListsSideBySideWithTheirHeaders) {
    V9ScaleChooserViewController* c = openChooser();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->title(), QStringLiteral("Scale"));
    EXPECT_EQ(c->preferredContentSize(), QSizeF(394, 540));
    EXPECT_EQ(c->view()->bounds().size(), QSizeF(394, 540));
    // The lists are one point apart: 0 + 114 + 1 = 115, then 115 + 69 + 1 = 185, and so on. The
    // last ends at 325 + 69 = 394, the full width of the content.
    const double xs[] = {0, 115, 185, 255, 325};
    const double widths[] = {114, 69, 69, 69, 69};
    const char* captions[] = {"Scale Type", "Key", "Oct Position", "Oct Range", "Scale Step"};
    // VoiceOver-style labels spell out what the narrow captions shorten, so two of the five differ
    // from the text on screen.
    const char* spoken[] = {"Scale Type", "Key", "Octave Position", "Octave Range", "Scale Step"};
    const std::vector<ui::TableView*> lists = tables();
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(lists[i]->frame(), QRectF(xs[i], 0, widths[i], 540));
        EXPECT_EQ(lists[i]->rowHeight(), 28);
        // The first row starts at 20, right below the header of the same height.
        EXPECT_EQ(lists[i]->rectForRow({0, 0}), QRectF(0, 20, widths[i], 28));
        const auto headers = findAll<ScaleParamTableHeaderView>(lists[i]);
        ASSERT_EQ(headers.size(), 1u);
        EXPECT_EQ(headers[0]->title()->text(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(headers[0]->accessibilityLabel(), QString::fromLatin1(spoken[i]));
        EXPECT_EQ(headers[0]->frame().size(), QSizeF(widths[i], 20));
        EXPECT_DOUBLE_EQ(headers[0]->alpha(), 0.9);
        EXPECT_EQ(headers[0]->backgroundColor(), V9UIFactory::knobColor());
    }
    ui::TableCell* cell = c->keyTableView()->cellForRowAt({0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("ScaleCell"));
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("C#"));
    EXPECT_EQ(cell->textLabel()->frame(), cell->bounds());
}

TEST_F(ScaleChooserTest, RowsAndSelectionFollowTheHostAndTaps) {
    V9ScaleChooserViewController* c = openChooser();
    ASSERT_NE(c, nullptr);
    // The labels are one lower than the stored positions: row 0 is position 0 and reads -1, and
    // position 4 reads 3. The row itself equals the position.
    EXPECT_EQ(rowTexts(c->octPositionTableView()), QStringList({"-1", "0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(rowTexts(c->octRangeTableView()), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(selectedText(c->octPositionTableView()), QStringLiteral("3")); // position 4
    EXPECT_EQ(selectedText(c->octRangeTableView()), QStringLiteral("2"));
    EXPECT_EQ(selectedText(c->typeTableView()), QStringLiteral("Ionian"));
    expectSelectionFollowsTheHost();

    tapRow(c->octRangeTableView(), 3);
    EXPECT_EQ(scales().octRange(), 4);
    EXPECT_EQ(selectedText(c->octRangeTableView()), QStringLiteral("4"));

    scales().setScaleType(kScaleOctave);
    // The octave scale has a single step, so the list shrinks to one row. The larger choice must
    // survive this, which the return to a longer scale shows next.
    EXPECT_EQ(rowTexts(c->numStepsTableView()), QStringList({"1"}));
    scales().setScaleType(kScaleChromatic); // the steps chosen last were 12
    EXPECT_EQ(c->numStepsTableView()->numberOfRows(0), 12);
    EXPECT_EQ(selectedText(c->numStepsTableView()), QStringLiteral("12"));

    // A tap on a scale with fewer steps shrinks the steps list inside the tap.
    tapRow(c->typeTableView(), kScaleMajorPentatonic);
    EXPECT_EQ(scales().type(), kScaleMajorPentatonic);
    // The list has to have its new length and selection by the time the tap is over: five rows,
    // with the last selected because the 12 steps are more than the scale has.
    EXPECT_EQ(c->numStepsTableView()->numberOfRows(0), 5);
    EXPECT_EQ(selectedText(c->numStepsTableView()), QStringLiteral("5"));
    EXPECT_EQ(selectedText(c->typeTableView()), QStringLiteral("Major Penta"));
    // Row 2 stands for three steps, while in the key and position lists below the row is the value
    // itself.
    tapRow(c->numStepsTableView(), 2);
    EXPECT_EQ(scales().steps(), 3);
    tapRow(c->keyTableView(), 9);
    EXPECT_EQ(scales().key(), 9);
    tapRow(c->octPositionTableView(), 0);
    EXPECT_EQ(scales().octPosition(), 0);
    expectSelectionFollowsTheHost();
}

TEST_F(ScaleChooserTest, ChangesMadeElsewhereReselectEveryList) {
    ASSERT_NE(openChooser(), nullptr);
    // The changes run in this order on one host and add up: the position goes from 4 to 5 with the
    // first and to 1 with the fourth. The first goes through the panel's octave switch, the rest
    // straight to the host.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"octave up", [&] { panel->octaveSwitchChanged(panel->octaveButtons()[1]); }},
        {"type", [&] { scales().setScaleType(kScaleDorian); }},
        {"key", [&] { scales().setKey(4); }},
        {"position", [&] { scales().setOctPosition(1); }},
        {"range", [&] { scales().setOctRange(3); }},
        {"steps", [&] { scales().setScaleSteps(5); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // All five lists lose their selection before each change, so a single changed setting has
        // to bring back every one of them and not just its own.
        clearSelections();
        change();
        expectSelectionFollowsTheHost();
    }
    // The chord mode is not the chooser's.
    clearSelections();
    scales().setChordMode(true);
    // The lists were cleared and stay so, which shows that a chord mode change does not reload
    // them.
    for (ui::TableView* t : tables()) EXPECT_FALSE(t->hasSelection());
}

TEST_F(ScaleChooserTest, ADarkPaletteGivesWhiteLabelsAndReloads) {
    V9ScaleChooserViewController* c = openChooser();
    ASSERT_NE(c, nullptr);
    const QPalette light = QApplication::palette();
    // The test needs a light palette to start with, or the change to dark would not be a change.
    ASSERT_FALSE(V9ScaleChooserViewController::isDarkMode());
    EXPECT_EQ(c->keyTableView()->cellForRowAt({0, 3})->textLabel()->textColor(), QColor(Qt::black));
    // Selections that come back later are the sign that the palette change reloaded the lists.
    clearSelections();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(28, 28, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 240));
    QApplication::setPalette(dark);
    // Qt delivers part of a palette change through posted events, so they are sent now, before the
    // labels are read.
    QCoreApplication::sendPostedEvents();
    settle();
    EXPECT_TRUE(V9ScaleChooserViewController::isDarkMode());
    EXPECT_EQ(c->keyTableView()->cellForRowAt({0, 3})->textLabel()->textColor(), QColor(Qt::white));
    // A selected row turns its text the other way, to black.
    EXPECT_EQ(c->keyTableView()->cellForRowAt({0, 3})->textLabel()->highlightedTextColor(),
              QColor(Qt::black));
    expectSelectionFollowsTheHost(); // reloaded
    // The palette belongs to the whole application, so the light one is put back for the tests
    // that follow.
    QApplication::setPalette(light);
    QCoreApplication::sendPostedEvents();
}

TEST_F(ScaleChooserTest, FromThePanelThePadAndTheSettingsKeyStayLive) {
    V9ScaleChooserViewController* c = openChooser();
    ASSERT_NE(c, nullptr);
    const ui::PresentationOptions& o = c->presentationOptions();
    EXPECT_EQ(o.arrowDirections, unsigned(ui::ArrowDown));
    EXPECT_EQ(o.sourceView.data(), panel->scaleButton());
    EXPECT_EQ(o.sourceRect, panel->scaleButton()->bounds());

    // A key of the pad right of the chooser plays, and the chooser stays.
    V9ScaledKeyboardPad* pad = panel->scaledKeyboardView();
    const QPointF key = keyPoint(pad, 72);
    // Both sides are in window coordinates. If the key lay under the chooser, the tap would land
    // on the popover and say nothing about the pad.
    ASSERT_GT(key.x(), c->view()->convertRectTo(c->view()->bounds(), nullptr).right());
    touches().tap(pad, pad->convertPointFrom(key, nullptr), now() + 0.1);
    settle();
    // Note 72 is 48 in hex. Both the note-on and the note-off arrive, so the pad gets the whole
    // touch and not only its start.
    EXPECT_EQ(take(), (Lines{"95 48 64", "85 48 00"}));
    EXPECT_EQ(main->scalePopover(), c);

    // The settings key acts without closing it.
    press(bar().settingsButton());
    EXPECT_EQ(main->hostMode(), kHostModeGlobal);
    EXPECT_EQ(main->scalePopover(), c);

    // Any other touch closes it and reaches nothing.
    press(panel->octaveButtons()[1]);
    EXPECT_EQ(main->scalePopover(), nullptr);
    EXPECT_EQ(main->presentedViewController(), nullptr);
    // The press was on octave up, yet the position is still 4: the touch was used up by closing
    // the chooser.
    EXPECT_EQ(scales().octPosition(), 4);
    EXPECT_TRUE(midi.messages.empty());

    // A second press on the scale button only closes it.
    ASSERT_NE(openChooser(), nullptr);
    // The handler is called directly, because a touch on the button could close the chooser just
    // by being outside it. It must see the open chooser and close it without presenting another.
    main->scaleButtonPushed(panel->scaleButton());
    settle();
    EXPECT_EQ(main->scalePopover(), nullptr);
    EXPECT_EQ(main->presentedViewController(), nullptr);
}

TEST_F(ScaleChooserTest, FromTheTrayThePadsAndVoiceSwitchesStayLive) {
    main->jumelPadButtonPushed();
    step(0.4);
    V9KeyboardViewController* tray = main->keyboardViewController();
    ASSERT_EQ(tray->controlMode(), 1);
    press(tray->scaleButton());
    auto* c = dynamic_cast<V9ScaleChooserViewController*>(tray->scalePopover());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->scale(), &scales());
    const ui::PresentationOptions& o = c->presentationOptions();
    EXPECT_EQ(o.sourceView.data(), tray->scaleButton());
    EXPECT_EQ(o.arrowDirections, unsigned(ui::ArrowDown));
    std::vector<ui::View*> passthrough;
    for (const auto& v : o.passthroughViews) passthrough.push_back(v.data());
    std::vector<ui::View*> expected{tray->jumel0(), tray->jumel1()};
    for (ui::Button* key : tray->scaleModeSws()) expected.push_back(key);
    // The order counts in this comparison: the two pads first, then the voice switches as the tray
    // lists them.
    EXPECT_EQ(passthrough, expected);

    // A voice switch and a pad work under it.
    press(tray->scaleModeSws()[2]);
    // The third switch, index 2, sets three voices.
    EXPECT_EQ(scales().voiceCount(), 3);
    EXPECT_EQ(tray->scalePopover(), c);
    tray->setMidiSender(&midi);
    // The recorder is emptied just before the press, so whatever it holds afterwards came from the
    // pad.
    midi.clear();
    press(tray->jumel1());
    EXPECT_FALSE(midi.messages.empty()); // the pitch pad played
    EXPECT_EQ(tray->scalePopover(), c);

    // A touch elsewhere closes it.
    press(tray->userAssignXButton());
    EXPECT_EQ(tray->scalePopover(), nullptr);
    // The button under the touch must not act, so the hold is still off after the popover has
    // closed.
    EXPECT_FALSE(tray->jumel()->isParameterHold());

    // dismissPopover answers yes once.
    press(tray->scaleButton());
    ASSERT_NE(tray->scalePopover(), nullptr);
    // The result tells whether there was a popover to close. The pointer is already null when the
    // call returns, so a second call finds nothing and answers no.
    EXPECT_TRUE(tray->dismissPopover(false));
    EXPECT_EQ(tray->scalePopover(), nullptr);
    EXPECT_FALSE(tray->dismissPopover(false));
    // The presented controller is checked only after things have settled, unlike the popover
    // pointer, which is cleared at once.
    settle();
    EXPECT_EQ(tray->presentedViewController(), nullptr);
}

TEST_F(ScaleChooserTest, WithoutAHostTheListsAreEmptyAndSettingOneFillsThem) {
    V9ScaleChooserViewController alone;
    alone.view()->setFrame(QRectF(0, 0, 394, 540));
    // Reloading without a host must be harmless and leave no rows and no selection.
    alone.reloadAllTables();
    EXPECT_EQ(alone.numStepsTableView()->numberOfRows(0), 0);
    EXPECT_FALSE(alone.typeTableView()->hasSelection());
    alone.setScale(&scales());
    // setScale() alone fills the lists, with no further reload call. The host's Ionian scale has
    // seven steps.
    EXPECT_EQ(alone.numStepsTableView()->numberOfRows(0), 7);
    EXPECT_EQ(alone.typeTableView()->selectedRow().row, kScaleIonian);
}

} // namespace
} // namespace zem::test
