/*
 * Drives toggle buttons, a three-way polarity switch and a waveform selector with synthetic
 * touches, and checks their state, events, geometry and pictures. The fixtures add a control to
 * the root and attach a recorder to it, so a test can tell changes made by a finger, which send
 * events, from changes made by code, which must send none. Generated images are read back pixel by
 * pixel at a fixed scale. The waveform tests also need DrawnImages alive while pictures are looked
 * up by name, because it sets the resource folder and empties the image cache.
 */
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/TestResourceFolder.h"
#include "tests/harness/UiTest.h"
#include "ui/controls/FxWaveSelector.h"
#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>
#include <vector>

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;
using F = V9UIFactory;
using Events = std::vector<ui::ControlEvent>;

// --- ToggleButton ---

class ToggleButtonTest : public UiTest {
protected:
    // The base SetUp runs first because add() and touches() belong to it. The recorder is attached
    // before a test touches the button, so it sees the first event too.
    void SetUp() override {
        UiTest::SetUp();
        button = add(F::generateToggleButtonAt(QRectF(100, 100, 60, 20), QStringLiteral("LOOP")));
        recorder.watch(button);
    }
    ToggleButton* button = nullptr;
    ControlRecorder recorder;
};

// Three touches follow each other on the same button, so the expected state alternates: on, off,
// on. Clearing the recorder in between lets each touch be compared with its own short event list.
TEST_F(ToggleButtonTest, FlipsAtTouchDownAndNeverUndoes) {
    auto& finger = touches().touch(1).down(QPointF(110, 110), now());
    EXPECT_TRUE(button->isOn()) << "before the lift";
    EXPECT_TRUE(button->imageView()->isHighlighted());
    EXPECT_TRUE(button->textLabel()->isHighlighted());
    EXPECT_EQ(recorder.eventsOf(button), (Events{ui::TouchDown, ui::ValueChanged}));
    // The button covers x 100 to 160 and y 100 to 120, so (300, 300) is outside and the lift is
    // reported as TouchUpOutside. No second ValueChanged may appear, as the value was settled at
    // touch-down.
    finger.move(QPointF(300, 300), now() + 0.1).up(now() + 0.2);
    EXPECT_TRUE(button->isOn()) << "lifting outside keeps the flip";
    EXPECT_EQ(recorder.eventsOf(button), (Events{ui::TouchDown, ui::ValueChanged, ui::TouchUpOutside}));

    recorder.clear();
    touches().touch(2).down(QPointF(110, 110), now() + 0.3).up(now() + 0.4);
    EXPECT_FALSE(button->isOn());
    EXPECT_EQ(recorder.eventsOf(button), (Events{ui::TouchDown, ui::ValueChanged, ui::TouchUpInside}));

    recorder.clear();
    // A cancelled touch ends with the same event as a lift outside and also keeps the flip, so the
    // button stays on.
    touches().touch(3).down(QPointF(110, 110), now() + 0.5).cancel();
    EXPECT_TRUE(button->isOn());
    EXPECT_EQ(recorder.eventsOf(button), (Events{ui::TouchDown, ui::ValueChanged, ui::TouchUpOutside}));
}

