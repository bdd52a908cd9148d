/*
 * Puts one MG section on a bare page and drives it from both sides: through taps and knob actions,
 * and through parameters written straight to the host. Each test then compares the parameter
 * stored in the host with what the widgets show. After a direct host write the queue has to be
 * drained before the widgets are examined, while the tap helper drains by itself.
 */
#include "harness/EditorPageTest.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/editors/MgSection.h"

#include <memory>

namespace zem::test {
namespace {

using ui::MgSection;

// A page holding only the pitch MG (ids 21-28) over two layers, as the oscillator page does.
class MgPage : public ui::V9EditorViewController {
public:
    MgPage() : V9EditorViewController(4) {}
    // Null until setupOutlets runs, as are the two layer pointers, so the page has to be opened
    // before a test reaches for them.
    std::unique_ptr<MgSection> mg;
    TransparentView* layer1 = nullptr;
    TransparentView* layer2 = nullptr;
    void updateUI() override {
        if (!isViewLoaded() || !host()) return;
        mg->updateAll(currentTrack());
    }

protected:
    void setupOutlets() override {
        layer1 = new TransparentView(view()->bounds());
        layer2 = new TransparentView(view()->bounds());
        for (TransparentView* l : {layer1, layer2})
            l->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        // Both layers cover the whole page with layer2 in front, so a touch reaches a control in
        // layer1 only where layer2 lets it through.
        view()->addSubview(layer1);
        view()->addSubview(layer2);
        // 21 is the first id of the block. The tests below use 21 for the waveform, 22 for the
        // enable bits, 24 for tempo sync, 25 for the base note, 26 for the frequency and 28 for
        // the intensity.
        mg = std::make_unique<MgSection>(this, MgSection::Config{21, "PITCH MG", "OSC 1", "OSC 2"});
        mg->build(layer1, layer2);
        updateUI();
    }
};

class MgSectionTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        page = open(new MgPage);
        track = host().getCurrentTrack();
    }
    // Reads the host and not the widget, so a control that changes only its own look fails the
    // check.
    int stored(int id) { return host().getProgramParameter(track, id, 0, 0); }
    void tap(ui::View* v) {
        touches().tap(v, v->bounds().center(), now() + 1);
        drain();
    }
    MgPage* page = nullptr;
    MgSection* mg() { return page->mg.get(); }
    int track = 0;
};

TEST_F(MgSectionTest, EnableButtonsFlipTheirBitAndShowTheirState) {
    struct Case {
        int before;
        bool second;
        int after;
    };
    // Covers all four states of the two-bit value for each button. The first button flips bit 0
    // and the second flips bit 1, leaving the other alone: from 2, the first gives 3 and the
    // second gives 0.
    const Case cases[] = {{0, false, 1}, {1, false, 0}, {2, false, 3}, {3, false, 2},
                          {0, true, 2},  {1, true, 3},  {2, true, 0},  {3, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << (c.second ? " second" : " first"));
        // Each case sets its own starting value, so none depends on the result of the one before.
        host().setProgramParameter(track, 22, c.before, 0, 0);
        drain();
        tap(c.second ? mg()->secondSwButton : mg()->firstSwButton);
        EXPECT_EQ(stored(22), c.after);
        EXPECT_EQ(mg()->firstSwButton->isOn(), (c.after & 1) != 0);
        EXPECT_EQ(mg()->secondSwButton->isOn(), (c.after & 2) != 0);
        EXPECT_EQ(mg()->secondSwButton->label()->text(), (c.after & 2) ? "ENABLE" : "DISABLE");
        EXPECT_EQ(mg()->secondSwButton->label()->accessibilityLabel(), mg()->secondSwButton->label()->text());
    }
    // The second destination's controls must land in layer2 and the first's in layer1.
    EXPECT_TRUE(mg()->secondSwButton->isDescendantOf(page->layer2));
    EXPECT_TRUE(mg()->secondCaptionLabel->isDescendantOf(page->layer2));
    EXPECT_TRUE(mg()->firstSwButton->isDescendantOf(page->layer1));
}

