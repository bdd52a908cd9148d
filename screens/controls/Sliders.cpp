// controls/sliders: value sliders (-64..63 at -64, 0 and 63; 0..127 at 96), range
// sliders (32..96, 60..60, a key range with note names, a velocity range), slide
// value buttons (plain, signed, master tune, pan) and a two-point drag view.
// controls/numeric-entry: the numeric-entry alert over a master-tune button, opened
// by a long press.
#include "platform/ui/Alert.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "screens/ShotScreen.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/MultiDragView.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/controls/Tevrin.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/controls/ValueSlider.h"

#include <QPainter>
#include <algorithm>

namespace zem::shot {
namespace {

using namespace zem::ui;
using F = zem::V9UIFactory;

// Adds a grey label with the generator's default alignment; the helpers below use it for the text
// beside or under a control.
void caption(View* parent, const QRectF& frame, const QString& text) {
    parent->addSubview(F::generateGrayFunctionLabelAt(frame, text));
}

// Two points on a 0..99 grid, drawn as dots; the grabbed one is lit.
class DotsView : public MultiDragView {
public:
    // The grid values must be filled in before place() runs, because it reads them to work out the
    // dot positions. The view's size is already known from the base constructor. Index 1 is made
    // the target, so the second dot is drawn lit without a touch.
    explicit DotsView(const QRectF& frame) : MultiDragView(frame) {
        setTargetCount(2);
        setBackgroundColor(F::envelopeBackgroundColor());
        values[0] = {20, 70};
        values[1] = {75, 30};
        for (int i = 0; i < 2; ++i) place(i);
        setTargetIndex(1);
    }
    void draw(QPainter& p, const QRectF&) override {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(F::knobTipColor(), 1.5));
        // The line is drawn before the dots so that their filled circles cover its ends.
        p.drawLine(getLocation(0), getLocation(1));
        for (int i = 0; i < 2; ++i) {
            p.setBrush(i == targetIndex() ? F::knobColor() : F::knobBackgroundColor());
            p.drawEllipse(getLocation(i), 6, 6);
        }
    }

protected:
    IntValue getPointValue(int i) const override { return values[i]; }
    // Holds both coordinates within 0..99 whichever point is asked about, so a drag past the edge
    // stops there: (120, -5) becomes (99, 0).
    FloatValue clipPointValue(int, const FloatValue& v) const override {
        return {std::clamp(v.x, 0.0f, 99.0f), std::clamp(v.y, 0.0f, 99.0f)};
    }
    // Stores the new grid value, then moves the dot to match and asks for a repaint. Leaving out
    // place() would keep the dot at its old spot, since draw() reads locations and not values.
    void setPointValue(int i, const IntValue& v) override {
        values[i] = v;
        place(i);
        setNeedsDisplay();
    }

private:
    // Maps a grid value to view coordinates with a margin of 10 on each side, enough for a dot of
    // radius 6 to stay inside at 0 and 99. The y axis is flipped, so larger values lie higher. In
    // the 300 x 120 view, (20, 70) lands at about (66.6, 39.3).
    void place(int i) {
        setLocation(i, QPointF(10 + values[i].x * (bounds().width() - 20) / 99,
                               bounds().height() - 10 - values[i].y * (bounds().height() - 20) / 99));
    }
    // The grid values are the source; the locations held by the base class are derived from them
    // through place().
    IntValue values[2];
};

// Adds a slider with its caption to the right and returns it for further setup. Only the minimum
// and value are set here; a caller that needs another number of steps changes the resolution
// afterwards.
ValueSlider* slider(View* parent, double y, int minValue, int value, const QString& text) {
    ValueSlider* s = F::generateSliderAt(QRectF(40, y, 200, 40));
    s->setMinValue(minValue);
    s->setValue(value);
    parent->addSubview(s);
    caption(parent, QRectF(260, y + 20, 220, 16), text);
    return s;
}

// The two-ended counterpart of slider(), with the same layout. Lower and upper may be equal, as in
// the 60..60 row.
Tevrin* range(View* parent, double y, int lower, int upper, const QString& text) {
    Tevrin* t = F::generateTevrinAt(QRectF(40, y, 200, 40));
    t->setLowerValue(lower);
    t->setUpperValue(upper);
    parent->addSubview(t);
    caption(parent, QRectF(260, y + 20, 220, 16), text);
    return t;
}

// Adds a button of 100 x 34 with its caption 6 below it. The value stays as generated unless the
// caller sets one.
SlideValueButton* button(View* parent, double x, double y, const QString& text) {
    SlideValueButton* b = F::generateSlideValueButtonAt(QRectF(x, y, 100, 34));
    parent->addSubview(b);
    caption(parent, QRectF(x, y + 40, 120, 16), text);
    return b;
}

// The value is an integer in hundredths: 42000 with 4001 steps runs up to 46000, so 420.00 to
// 460.00, and 44000 shows as 440.00 in the middle. Both screens use this button, and the
// numeric-entry one depends on detail editing being enabled here.
SlideValueButton* masterTune(View* parent, double x, double y) {
    SlideValueButton* b = button(parent, x, y, QStringLiteral("master tune 440.00"));
    b->setMinValue(42000);
    b->setResolution(4001);
    b->setFormatter(std::make_shared<MasterTuneKnobValueFormatter>());
    b->setDetailEditEnabled(true);
    b->setParameterName(QStringLiteral("Master Tune"));
    b->setValue(44000);
    return b;
}

void buildSliders(ShotContext& c) {
    View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());