TEST_F(ToggleButtonTest, SetIsOnSendsNothing) {
    // The button is still off here, so this call and the second setIsOn(true) cover setting the
    // value it already has. Neither these nor the real change may reach the recorder.
    button->setIsOn(false);
    EXPECT_FALSE(button->imageView()->isHighlighted());
    button->setIsOn(true);
    EXPECT_TRUE(button->imageView()->isHighlighted());
    EXPECT_TRUE(button->textLabel()->isHighlighted());
    button->setIsOn(true);
    EXPECT_TRUE(button->isOn());
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ToggleButtonTest, InsetsFrameTheImageAndCaption) {
    // Built directly and not by the factory, the button starts with a picture that fills its
    // bounds and with no caption.
    auto* plain = add(new ToggleButton(QRectF(0, 0, 40, 30)));
    EXPECT_EQ(plain->textLabel(), nullptr);
    EXPECT_EQ(plain->imageView()->frame(), QRectF(0, 0, 40, 30));
    plain->setImageEdgeInsets(ui::EdgeInsets{2, 3, 4, 5});
    // The insets run top, left, bottom, right: x is 3, y is 2, the width is 40 - 3 - 5 = 32 and
    // the height 30 - 2 - 4 = 24.
    EXPECT_EQ(plain->imageView()->frame(), QRectF(3, 2, 32, 24));
    // Setting the text insets is what brings the caption into being; it was null until here.
    plain->setTextEdgeInsets(ui::EdgeInsets{1, 1, 1, 1});
    ASSERT_NE(plain->textLabel(), nullptr);
    EXPECT_EQ(plain->textLabel()->frame(), QRectF(1, 1, 38, 28));
    // A resize has to apply the stored insets to the new size: the picture becomes 60 - 8 = 52
    // wide and 40 - 6 = 34 high, the caption 58 by 38.
    plain->setFrame(QRectF(0, 0, 60, 40));
    EXPECT_EQ(plain->imageView()->frame(), QRectF(3, 2, 52, 34)) << "re-framed keeping the insets";
    EXPECT_EQ(plain->textLabel()->frame(), QRectF(1, 1, 58, 38));
    EXPECT_FALSE(plain->imageView()->isUserInteractionEnabled()) << "touches reach the button";
}

