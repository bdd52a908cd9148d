/*
 * Checks the control page against the host in both directions: a knob edit or a drag must land in
 * the current track's program parameters, and a value stored on the host must show on its knob
 * after drain(). Knobs and parameters share the ids 47 to 60, so one number addresses both sides.
 * The tests also cover a change of the current track, a session load and a track that is switched
 * off.
 */
#include "harness/EditorPageTest.h"

#include "ui/controls/RotaryKnob.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/V9EditorControlViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorControlViewController;

class V9EditorControlViewControllerTest : public EditorPageTest {
protected:
    V9EditorControlViewController* page = nullptr;
    void SetUp() override {
        EditorPageTest::SetUp();
        page = open(new V9EditorControlViewController);
    }
};

TEST_F(V9EditorControlViewControllerTest, KnobsHaveTheirRangesAndPlaces) {
    struct Case {
        int id, min, max;
        double x, y;
    };
    // Each row gives the id, the value range and the top left corner of a knob; the size is 64 by
    // 64 for all of them.
    const Case cases[] = {{47, -12, 12, 68, 120}, {48, 0, 99, 202, 120},  {49, -99, 99, 68, 262},
                          {50, 0, 99, 202, 262},  {51, -99, 99, 68, 404}, {52, 0, 99, 202, 404},
                          {53, -12, 12, 408, 75}, {54, -99, 99, 542, 75}, {55, 0, 99, 408, 202},
                          {56, 0, 3, 542, 202},   {57, 0, 99, 408, 329},  {58, 0, 3, 542, 329},
                          {59, 0, 99, 408, 458},  {60, 0, 3, 542, 458}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RotaryKnob* k = page->knob(c.id);
        EXPECT_EQ(k->tag(), c.id);
        EXPECT_EQ(k->minValue(), c.min);
        EXPECT_EQ(k->maxValue(), c.max);
        EXPECT_EQ(k->frame(), QRectF(c.x, c.y, 64, 64));
    }
    // Each strip starts 48 points below the top of the knobs in its row: PITCHBEND at 75 + 48 =
    // 123, CC #92 at 458 + 48 = 506.
    for (auto [text, y] : {std::pair{"PITCHBEND", 123}, {"CC #1", 250}, {"CC #2", 377}, {"CC #92", 506}}) {
        SCOPED_TRACE(text);
        bool found = false;
        for (ui::View* v : page->mainView->subviews())
            if (v->frame() == QRectF(366, y, 546, 26) && findByLabel(v, text)) found = true;
        EXPECT_TRUE(found);
    }
}

TEST_F(V9EditorControlViewControllerTest, KnobEditReachesTheHostAndComesBack) {
    const int track = host().getCurrentTrack();
    RotaryKnob* bend = page->knob(53);
    bend->setValueInternal(7);
    bend->sendActions(ui::ValueChanged);
    EXPECT_EQ(host().getProgramParameter(track, 53, 0, 0), 7);
    drain();
    EXPECT_EQ(bend->value(), 7);

    host().setProgramParameter(track, 57, 0, 42, 0);
    drain();
    EXPECT_EQ(page->knob(57)->value(), 42);
    // A refresh triggered by the host must not write back, or an update would cause further
    // updates.
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorControlViewControllerTest, AnUpwardDragOnThePitchbendKnobRaisesParameter53Only) {
    const int track = host().getCurrentTrack();
    host().setTrackOnOff(track, 0, 0); // a track that is off takes no touches on this page
    drain();
    ASSERT_TRUE(page->isEnabled());
    const std::vector<uint8_t> before = chunk();
    const int start = host().getProgramParameter(track, 53, 0, 0);
    RotaryKnob* bend = page->knob(53);
    // A press held still for a moment, then dragged upwards.
    const QPointF c = bend->convertPointTo(bend->bounds().center(), nullptr);
    // One second ahead of the clock; the later steps are offsets from this time, so the events
    // stay in order.
    const double t = now() + 1;
    touches()
        .touch(1)
        .down(c, t)
        .move(c + QPointF(0, -4), t + 0.13)
        .move(c + QPointF(0, -60), t + 0.23)
        .up(t + 0.3);
    settle();
    const int after = host().getProgramParameter(track, 53, 0, 0);
    // Holds only if the parameter starts below 12, the top of the knob's range, since the drag
    // can't raise it further.
    EXPECT_GT(after, start);
    EXPECT_LE(after, 12);
    drain();
    EXPECT_EQ(bend->value(), after);
    // Id 53 was compared above; the other thirteen knobs must still agree with the host after the
    // drag.
    for (int id = 47; id <= 60; ++id)
        if (id != 53) EXPECT_EQ(page->knob(id)->value(), host().getProgramParameter(track, id, 0, 0)) << id;
    EXPECT_NE(chunk(), before);
}

TEST_F(V9EditorControlViewControllerTest, AnotherCurrentTrackShowsItsValuesAfterTheDrain) {
    // Stored while another track is current, so the knob can get 33 only through the change of
    // track.
    host().setProgramParameter(5, 48, 0, 33, 0);
    host().setCurrentTrack(5);
    drain();
    ASSERT_EQ(host().getCurrentTrack(), 5);
    EXPECT_EQ(page->knob(48)->value(), 33);
}

TEST_F(V9EditorControlViewControllerTest, ASessionLoadShowsTheLoadedValues) {
    const int track = host().getCurrentTrack();
    host().setProgramParameter(track, 48, 0, 33, 0);
    drain();
    const std::vector<uint8_t> saved = chunk();
    host().setProgramParameter(track, 48, 0, 10, 0);
    drain();
    // The knob has to leave 33 first; otherwise the last check would pass even if the load changed
    // nothing on the page.
    ASSERT_EQ(page->knob(48)->value(), 10);
    ASSERT_TRUE(host().setChunk(saved));
    drain();
    EXPECT_EQ(page->knob(48)->value(), 33);
}

TEST_F(V9EditorControlViewControllerTest, AnOffTrackDimsThePage) {
    const int track = host().getCurrentTrack();
    // In this call 1 switches the track off and 0 switches it on.
    host().setTrackOnOff(track, 1, 0);
    drain();
    ASSERT_FALSE(page->isEnabled());
    EXPECT_DOUBLE_EQ(page->mainView->alpha(), 0.2);
    EXPECT_FALSE(page->mainView->isUserInteractionEnabled());
    for (ui::View* v : {page->afView, page->pitchView, page->cc1View, page->cc2View, page->cc92View})
        EXPECT_EQ(v->backgroundColor(), V9UIFactory::subgroupDisableBackgroundColor());
    host().setTrackOnOff(track, 0, 0);
    drain();
    EXPECT_DOUBLE_EQ(page->mainView->alpha(), 1.0);
    EXPECT_TRUE(page->mainView->isUserInteractionEnabled());
    for (ui::View* v : {page->afView, page->pitchView, page->cc1View, page->cc2View, page->cc92View})
        EXPECT_EQ(v->backgroundColor(), V9UIFactory::transparentBackgroundColor());
}

} // namespace
} // namespace zem::test
