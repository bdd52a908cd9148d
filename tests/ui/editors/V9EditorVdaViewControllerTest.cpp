/*
 * Checks the VDA page, whose second column repeats the first with parameter ids 21 higher: frames
 * and limits, envelope drags, dimming, and which reports redraw it. The tests write with store(),
 * drain the queue so that the page catches up, act on a control and read the result with stored().
 * The drain matters most before a drag, because the touch starts where the marker is drawn at that
 * moment.
 */
#include "ui/editors/TwinColumnPageTest.h"

#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/MgSection.h"
#include "ui/editors/V9EditorVdaViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorVdaViewController;

class VdaPageTest : public TwinColumnPageTest<V9EditorVdaViewController> {
protected:
    // Grabs the editor's target and moves it by (dx, dy) points in 0.1 s.
    void drag(EnvelopeEditView* e, int target, double dx, double dy) {
        // The marker's place is converted to window coordinates, so the touch has to find the
        // editor by its position. In these tests 28 points to the right or upwards add 3 to a time
        // or level, as from 20 to 23.
        const QPointF from = e->convertPointTo(e->getLocation(target), nullptr);
        const double t = now() + 1;
        touches().touch(1).down(from, t).move(from + QPointF(dx, dy), t + 0.1).up(t + 0.2);
    }
};

TEST_F(VdaPageTest, TheEditorsAreLimitedTo0To99WithTheReleaseLevelAt0) {
    EXPECT_EQ(page->vda1Editor->frame(), QRectF(6, 74, 348, 128));
    EXPECT_EQ(page->vda2Editor->frame(), QRectF(584, 74, 348, 128));
    for (EnvelopeEditView* e : {page->vda1Editor, page->vda2Editor}) {
        EXPECT_EQ(e->minLevel(), 0);
        EXPECT_EQ(e->maxLevel(), 99);
        // The first entry is the start level and the last the release level. The release has 0 as
        // both its lower and upper limit, which pins it there.
        EXPECT_EQ(e->minLevels(), (EnvelopeEditView::Points{-64, 0, 0, 0, 0}));
        EXPECT_EQ(e->maxLevels(), (EnvelopeEditView::Points{63, 99, 99, 99, 0}));
    }
    EXPECT_EQ(page->vda2SectionView->frame(), QRectF(578, 0, 360, 542));
    EXPECT_EQ(page->vda1VelSensView->frame(), QRectF(0, 217, 360, 161));
    EXPECT_EQ(page->vda[1].velSensEgIntKnob->frame(), QRectF(598, 296, 64, 64));
    // The twin column's ids are those of VDA 1 plus 21.
    EXPECT_EQ(page->vda2VelSensPolarity->attackSwitch()->tag(), 165);
    EXPECT_EQ(page->vda1VelSensPolarity->attackSwitch()->tag(), 144);
    EXPECT_EQ(page->vda[1].keyCenterKnob->tag(), 149);

    store(139, 40);
    store(160, 30);
    // Selected beforehand because grabbing the release selects segment 3; otherwise that selection
    // would itself be a write and fail the check below.
    host().setVda1EgPoint(track, 3); // the selection is kept with the data too
    drain();
    // The drag is purely vertical, so the release time stays as it is, and the level cannot leave
    // 0. Nothing is left to store.
    expectWritesNothing([&] { drag(page->vda1Editor, 3, 0, -28); });
    EXPECT_EQ(page->vda1Editor->targetIndex(), 3) << "the drag took the release";
    EXPECT_EQ(page->vda1Editor->getEnvelopeLevel(4), 0);
    EXPECT_EQ(host().getVda1EgPoint(track), 3);

    store(154, 20);
    drain();
    drag(page->vda2Editor, 0, 28, 0);
    EXPECT_EQ(stored(154), 23) << "VDA 2's attack time is id 133 + 21";
}