TEST(ToggleGenerators, ImagesByHeightAndCaptions) {
    // The default pair at 20 points; own images at other heights.
    const std::unique_ptr<ToggleButton> tall(F::generateToggleButtonAt(QRectF(0, 0, 60, 20), QString()));
    EXPECT_EQ(tall->onImage(), F::toggleButtonDefaultOnImage());
    EXPECT_EQ(tall->offImage(), F::toggleButtonDefaultOffImage());
    EXPECT_EQ(tall->textLabel(), nullptr) << "a null text makes no caption";
    const std::unique_ptr<ToggleButton> small(
        F::generateToggleButtonAt(QRectF(0, 0, 16, 16), QStringLiteral("")));
    // At a height of 16 the shared 20-point pair is not used, and both pictures are made at the
    // size of the button.
    EXPECT_NE(small->onImage(), F::toggleButtonDefaultOnImage());
    EXPECT_EQ(small->onImage().size(), QSizeF(16, 16));
    EXPECT_EQ(small->offImage().size(), QSizeF(16, 16));
    ASSERT_NE(small->textLabel(), nullptr) << "an empty text makes an empty caption";
    EXPECT_EQ(small->textLabel()->text(), "");

    // Alignment 1: centred over the image, value colour, black when on.
    ui::Label* centred = tall->label();
    (void)centred;
    const std::unique_ptr<ToggleButton> one(
        F::generateToggleButtonAt(QRectF(0, 0, 60, 20), QStringLiteral("LOOP")));
    EXPECT_EQ(one->imageView()->frame(), QRectF(0, 0, 60, 20));
    EXPECT_EQ(one->textLabel()->frame(), QRectF(0, 0, 60, 20));
    EXPECT_EQ(one->textLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(one->textLabel()->textColor(), F::toggleButtonHighlightedTextColor());
    EXPECT_EQ(one->textLabel()->highlightedTextColor(), QColor(Qt::black));
    EXPECT_EQ(one->textLabel()->font(), ui::font(QStringLiteral("Futura"), 10));
    EXPECT_EQ(one->accessibilityLabel(), "LOOP");

    // Alignment 2: an h x h square at the left, the caption from h + 6.
    const std::unique_ptr<ToggleButton> two(
        F::generateToggleButtonAt(QRectF(0, 0, 80, 16), QStringLiteral("Key Sync"), 2));
    // The picture is kept square by its right inset: 80 wide less 16 high leaves 64. The caption
    // starts at 16 + 6 = 22 and takes the remaining 80 - 22 = 58.
    EXPECT_EQ(two->imageEdgeInsets().right, 64);
    EXPECT_EQ(two->imageView()->frame(), QRectF(0, 0, 16, 16));
    EXPECT_EQ(two->textLabel()->frame(), QRectF(22, 0, 58, 16));
    EXPECT_EQ(two->textLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(two->textLabel()->textColor(), F::toggleButtonTextColor());
    EXPECT_EQ(two->textLabel()->highlightedTextColor(), F::toggleButtonHighlightedTextColor());
}

TEST(ToggleGenerators, TinyButtons) {
    // Both generators have the same signature, so one loop over function pointers holds them to
    // the same look.
    for (auto make : {&F::generateTinySwitchButtonAt, &F::generateTinyEnvelopeSelectButtonAt}) {
        const std::unique_ptr<ToggleButton> tiny(make(QRectF(0, 0, 44, 16), QStringLiteral("SYNC")));
        ui::Label* l = tiny->textLabel();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->font(), ui::font(QStringLiteral("Futura-Medium"), 10));
        EXPECT_DOUBLE_EQ(l->kerning(), 0.6);
        EXPECT_EQ(l->textColor(), F::toggleButtonTextColor());
        EXPECT_EQ(l->highlightedTextColor(), F::toggleButtonHighlightedTextColor());
        EXPECT_EQ(l->text(), "SYNC");
        // With no picture for either state, the caption's two colours checked above are what tells
        // on from off.
        EXPECT_TRUE(tiny->onImage().isNull());
        EXPECT_TRUE(tiny->offImage().isNull());
        EXPECT_FALSE(tiny->isOn());
        EXPECT_EQ(tiny->accessibilityLabel(), "SYNC");
    }

    const std::unique_ptr<ToggleButton> env(F::generateTinyEnvelopeButtonAt(QRectF(0, 0, 44, 16), "PITCH"));
    EXPECT_EQ(env->textLabel()->textColor(), F::toggleButtonHighlightedTextColor());
    EXPECT_EQ(env->textLabel()->highlightedTextColor(), QColor(Qt::black));
    EXPECT_EQ(env->onImage().size(), QSizeF(44, 16));
    // The lit colour is compared through rgb(), which leaves out alpha and works on 8-bit
    // components. A direct QColor comparison would also take in the finer components that a pixel
    // read from an image has lost.
    const QColor lit = F::toggleButtonHighlightedTextColor();
    const QImage on = env->onImage().pixelsAt(1);
    const QImage off = env->offImage().pixelsAt(1);
    EXPECT_EQ(on.pixelColor(22, 8).rgb(), lit.rgb()) << "on: filled in the value colour";
    // The corner pixel has the fill colour because the clear stroke adds no visible edge; in the
    // off picture the same stroke area carries the border.
    EXPECT_EQ(on.pixelColor(0, 0).rgb(), lit.rgb()) << "with a clear stroke";
    EXPECT_EQ(off.pixelColor(22, 8), QColor(Qt::black)) << "off: filled black";
    EXPECT_EQ(off.pixelColor(0, 8).rgb(), lit.rgb()) << "with a value-colour border";
}

// --- PolaritySwitch ---

class PolarityTest : public UiTest {};

// Follows one switch through code changes and presses. The three parts stack without gaps, 20 + 22
// + 20 = 62, which gives the tap positions used below: y 10 is plus and y 50 is minus.
TEST_F(PolarityTest, ButtonsPressesAndStates) {
    auto* sw = add(new PolaritySwitch(QRectF(0, 0, 22, 62)));
    ControlRecorder recorder;
    recorder.watch(sw);
    EXPECT_EQ(sw->plusButton()->frame(), QRectF(0, 0, 22, 20));
    EXPECT_EQ(sw->crossButton()->frame(), QRectF(0, 20, 22, 22));
    EXPECT_EQ(sw->minusButton()->frame(), QRectF(0, 42, 22, 20));
    EXPECT_EQ(sw->crossButton()->accessibilityLabel(), "neutral");
    EXPECT_EQ(sw->polarity(), 0);
    EXPECT_TRUE(sw->crossButton()->isOn());

    sw->setPolarity(1);
    EXPECT_TRUE(sw->plusButton()->isOn());
    EXPECT_FALSE(sw->crossButton()->isOn());
    EXPECT_FALSE(sw->minusButton()->isOn());
    EXPECT_TRUE(recorder.events.empty()) << "set from code: nothing sent";

    // Plus is already chosen, so this press must not switch it off and leave nothing lit.
    // ValueChanged is still sent although the polarity stays 1, and the switch itself reports no
    // touch-up event.
    touches().tap(sw, QPointF(11, 10), now()); // plus again
    EXPECT_EQ(sw->polarity(), 1);
    EXPECT_TRUE(sw->plusButton()->isOn()) << "the pressed button ends up on";
    EXPECT_FALSE(sw->crossButton()->isOn());
    EXPECT_EQ(recorder.eventsOf(sw), (Events{ui::TouchDown, ui::ValueChanged}));

    recorder.clear();
    touches().tap(sw, QPointF(11, 50), now() + 0.2);
    EXPECT_EQ(sw->polarity(), -1);
    EXPECT_TRUE(sw->minusButton()->isOn());
    EXPECT_FALSE(sw->plusButton()->isOn());
    EXPECT_EQ(recorder.eventsOf(sw), (Events{ui::TouchDown, ui::ValueChanged}));

    // 2 matches none of the three buttons, so all of them go dark; the setter does not fall back
    // to neutral.
    sw->setPolarity(2);
    EXPECT_FALSE(sw->plusButton()->isOn());
    EXPECT_FALSE(sw->crossButton()->isOn());
    EXPECT_FALSE(sw->minusButton()->isOn());

    auto* later = add(new PolaritySwitch(QRectF(40, 0, 22, 62)));
    EXPECT_EQ(later->plusButton()->onImage(), sw->plusButton()->onImage()) << "the images are shared";
    EXPECT_EQ(later->minusButton()->offImage(), sw->minusButton()->offImage());
}

// Samples the three pictures in both states. Each leaves some outer pixels clear: plus its top row
// and sides, cross its sides, and minus its bottom row. Together with the row checks on cross and
// minus, this fixes which edges stay filled where the parts meet.
TEST_F(PolarityTest, ButtonImages) {
    PolaritySwitch sw(QRectF(0, 0, 22, 62));
    const QColor plate = F::toggleButtonBackgroundColor();
    const auto pixel = [](const ui::Image& image, int x, int y) {
        return image.pixelsAt(1).pixelColor(x, y);
    };
    // One level of slack per channel absorbs rounding when translucent colours are drawn and read
    // back as 8-bit values.
    const auto same = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
    };
    for (bool on : {true, false}) {
        const ui::Image plus = sw.createPlusButtonImage(on);
        EXPECT_EQ(plus.size(), QSizeF(22, 20));
        for (int x = 0; x < 22; ++x) EXPECT_EQ(pixel(plus, x, 0).alpha(), 0) << "top row " << x;
        for (int y = 0; y < 20; ++y) {
            EXPECT_EQ(pixel(plus, 0, y).alpha(), 0) << "left column " << y;
            EXPECT_EQ(pixel(plus, 21, y).alpha(), 0) << "right column " << y;
        }
        // (5, 5) lies inside the square that lights up, while (2, 2) on the next line lies in the
        // rim around it, which keeps the plate colour in both states.
        EXPECT_TRUE(same(pixel(plus, 5, 5), on ? sw.onbackColor() : plate)) << on;
        EXPECT_TRUE(same(pixel(plus, 2, 2), plate));
        // The points are the ends of the sign's two bars: pixels 6 to 15 across on rows 10 and 11,
        // and 6 to 15 down on columns 10 and 11. The sign is black whether on or off.
        for (const QPoint p : {QPoint(6, 10), QPoint(15, 11), QPoint(10, 6), QPoint(11, 15)})
            EXPECT_EQ(pixel(plus, p.x(), p.y()), QColor(Qt::black)) << p.x() << "," << p.y();

        const ui::Image cross = sw.createCrossButtonImage(on);
        EXPECT_EQ(cross.size(), QSizeF(22, 22));
        EXPECT_EQ(pixel(cross, 0, 10).alpha(), 0);
        EXPECT_EQ(pixel(cross, 21, 10).alpha(), 0);
        EXPECT_GT(pixel(cross, 10, 0).alpha(), 0) << "no row erased";
        const QColor sign = on ? sw.onsignColor() : QColor(216, 255, 134);
        // Two points on each diagonal, on either side of the centre, so both strokes of the cross
        // are covered.
        for (const QPoint p : {QPoint(8, 8), QPoint(13, 13), QPoint(13, 8), QPoint(8, 13)}) {
            // The sign drawn over the plate (or the lit square when on).
            QColor expected = sign;
            // The off sign is opaque and is compared as it is, so the blend below serves a
            // translucent on sign. Coverage adds up as a + under * (1 - a): a sign of alpha 0.5
            // over an opaque square gives 0.5 + 1 * 0.5 = 1.
            if (sign.alpha() < 255) {
                const QColor under = on ? sw.onbackColor() : plate;
                const double a = sign.alphaF();
                expected = QColor::fromRgbF(
                    sign.redF() * a + under.redF() * (1 - a), sign.greenF() * a + under.greenF() * (1 - a),
                    sign.blueF() * a + under.blueF() * (1 - a), a + under.alphaF() * (1 - a));
            }
            EXPECT_TRUE(same(pixel(cross, p.x(), p.y()), expected)) << on << " " << p.x() << "," << p.y();
        }

        const ui::Image minus = sw.createMinusButtonImage(on);
        for (int x = 0; x < 22; ++x) EXPECT_EQ(pixel(minus, x, 19).alpha(), 0) << "bottom row " << x;
        EXPECT_GT(pixel(minus, 10, 0).alpha(), 0);
        EXPECT_TRUE(same(pixel(minus, 5, 3), on ? sw.onbackColor() : plate));
        EXPECT_TRUE(same(pixel(minus, 5, 17), plate)) << "the on square ends at 16";
        // The bar runs from pixel 6 to 15 like that of plus, but on rows 8 and 9, two rows higher.
        // (10, 11) is below it and would be black if a vertical bar were drawn.
        EXPECT_EQ(pixel(minus, 6, 8), QColor(Qt::black));
        EXPECT_EQ(pixel(minus, 15, 9), QColor(Qt::black));
        EXPECT_TRUE(same(pixel(minus, 10, 11), on ? sw.onbackColor() : plate)) << "no vertical bar";
    }
}

