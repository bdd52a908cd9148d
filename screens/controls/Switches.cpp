// controls/switches: toggle buttons 20 and 16 high off and on, captions with
// alignments 1 and 2, tiny switch and envelope buttons, polarity switches at +1, 0
// and -1, an envelope polarity switch, both waveform selector states and the twelve
// waveform pictures.
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/controls/FxWaveSelector.h"
#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

namespace zem::shot {
namespace {

using F = zem::V9UIFactory;

// Adds a grey label with the generator's default alignment; on this page it describes a row or
// names a picture.
void caption(ui::View* parent, const QRectF& frame, const QString& text) {
    parent->addSubview(F::generateGrayFunctionLabelAt(frame, text));
}

// Switches a button on and hands the same pointer back, so a generated button can be turned on
// inside the addSubview call.
ToggleButton* on(ToggleButton* button) {
    button->setIsOn(true);
    return button;
}

// Fills the page from fixed coordinates: buttons at the upper left, polarity switches and waveform
// selectors at the upper right, and the waveform pictures across the lower half. Off and on
// samples come from the same generator call and differ only by on().
void build(ShotContext& c) {
    ui::View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());

    page->addSubview(F::generateSubgroupTitleAt(QRectF(24, 20, 470, 20), QStringLiteral("Toggle buttons")));
    page->addSubview(F::generateToggleButtonAt(QRectF(24, 56, 20, 20), QString()));
    page->addSubview(on(F::generateToggleButtonAt(QRectF(56, 56, 20, 20), QString())));
    // The smaller pair starts 2 lower than the 20 high pair, so both share the centre line at 66.
    page->addSubview(F::generateToggleButtonAt(QRectF(100, 58, 16, 16), QString()));
    page->addSubview(on(F::generateToggleButtonAt(QRectF(128, 58, 16, 16), QString())));
    caption(page, QRectF(160, 58, 300, 16), QStringLiteral("20 and 16 high, off and on"));

    page->addSubview(F::generateToggleButtonAt(QRectF(24, 92, 60, 20), QStringLiteral("LOOP")));
    page->addSubview(on(F::generateToggleButtonAt(QRectF(92, 92, 60, 20), QStringLiteral("LOOP"))));
    caption(page, QRectF(160, 94, 300, 16), QStringLiteral("alignment 1, off and on"));
    // The final 2 picks the caption alignment; the LOOP buttons above leave it out and get the
    // default, which their caption calls alignment 1.
    page->addSubview(F::generateToggleButtonAt(QRectF(24, 124, 120, 16), QStringLiteral("Key Sync"), 2));
    page->addSubview(on(F::generateToggleButtonAt(QRectF(24, 148, 120, 16), QStringLiteral("Key Sync"), 2)));
    caption(page, QRectF(160, 136, 300, 16), QStringLiteral("alignment 2, off and on"));

    page->addSubview(F::generateTinySwitchButtonAt(QRectF(24, 184, 44, 16), QStringLiteral("SYNC")));
    page->addSubview(on(F::generateTinySwitchButtonAt(QRectF(76, 184, 44, 16), QStringLiteral("SYNC"))));
    // Shown in one state only, unlike its neighbours, which come as an off and on pair.
    page->addSubview(F::generateTinyEnvelopeSelectButtonAt(QRectF(128, 184, 44, 16), QStringLiteral("ENV")));
    caption(page, QRectF(190, 184, 300, 16), QStringLiteral("tiny switch off / on, envelope select"));
    page->addSubview(F::generateTinyEnvelopeButtonAt(QRectF(24, 212, 44, 16), QStringLiteral("PITCH")));
    page->addSubview(on(F::generateTinyEnvelopeButtonAt(QRectF(76, 212, 44, 16), QStringLiteral("PITCH"))));
    caption(page, QRectF(190, 212, 300, 16), QStringLiteral("tiny envelope button off / on"));

