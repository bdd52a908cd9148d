// controls/style-book: every generator of the style book once (titled and FX
// buttons, group and subgroup frames and titles, the function, grey, global, ADSR
// and foot-marker labels), both default toggle images, an envelope plate pair and a
// complement shadow plate over a striped background.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/controls/ComplementShadowView.h"
#include "ui/controls/V9UIFactory.h"

#include <QPainter>

namespace zem::shot {
namespace {

using namespace zem::ui;
using F = zem::V9UIFactory;

// A striped backdrop that makes the coverage of the shadow plates laid over it visible.
class Stripes : public View {
public:
    using View::View;
    // Fills the bounds, then draws parallel lines rising to the right at 45 degrees. They start
    // one height left of the view so that the upper left corner is striped too: at 470 x 330, x
    // runs from -330 to 454 in steps of 16, which gives 50 lines. The clip cuts off the parts that
    // run past the sides.
    void draw(QPainter& p, const QRectF&) override {
        p.setClipRect(bounds());
        p.fillRect(bounds(), QColor(40, 46, 52));
        const QColor stripe(216, 255, 134, 110);
        for (double x = -bounds().height(); x < bounds().width(); x += 16) {
            p.setPen(QPen(stripe, 5));
            p.drawLine(QPointF(x, bounds().height()), QPointF(x + bounds().height(), 0));
        }
    }
};

// Adds a grey label with the generator's default alignment, naming the sample next to it.
void caption(View* parent, const QRectF& frame, const QString& text) {
    parent->addSubview(F::generateGrayFunctionLabelAt(frame, text));
}

// Adds the samples in blocks: the group at the upper left, the shadow plates at the upper right
// and the colour swatches below. Child frames are relative to their parent, so items in the group
// and subgroup use small coordinates of their own.
void build(ShotContext& c) {
    View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());

    // Group with its title, buttons and labels.
    View* group = F::generateGroupFrameAt(QRectF(24, 24, 470, 330));
    page->addSubview(group);
    group->addSubview(F::generateGroupTitleAt(QRectF(0, 0, 470, 26), QStringLiteral("VDF")));
    // The last argument is the text size that the caption beside the buttons mentions; the FX
    // button takes none.
    group->addSubview(F::generateTitledButtonAt(QRectF(16, 44, 120, 34), QStringLiteral("BROWSE"), 16));
    group->addSubview(F::generateFxButtonAt(QRectF(152, 44, 90, 34), QStringLiteral("MFX 1")));
    caption(group, QRectF(260, 44, 200, 34), QStringLiteral("titled button 16, FX button 14"));

    // The line break in the text shows the label with two lines in its height of 28.
    group->addSubview(
        F::generateFunctionLabelAt(QRectF(16, 96, 140, 28), QStringLiteral("Cutoff\nfunction label")));
    group->addSubview(F::generateGrayFunctionLabelAt(
        QRectF(166, 96, 140, 28), QStringLiteral("grey function label"), Qt::AlignHCenter));
    group->addSubview(
        F::generateGlobalLabelAt(QRectF(316, 96, 140, 28), QStringLiteral("Global label"), Qt::AlignRight));

    View* adsr = F::generateADSRLabelAt(QRectF(16, 140, 85, 12));
    group->addSubview(adsr);
    caption(group, QRectF(120, 138, 200, 16), QStringLiteral("ADSR labels"));

    group->addSubview(F::generateFootMarkerAt(QRectF(16, 170, 240, 30), QStringLiteral("Foot marker")));
    caption(group, QRectF(270, 176, 180, 16), QStringLiteral("foot marker"));