// The columns are 22 wide but step by 21, so neighbours share one point: 3 * 21 + 22 = 85, the
// desired width. The subviews must come in the order attack, decay, sustain, release.
TEST_F(PolarityTest, EnvelopeSwitchColumns) {
    auto* adsr = add(new ADSRPolaritySwitch(QRectF(QPointF(0, 0), ADSRPolaritySwitch::desiredSize())));
    EXPECT_EQ(ADSRPolaritySwitch::desiredSize(), QSizeF(85, 62));
    const PolaritySwitch* order[] = {adsr->attacksw(), adsr->decaysw(), adsr->sustainsw(), adsr->releasesw()};
    ASSERT_EQ(adsr->subviews().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(adsr->subviews()[size_t(i)], order[i]);
        EXPECT_EQ(order[i]->frame(), QRectF(21 * i, 0, 22, 62));
    }
    EXPECT_EQ(adsr->attackSwitch(), adsr->attacksw());
    EXPECT_EQ(adsr->releaseSwitch(), adsr->releasesw());
}

// --- FxWaveSelector ---

// The waveform pictures are our own drawings, written by the build's image generator
// into the resource folder beside the test binary's folder.
class DrawnImages {
public:
    // The folder member is set up before this body runs, so the cache is emptied with the new
    // folder in place. A picture cached earlier under the same name can then not be returned in
    // place of one from this folder.
    DrawnImages()
        : folder(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../resources"))
                     .absolutePath()
                     .toStdString()) {
        ui::Image::clearCache();
    }
    // The body runs before the folder member is destroyed. Emptying the cache here keeps later
    // tests from getting these pictures by name.
    ~DrawnImages() { ui::Image::clearCache(); }

private:
    test::ScopedResourceFolder folder;
};

class WaveSelectorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The images come before the selector, so a picture it looks up while being built is taken
        // from the resource folder.
        images = std::make_unique<DrawnImages>();
        selector = add(new FxWaveSelector(QRectF(0, 0, 96, 70)));
        recorder.watch(selector);
    }
    void TearDown() override {
        // Dropped by hand because the fixture's members would otherwise outlive the base TearDown.
        images.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<DrawnImages> images;
    FxWaveSelector* selector = nullptr;
    ControlRecorder recorder;
};

TEST_F(WaveSelectorTest, PressesChooseTheWaveform) {
    EXPECT_TRUE(selector->isSine());
    EXPECT_EQ(selector->sinButton()->frame(), QRectF(8, 12, 80, 16));
    EXPECT_EQ(selector->wfTriangleImage()->frame(), QRectF(36, 39, 40, 22));
    selector->setIsSine(false);
    EXPECT_TRUE(recorder.events.empty()) << "set from code: nothing sent";

    // Pressing the waveform already chosen must keep it lit and still sends ValueChanged, as with
    // the polarity switch.
    touches().tap(selector, QPointF(16, 50), now()); // the triangle square, already chosen
    EXPECT_FALSE(selector->isSine());
    EXPECT_TRUE(selector->triButton()->isOn());
    EXPECT_FALSE(selector->sinButton()->isOn());
    EXPECT_EQ(selector->wfTriangleImage()->image(), ui::Image::named(QStringLiteral("Waveform_Triangle_On")));
    EXPECT_EQ(selector->wfSineImage()->image(), ui::Image::named(QStringLiteral("Waveform_Sine_Off")));
    // Guards the comparisons above: if the files were not found, two null pictures could compare
    // equal and hide it.
    EXPECT_FALSE(selector->wfSineImage()->image().isNull());
    EXPECT_EQ(recorder.eventsOf(selector), (Events{ui::TouchDown, ui::ValueChanged}));

    recorder.clear();
    // (56, 20) is on the sine button, which spans x 8 to 88 and y 12 to 28, at a place the picture
    // covers.
    touches().tap(selector, QPointF(56, 20), now() + 0.2); // on the sine picture
    EXPECT_TRUE(selector->isSine()) << "the picture passes the touch to the button under it";
    EXPECT_TRUE(selector->sinButton()->isOn());
    EXPECT_FALSE(selector->triButton()->isOn());
    EXPECT_EQ(selector->wfSineImage()->image(), ui::Image::named(QStringLiteral("Waveform_Sine_On")));
    EXPECT_EQ(recorder.eventsOf(selector), (Events{ui::TouchDown, ui::ValueChanged}));
}