    page->addSubview(F::generateSubgroupTitleAt(QRectF(530, 20, 470, 20), QStringLiteral("Polarity")));
    // The order from left to right must match the caption below the switches.
    const int polarities[] = {1, 0, -1};
    for (int i = 0; i < 3; ++i) {
        auto* sw = new PolaritySwitch(QRectF(546 + 40 * i, 56, 22, 62));
        sw->setPolarity(polarities[i]);
        page->addSubview(sw);
    }
    caption(page, QRectF(540, 124, 120, 16), QStringLiteral("+1, 0, -1"));
    page->addSubview(F::generateADSRLabelAt(QRectF(700, 40, 85, 12)));
    // The switch reports the size it needs, so only its position is chosen here. It shares the
    // left edge at 700 with the ADSR label 16 above it, which puts the letters over the switches.
    auto* adsr = new ADSRPolaritySwitch(QRectF(QPointF(700, 56), ADSRPolaritySwitch::desiredSize()));
    // The four parts get mixed values, so that +1, 0 and -1 all appear in one control.
    adsr->attacksw()->setPolarity(1);
    adsr->decaysw()->setPolarity(-1);
    adsr->sustainsw()->setPolarity(0);
    adsr->releasesw()->setPolarity(1);
    page->addSubview(adsr);
    caption(page, QRectF(800, 80, 200, 16), QStringLiteral("envelope polarity"));

    page->addSubview(
        F::generateSubgroupTitleAt(QRectF(530, 160, 470, 20), QStringLiteral("Waveform selector")));
    // Left as constructed to show the first state; only the second selector is changed, by turning
    // sine off.
    auto* sine = new FxWaveSelector(QRectF(540, 190, 96, 70));
    page->addSubview(sine);
    auto* triangle = new FxWaveSelector(QRectF(680, 190, 96, 70));
    triangle->setIsSine(false);
    page->addSubview(triangle);
    caption(page, QRectF(800, 216, 200, 16), QStringLiteral("sine / triangle"));

    page->addSubview(
        F::generateSubgroupTitleAt(QRectF(24, 290, 976, 20), QStringLiteral("Waveform pictures")));
    // These words become part of the image names, so they must match the picture names exactly,
    // capitals included.
    const char* waves[] = {"Sine", "Triangle", "Square", "SawUp", "SawDown", "SH"};
    for (int i = 0; i < 6; ++i) {
        const double x = 24 + 160 * i;
        for (int k = 0; k < 2; ++k) {
            // Builds the name from the waveform and the state: i = 3 and k = 1 give
            // Waveform_SawUp_Off, in the second row at x = 504.
            const QString name =
                QStringLiteral("Waveform_%1_%2")
                    .arg(QLatin1String(waves[i]), k == 0 ? QStringLiteral("On") : QStringLiteral("Off"));
            page->addSubview(new ui::ImageView(QRectF(x, 326 + 60 * k, 40, 22), ui::Image::named(name)));
            // The same picture again at 32 x 18, placed 2 lower so that both sizes are centred on
            // one line: 326 + 11 and 328 + 9 are both 337.
            page->addSubview(new ui::ImageView(QRectF(x + 56, 328 + 60 * k, 32, 18), ui::Image::named(name)));
            caption(page, QRectF(x, 352 + 60 * k, 150, 14), name);
        }
    }
    // Large for the shape.
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("Waveform_%1_On").arg(QLatin1String(waves[i]));
        // 120 x 66 is exactly three times 40 x 22, so the proportions stay the same as in the rows
        // above. Only the On pictures are repeated, in the same columns.
        page->addSubview(new ui::ImageView(QRectF(24 + 160 * i, 470, 120, 66), ui::Image::named(name)));
    }
}

} // namespace

ZEM_SHOT_SCREEN(QStringLiteral("controls/switches"),
                QStringLiteral("toggle buttons, polarity switches, the waveform selector and pictures"),
                QSize(1024, 768), build);

} // namespace zem::shot
