/*
 * Checks how the effect editor turns an effect type into visible knobs, wave selectors, captions
 * and a signal path drawing, and how edits travel back. The fixture builds an editor whose
 * recording delegate supplies the knob values and logs each write. Tests then change type, on
 * state or width and look at frames, texts, rendered pixels or the log. The delegate logs writes
 * without storing them, so a value shown after a refresh comes from fxValues or the fixed dry/wet
 * numbers, not from an earlier edit.
 */
#include "ui/editors/FxEditor.h"

#include "harness/UiTest.h"
#include "platform/ui/Label.h"
#include "ui/controls/FxWaveSelector.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxEditorDelegate.h"
#include "ui/editors/FxPathBackView.h"
#include "ui/editors/FxTables.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zem {
namespace {

// One write to the delegate. For a dry/wet write the index is the knob's slot; for an effect write
// it is the parameter number that the type assigns to that slot.
struct Call {
    bool dryWet;
    int index;
    int value;
    bool operator==(const Call&) const = default;
};

class RecordingDelegate : public FxEditorDelegate {
public:
    int getFxKnobValue(FxEditor*, int index) override { return fxValues[index]; }
    int getDryWetKnobValue(FxEditor*, int index) override { return index == 7 ? 70 : 30; }
    void setFxKnobValue(FxEditor*, int index, int value) override { calls.push_back({false, index, value}); }
    void setDryWetKnobValue(FxEditor*, int index, int value) override {
        calls.push_back({true, index, value});
    }
    // The entries are indexed by parameter number, not by slot. Each test gets a fresh fixture, so
    // changes made here do not leak into the next test.
    int fxValues[8] = {10, 20, 0, 40, 50, 60, 70, 80};
    std::vector<Call> calls;
};

// Allows a difference of 2 per channel for rounding when colours are blended. Alpha is not
// compared.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

class FxEditorTest : public test::UiTest {
protected:
    FxEditor* make(double width = 938, int type = 1, bool on = true) {
        editor = add(new FxEditor(QRectF(0, 0, width, 234)));
        // The delegate goes in before the type, so that it is there to be asked when the type's
        // knobs take their values.
        editor->setDelegate(&delegate);
        editor->setFxType(type);
        editor->setIsOn(on);
        settle();
        return editor;
    }
    // Turns a knob by one from code and reports it as a gesture would.
    void turn(int slot) {
        RotaryKnob* knob = editor->knobs()[slot];
        knob->setValueInternal(knob->value() + 1);
        knob->sendActions(ui::ValueChanged);
    }
    QColor pathPixel(const QPointF& point) {
        const QImage image = render();
        // The point is given in the path view's own coordinates. Converting it to a null target
        // gives the position in the whole rendered image, so the probe stays right when the path
        // view moves.
        return colourAt(image, editor->leftView()->convertPointTo(point, nullptr));
    }
    RecordingDelegate delegate;
    FxEditor* editor = nullptr;
};

TEST_F(FxEditorTest, LaysOutPathControlsAndCaptions) {
    make(938);
    EXPECT_EQ(editor->leftView()->frame().x(), 51);
    EXPECT_EQ(editor->leftView()->frame().y(), 4);
    EXPECT_EQ(editor->rightView()->frame().x(), 154);
    EXPECT_EQ(editor->blankView()->frame(), QRectF(8, 8, 922, 218));
    for (int slot = 0; slot < kFxSlotCount; ++slot) {
        // Two rows of four: slot 5 is column 1 of row 1, so its knob is at x = 400, y = 152, its
        // caption at (382, 132) and its selector at (384, 144).
        const double x = 288 + 112 * (slot % 4), y = 46 + 106 * (slot / 4);
        EXPECT_EQ(editor->knobs()[slot]->frame(), QRectF(x, y, 64, 64)) << slot;
        EXPECT_EQ(editor->caps()[slot]->frame(), QRectF(x - 18, y - 20, 100, 12)) << slot;
        EXPECT_EQ(editor->waves()[slot]->frame(), QRectF(x - 16, y - 8, 96, 80)) << slot;
        EXPECT_EQ(editor->knobs()[slot]->tag(), slot);
    }
    editor->setFrame(QRectF(0, 0, 740, 234));
    settle();
    EXPECT_EQ(editor->leftView()->frame().x(), 2);
    EXPECT_EQ(editor->rightView()->frame().x(), 6);
}

TEST_F(FxEditorTest, KnobsAndSelectorsTalkToTheDelegate) {
    make(938, 26);
    EXPECT_EQ(editor->caps()[3]->text(), "DRY/WET");
    EXPECT_EQ(editor->knobs()[3]->value(), 30);
    EXPECT_EQ(editor->knobs()[7]->value(), 70);
    EXPECT_EQ(editor->knobs()[7]->maxValue(), 100);
    turn(3);
    turn(7);
    turn(5);
    // Slot 5 of type 26 edits parameter 7, whose value is 80, hence the write of 81. The dry/wet
    // knobs start at 30 and 70 and report their slot numbers 3 and 7.
    EXPECT_EQ(delegate.calls, (std::vector<Call>{{true, 3, 31}, {true, 7, 71}, {false, 7, 81}}));

    delegate.calls.clear();
    editor->setFxType(34);
    EXPECT_EQ(editor->knobs()[0]->minValue(), 0);
    EXPECT_EQ(editor->knobs()[0]->maxValue(), 255);
    turn(0);
    // Slot 0 of type 34 edits parameter 2, which starts at 0. A write with index 0 would mean that
    // the slot was passed on untranslated.
    EXPECT_EQ(delegate.calls, (std::vector<Call>{{false, 2, 1}}));

    delegate.calls.clear();
    delegate.fxValues[2] = 0;
    editor->setFxType(14);
    FxWaveSelector* wave = editor->waves()[3];
    EXPECT_FALSE(wave->isHidden());
    EXPECT_TRUE(editor->knobs()[3]->isHidden());
    EXPECT_TRUE(wave->isSine());
    wave->triButtonPushed();
    wave->sinButtonPushed();
    // The selector in slot 3 writes to parameter 2 as well: triangle is 1 and sine is 0.
    EXPECT_EQ(delegate.calls, (std::vector<Call>{{false, 2, 1}, {false, 2, 0}}));
    // The pushes above were logged but not stored, so the new value must be set by hand before the
    // refresh can show it.
    delegate.fxValues[2] = 1;
    editor->updateUI();
    EXPECT_FALSE(wave->isSine());
}

TEST_F(FxEditorTest, CaptionsAndCoverFollowTheType) {
    make(938, 10);
    // The delay types come first, so the later ones also prove that the shared caption is hidden
    // again.
    for (int type : {10, 11, 1, 26}) {
        editor->setFxType(type);
        const bool delay = type == 10 || type == 11;
        EXPECT_EQ(editor->delayTimeCaption()->isHidden(), !delay) << type;
        if (delay) {
            EXPECT_EQ(editor->delayTimeCaption()->text(), "L   -  DELAY TIME  -   R");
            // The shared caption is centred between the first two knobs: their centres are x = 320
            // and 432, and 301 + 75 = 376 lies halfway.
            EXPECT_EQ(editor->delayTimeCaption()->frame(), QRectF(301, 26, 150, 12));
            EXPECT_EQ(editor->caps()[0]->text(), "");
            EXPECT_EQ(editor->caps()[1]->text(), "");
        }
        EXPECT_TRUE(editor->blankView()->isHidden());
    }
    EXPECT_EQ(editor->caps()[0]->accessibilityLabel(), "DEALY TIME");

    editor->setFxType(1);
    for (int slot = 2; slot <= 6; ++slot) EXPECT_EQ(editor->knobs()[slot]->isHidden(), slot == 4) << slot;
    editor->setFxType(25);
    for (int slot = 2; slot <= 6; ++slot) EXPECT_TRUE(editor->knobs()[slot]->isHidden()) << slot;
    EXPECT_FALSE(editor->knobs()[7]->isHidden());

    editor->setFxType(0);
    settle();
    EXPECT_FALSE(editor->blankView()->isHidden());
    // The knob under the cover still takes its value from the delegate; the cover just keeps it
    // out of reach.
    EXPECT_EQ(editor->knobs()[7]->value(), 70);
    EXPECT_NE(test::findByLabel(editor->blankView(), "NO EFFECT"), nullptr);
    const QPointF knob = editor->knobs()[7]->convertPointTo(QPointF(32, 32), nullptr);
    // The touch is given as a point in the window and names no view, so it lands on whatever is on
    // top there. Aimed at the knob itself it would go past the cover and prove nothing.
    touches().touch(1).down(knob, now());
    for (int i = 1; i <= 10; ++i) touches().touch(1).move(knob - QPointF(0, 8 * i), now() + 0.05 * i);
    touches().touch(1).up(now() + 0.6);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(editor->knobs()[7]->value(), 70);
}

TEST_F(FxEditorTest, TypeOutsideTheTablesChangesNothing) {
    make(938, 12);
    editor->setFxType(40);
    // The number is stored even though no table row belongs to it. Captions, selectors and the
    // drawing keep the state of type 12, while edits are dropped, since there is no parameter to
    // send them to.
    EXPECT_EQ(editor->fxType(), 40);
    EXPECT_EQ(editor->caps()[0]->text(), "MOD DEPTH");
    EXPECT_FALSE(editor->waves()[3]->isHidden());
    EXPECT_EQ(editor->paths()[6]->text(), "MOD");
    EXPECT_EQ(editor->leftView()->fxType(), 12);
    turn(0);
    editor->waves()[3]->triButtonPushed();
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(FxEditorTest, OnlyLitLabelsStayLimeWhileOff) {
    const QColor lime = FxPathBackView::litColor();
    EXPECT_FLOAT_EQ(lime.redF(), 0.7490196f);
    make(938, 12, true);
    // Type 12 uses seven path labels and leaves the eighth hidden. While the effect is on they
    // share one colour, so the lit ones stand out only after it is switched off.
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(editor->paths()[slot]->backgroundColor(), lime) << slot;
    EXPECT_TRUE(editor->paths()[7]->isHidden());
    editor->setIsOn(false);
    for (int slot = 0; slot < 7; ++slot) {
        const bool lit = slot < 2; // the two "EQ" labels
        EXPECT_EQ(editor->paths()[slot]->backgroundColor(), lit ? lime : V9UIFactory::subgroupHeaderColor())
            << slot;
    }
    EXPECT_EQ(editor->paths()[2]->frame(), QRectF(106, 72, 90, 24));
}

TEST_F(FxEditorTest, PathDrawsTheBranchesInItsOwnLayer) {
    make(938, 1);
    FxPathBackView* path = editor->leftView();
    EXPECT_TRUE(near(pathPixel({38, 170}), path->rightLineColor()));
    EXPECT_TRUE(near(pathPixel({100, 38}), path->leftLineColor()));
    // Inside a label frame grown by 2 the line is cut and the editor's backdrop shows.
    const QColor backdrop = pathPixel({10, 120});
    EXPECT_TRUE(near(pathPixel({185, 38}), backdrop));
    // Five points further left the line is still there, so the cut begins between x = 180 and x =
    // 185.
    EXPECT_FALSE(near(pathPixel({180, 38}), backdrop));

    editor->setFxType(12);
    EXPECT_TRUE(near(pathPixel({110, 111}), FxPathBackView::litColor()));
    EXPECT_TRUE(near(pathPixel({216, 160}), path->rightLineColor()));
    EXPECT_TRUE(near(pathPixel({216, 70}), path->leftLineColor()));
    editor->setIsOn(false);
    // The modulation line in the header colour (olive at alpha 0.6) over the backdrop.
    const QImage image = render();
    const QColor seen = colourAt(image, path->convertPointTo(QPointF(110, 111), nullptr));
    EXPECT_FALSE(near(seen, FxPathBackView::litColor()));
    EXPECT_FALSE(near(seen, backdrop));
    EXPECT_GT(seen.green(), seen.red());
}

TEST_F(FxEditorTest, PathRedrawsOnlyAfterTypeOrHighlightChanges) {
    make(938, 1, true);
    // Uses up the drawing requested during setup, so that the count taken next is a stable
    // starting value.
    render();
    FxPathBackView* path = editor->leftView();
    const int drawn = path->drawCount();
    // None of these three calls changes anything: a plain refresh, the on state it already has and
    // the type it already has.
    editor->updateUI();
    editor->setIsOn(true);
    editor->setFxType(1);
    render();
    EXPECT_EQ(path->drawCount(), drawn);
    editor->setIsOn(false);
    render();
    EXPECT_EQ(path->drawCount(), drawn + 1);
    editor->setFxType(2);
    render();
    EXPECT_EQ(path->drawCount(), drawn + 2);
    EXPECT_FALSE(path->renderRequest());
}

} // namespace
} // namespace zem