    // Subgroup frame and title, with the plate images inside.
    View* sub = F::generateSubgroupFrameAt(QRectF(16, 216, 438, 100));
    group->addSubview(sub);
    sub->addSubview(F::generateSubgroupTitleAt(QRectF(0, 0, 438, 20), QStringLiteral("Envelope")));
    // The toggle pictures are placed as bare images, without a button, so they can be compared
    // directly.
    sub->addSubview(new ImageView(QRectF(16, 40, 20, 20), F::toggleButtonDefaultOffImage()));
    sub->addSubview(new ImageView(QRectF(48, 40, 20, 20), F::toggleButtonDefaultOnImage()));
    caption(sub, QRectF(16, 68, 120, 16), QStringLiteral("toggle off / on"));
    // One size serves both for drawing the plate image and for the view that shows it, so the
    // picture is not stretched.
    const QSizeF plate(28, 16);
    sub->addSubview(
        new ImageView(QRectF(QPointF(180, 42), plate),
                      F::createEnvelopeButtonImage(plate, F::knobTipColor(), F::knobBackgroundColor())));
    // Same generator and size with another pair of colours, to show the second look beside the
    // first.
    sub->addSubview(new ImageView(QRectF(QPointF(220, 42), plate),
                                  F::createEnvelopeButtonImage(plate, F::knobColor(), F::knobTipColor())));
    caption(sub, QRectF(180, 68, 160, 16), QStringLiteral("envelope plates"));

    // Complement shadow plates over stripes: rounded window and plain cut.
    page->addSubview(new Stripes(QRectF(530, 24, 470, 330)));
    // The two plates cover 530..760 and 770..1000 of the stripes, leaving a strip of 10 bare
    // between them for comparison. They must be added after the stripes to lie on top.
    auto* rounded = new ComplementShadowView(QRectF(530, 24, 230, 330));
    rounded->setShadowColor(QColor(0, 0, 0, 200));
    // The window is given in the plate's own coordinates. In 230 x 330 it leaves 20 at the left
    // and right and 40 at the top and bottom, and it starts at (550, 64) on the page.
    rounded->setContentFrame(QRectF(20, 40, 190, 250));
    rounded->setCornerRadius(12);
    page->addSubview(rounded);
    auto* plain = new ComplementShadowView(QRectF(770, 24, 230, 330));
    // An opaque style colour may hide the stripes where the half-clear black of the first plate
    // lets them through, so the two differ in colour as well as in corner radius.
    plain->setShadowColor(F::envelopeBackgroundColor());
    plain->setContentFrame(QRectF(20, 40, 190, 250));
    plain->setCornerRadius(0);
    page->addSubview(plain);
    caption(page, QRectF(540, 360, 460, 16), QStringLiteral("complement shadow: radius 12 / radius 0"));

    // The colour table as swatches.
    const std::pair<QColor, const char*> swatches[] = {
        {F::backgroundColor(), "background"},
        {F::transparentBackgroundColor(), "transparent bg"},
        {F::knobBackgroundColor(), "knob bg"},
        {F::knobTipColor(), "knob tip"},
        {F::knobColor(), "knob"},
        {F::envelopeBackgroundColor(), "envelope bg"},
        {F::titleLabelColor(), "title label"},
        {F::subgroupHeaderColor(), "subgroup header"},
        {F::subgroupBackgroundColor(), "subgroup bg"},
        {F::subgroupDisableBackgroundColor(), "subgroup disabled"},
        {F::toggleButtonBackgroundColor(), "toggle bg"},
        {F::toggleButtonHighlightedTextColor(), "toggle highlighted"},
        {F::toggleButtonTextColor(), "toggle text"},
    };
    // The 13 swatches advance by 76, so the last starts at 936 and ends at 1006 on a page 1024
    // wide. A fourteenth would start at 1012 and run off the page, so a longer table needs a
    // second row or smaller steps.
    double x = 24;
    for (const auto& [colour, name] : swatches) {
        auto* swatch = new View(QRectF(x, 400, 70, 40));
        swatch->setBackgroundColor(colour);
        // The thin border keeps a swatch visible when its colour matches the page, as the subgroup
        // background does.
        swatch->setBorderWidth(1);
        swatch->setBorderColor(QColor(255, 255, 255, 60));
        page->addSubview(swatch);
        caption(page, QRectF(x, 444, 74, 28), QString::fromLatin1(name));
        x += 76;
    }
}

} // namespace

ZEM_SHOT_SCREEN(QStringLiteral("controls/style-book"),
                QStringLiteral("the style book's colours, generators and plates"), QSize(1024, 768), build);

} // namespace zem::shot