    View* sliders = F::generateGroupFrameAt(QRectF(24, 24, 480, 330));
    page->addSubview(sliders);
    sliders->addSubview(F::generateGroupTitleAt(QRectF(0, 0, 480, 26), QStringLiteral("Value slider")));
    slider(sliders, 40, -64, -64, QStringLiteral("-64..63 at -64"));
    slider(sliders, 100, -64, 0, QStringLiteral("-64..63 at 0"));
    slider(sliders, 160, -64, 63, QStringLiteral("-64..63 at 63"));
    slider(sliders, 220, 0, 96, QStringLiteral("0..127 at 96"));
    ValueSlider* pan = slider(sliders, 280, 0, 80, QStringLiteral("0..100, pan formatter"));
    pan->setResolution(101);
    pan->setFormatter(std::make_shared<PanKnobValueFormatter>());
    // The value is set again now that the 101 steps and the pan formatter are in place; slider()
    // set it before either.
    pan->setValue(80);

    View* ranges = F::generateGroupFrameAt(QRectF(520, 24, 480, 330));
    page->addSubview(ranges);
    ranges->addSubview(F::generateGroupTitleAt(QRectF(0, 0, 480, 26), QStringLiteral("Range slider")));
    range(ranges, 40, 32, 96, QStringLiteral("32..96"));
    range(ranges, 100, 60, 60, QStringLiteral("60..60, one value"));
    Tevrin* keys = range(ranges, 160, 36, 84, QStringLiteral("key range, note names"));
    keys->setFormatter(std::make_shared<KeyKnobValueFormatter>());
    Tevrin* velocity = range(ranges, 220, 1, 127, QStringLiteral("velocity 1..127"));
    velocity->setMinValue(1);
    // With the minimum at 1, 127 steps end at 127; 128 steps would reach 128.
    velocity->setResolution(127);

    View* buttons = F::generateGroupFrameAt(QRectF(24, 370, 620, 180));
    page->addSubview(buttons);
    buttons->addSubview(F::generateGroupTitleAt(QRectF(0, 0, 620, 26), QStringLiteral("Slide value button")));
    button(buttons, 20, 50, QStringLiteral("generated: 96"));
    SlideValueButton* signedButton = button(buttons, 170, 50, QStringLiteral("-64..63 at -12"));
    signedButton->setMinValue(-64);
    signedButton->setValue(-12);
    masterTune(buttons, 320, 50);
    SlideValueButton* panButton = button(buttons, 470, 50, QStringLiteral("pan L20"));
    panButton->setResolution(101);
    panButton->setFormatter(std::make_shared<PanKnobValueFormatter>());
    // With 101 steps the centre is 50, so 30 lies 20 to the left, which is the L20 of the caption.
    panButton->setValue(30);

    View* drag = F::generateGroupFrameAt(QRectF(660, 370, 340, 180));
    page->addSubview(drag);
    drag->addSubview(F::generateGroupTitleAt(QRectF(0, 0, 340, 26), QStringLiteral("Multi-point drag view")));
    drag->addSubview(new DotsView(QRectF(20, 40, 300, 120)));
}

// Produces the alert by playing a real long press on the button instead of building the dialog
// itself, so the order below matters: lay out the page, let time pass, press, hold, settle, then
// fetch the alert.
void buildNumericEntry(ShotContext& c) {
    View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());
    // The alert is presented from the host's root controller; its own view stays hidden.
    auto* root = new ViewController();
    c.host().setRootViewController(root);
    root->view()->setHidden(true);

    View* group = F::generateGroupFrameAt(QRectF(312, 120, 400, 200));
    page->addSubview(group);
    group->addSubview(F::generateGroupTitleAt(QRectF(0, 0, 400, 26), QStringLiteral("Global")));
    SlideValueButton* tune = masterTune(group, 150, 80);

    c.advance(0.1);
    // Read after the first advance, so the touch starts at the current time of the shot's clock.
    const double t = c.now();
    // (50, 17) is the middle of the 100 x 34 button. No release follows, so the finger is still
    // down when the alert is fetched.
    c.touches().touch(1).down(tune, QPointF(50, 17), t);
    c.advance(0.6); // held past the long press
    c.host().settle();
    // If no alert has opened, the shot shows just the page with the button.
    if (Alert* alert = c.host().openAlert()) c.showDialog(alert);
}

} // namespace

ZEM_SHOT_SCREEN(QStringLiteral("controls/sliders"),
                QStringLiteral("value sliders, range sliders, slide value buttons and a drag view"),
                QSize(1024, 768), buildSliders);

ZEM_SHOT_SCREEN(QStringLiteral("controls/numeric-entry"),
                QStringLiteral("the numeric-entry alert over a master-tune button"), QSize(1024, 768),
                buildNumericEntry);

} // namespace zem::shot