// Looks up six waveforms in two states, twelve names in all. A missing picture ends the test at
// once, since its pixels could not be read.
TEST(WaveformPictures, TwelveDrawnAtTwoPixelsPerPoint) {
    const DrawnImages images;
    for (const char* wave : {"Sine", "Triangle", "Square", "SawUp", "SawDown", "SH"}) {
        int onPeak = 0;
        // On has to come before Off, because its peak alpha is the reference for the dimmed
        // picture.
        for (const char* state : {"On", "Off"}) {
            const QString name =
                QStringLiteral("Waveform_%1_%2").arg(QLatin1String(wave), QLatin1String(state));
            const ui::Image image = ui::Image::named(name);
            ASSERT_FALSE(image.isNull()) << name.toStdString();
            EXPECT_EQ(image.size(), QSizeF(40, 22)) << name.toStdString();
            const QImage pixels = image.pixelsAt(2);
            EXPECT_EQ(pixels.size(), QSize(80, 44)) << name.toStdString();
            int peak = 0;
            // The highest alpha in the whole picture stands for its strength, so the check does
            // not depend on where the curve runs.
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    peak = std::max(peak, pixels.pixelColor(x, y).alpha());
            for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 43), QPoint(79, 43)})
                EXPECT_EQ(pixels.pixelColor(corner).alpha(), 0) << name.toStdString();
            if (QLatin1String(state) == QLatin1String("On")) {
                onPeak = peak;
                EXPECT_EQ(peak, 255) << name.toStdString();
            } else {
                // Off is the same drawing at 35 percent: 255 * 0.35 = 89.25, so with the tolerance
                // a peak from 88 to 91 passes.
                EXPECT_NEAR(peak, onPeak * 0.35, 2) << name.toStdString();
            }
        }
    }
}

} // namespace
} // namespace zem