TEST_F(VdaPageTest, Vda2IsDimmedOutsideDoubleModeAndTheMgEnableFlipsBitOne) {
    setOscMode(0);
    EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(page->osc1BaseView->alpha(), 1.0);
    for (ui::View* v : {page->vda2View, page->vda2VelSensView, page->vda2KeyView})
        EXPECT_EQ(v->backgroundColor(), V9UIFactory::subgroupDisableBackgroundColor());
    EXPECT_EQ(page->vda1View->backgroundColor(), V9UIFactory::transparentBackgroundColor());
    // The dimmed column must not take touches either, so a hit test at the button finds something
    // else.
    EXPECT_NE(hitAt(page->vda2SwButton), page->vda2SwButton);

    setOscMode(1);
    // Starts with bit 0 alone, VDA 1 on. The tap flips bit 1, and 1 becomes 3 without disturbing
    // VDA 1.
    host().setProgramParameter(track, 40, 1, 0, 0);
    drain();
    ASSERT_EQ(hitAt(page->vda2SwButton), page->vda2SwButton);
    tap(page->vda2SwButton);
    EXPECT_EQ(stored(40), 3);
    EXPECT_TRUE(page->vda1SwButton->isOn());
    EXPECT_TRUE(page->vda2SwButton->isOn());

    // Switching the track off (1) dims both columns, although the double mode is still set.
    host().setTrackOnOff(track, 1, 0);
    drain();
    EXPECT_DOUBLE_EQ(page->osc1BaseView->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), 0.2);
    EXPECT_EQ(page->vda1View->backgroundColor(), V9UIFactory::subgroupDisableBackgroundColor());
}

TEST_F(VdaPageTest, OnlyTheOscillatorLevelsAndOtherTracksLeaveThePageAsItIs) {
    struct Case {
        int otherTrack;
        int id;
        bool refreshes;
    };
    const Case cases[] = {{0, 127, false}, {0, 148, false}, {1, 130, false}, {0, 130, true},
                          {0, 30, true},   {0, 77, true},   {0, 0, true},    {0, 168, true}};
    int v = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case stores a value not used before, so the knob can equal it only if this very
        // call refreshed the page.
        ++v;
        store(130, v);
        // Called directly, ahead of the queued report from store(). The drain at the end delivers
        // that report, so the next case starts with the page up to date.
        page->updateUIProgParameter((track + c.otherTrack) % 8, c.id);
        EXPECT_EQ(page->vda[0].velSensEgIntKnob->value() == v, c.refreshes);
        drain();
    }
}

TEST_F(VdaPageTest, EditsReachTheHostAndHostChangesComeBack) {
    const KnobEdit knobs[] = {{130, -12, 13}, {132, 22, 23}, {129, -32, 33}, {131, 42, 43}, {128, 100, 60},
                              {151, 14, -15}, {153, 24, 25}, {150, 34, -35}, {152, 44, 45}, {149, 20, 90},
                              {45, 11, 12},   {46, 21, 22},  {44, 31, 32}};
    // A fatal failure inside the helper ends only the helper; this wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(expectKnobEdits(knobs));
    // A polarity switch, the waveforms and the envelope.
    PolaritySwitch* release = page->vda2KeyPolarity->releaseSwitch();
    tap(release->minusButton());
    // Polarities are stored one higher than they are shown: -1 as 0, 0 as 1 and 1 as 2.
    EXPECT_EQ(stored(164), 0);
    EXPECT_EQ(release->polarity(), -1);
    tap(page->mg->wfButtons[3]);
    EXPECT_EQ(stored(39), 3);
    EXPECT_TRUE(page->mg->wfButtons[3]->isOn());
    store(135, 20);
    store(136, 50);
    drain();
    // Moves time and level together. Screen y grows downwards, so -28 raises the level.
    drag(page->vda1Editor, 1, 28, -28);
    EXPECT_EQ(stored(135), 23);
    EXPECT_EQ(stored(136), 53);
    EXPECT_EQ(host().getVda1EgPoint(track), 1);
    EXPECT_TRUE(page->vda[0].egButtons[1]->isOn());
    store(138, 77);
    drain();
    // Index 0 is the start level, so index 3 is the level of the third point, id 138.
    EXPECT_EQ(page->vda1Editor->getEnvelopeLevel(3), 77);
    expectWritesNothing([&] { page->updateUI(); });
}

} // namespace
} // namespace zem::test