TEST_F(MgSectionTest, WaveformButtonsSelectOneWaveformAndItsPicture) {
    host().setProgramParameter(track, 21, 4, 0, 0); // sine
    drain();
    ToggleButton* sine = mg()->wfButtons[4];
    ASSERT_EQ(sine->frame(), QRectF(381, 146, 80, 16));
    // Waveform buttons act as a radio group: a tap on the selected one must neither switch it off
    // nor change the stored value.
    tap(sine);
    EXPECT_EQ(stored(21), 4);
    EXPECT_TRUE(sine->isOn()) << "touching the selected waveform leaves it selected";

    tap(mg()->wfButtons[5]);
    EXPECT_EQ(stored(21), 5);
    // All six are checked, so the previous choice must go off as the new one comes on.
    for (int tag = 0; tag < 6; ++tag) EXPECT_EQ(mg()->wfButtons[size_t(tag)]->isOn(), tag == 5) << tag;
    EXPECT_EQ(mg()->wfImages[5]->image(), ui::Image::named("Waveform_SH_On"));
    EXPECT_EQ(mg()->wfImages[4]->image(), ui::Image::named("Waveform_Sine_Off"));
    EXPECT_EQ(mg()->wfImages[4]->frame(), QRectF(414, 145, 32, 18));
    EXPECT_EQ(mg()->wfButtons[1]->label()->accessibilityLabel(), "up saw");
}

TEST_F(MgSectionTest, TempoSyncSwapsFrequencyForTimesAndEnablesTheBaseNote) {
    // The later tap is expected to turn sync on, which holds only if it starts off.
    ASSERT_EQ(stored(24), 0);
    // The value 40 goes in the fourth argument here, whereas ids 21 and 22 above are written
    // through the third.
    host().setProgramParameter(track, 26, 0, 40, 0);
    drain();
    EXPECT_EQ(mg()->mgFrequencyLabel->text(), "FREQ");
    EXPECT_EQ(mg()->mgFrequencyKnob->value(), 40);
    EXPECT_DOUBLE_EQ(mg()->mgTimeKnob->alpha(), 0);
    EXPECT_FALSE(mg()->mgBaseNoteKnob->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(mg()->mgBaseNoteKnob->alpha(), 0.2);
    // The two knobs share one frame and are swapped by alpha and interaction, so this same point
    // must find the other knob once sync is on.
    EXPECT_EQ(root()->hitTest(QPointF(522, 398)), mg()->mgFrequencyKnob);

    tap(mg()->tempoSyncSwButton);
    ASSERT_EQ(stored(24), 1);
    EXPECT_TRUE(mg()->tempoSyncSwButton->isOn());
    EXPECT_EQ(mg()->mgFrequencyLabel->text(), "TIMES");
    EXPECT_DOUBLE_EQ(mg()->mgFrequencyKnob->alpha(), 0);
    EXPECT_FALSE(mg()->mgFrequencyKnob->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(mg()->mgTimeKnob->alpha(), 1);
    EXPECT_EQ(mg()->mgTimeKnob->maxValue(), 15);
    EXPECT_EQ(mg()->mgTimeKnob->frame(), mg()->mgFrequencyKnob->frame());
    EXPECT_EQ(root()->hitTest(QPointF(522, 398)), mg()->mgTimeKnob) << "only the shown knob takes touches";
    EXPECT_TRUE(mg()->mgBaseNoteKnob->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(mg()->mgBaseNoteLabel->alpha(), 1);

    // The base note goes in the switch form, the intensity in the value form.
    mg()->mgBaseNoteKnob->setValueInternal(7);
    // Setting the value is followed by an explicit ValueChanged. The host is read before any
    // drain, so the write must happen during sendActions itself.
    mg()->mgBaseNoteKnob->sendActions(ui::ValueChanged);
    mg()->mgIntensityKnob->setValueInternal(55);
    mg()->mgIntensityKnob->sendActions(ui::ValueChanged);
    EXPECT_EQ(stored(25), 7);
    EXPECT_EQ(stored(28), 55);
    drain();
    // The refresh from the host must leave the knob where it was put.
    EXPECT_EQ(mg()->mgBaseNoteKnob->value(), 7);
}

} // namespace
} // namespace zem::test
