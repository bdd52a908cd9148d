// controls/knobs: the default knob at 0, 64 and 127; the centred -64..63 knob at
// -64, 0 and 63; a generated knob; small knobs at 84 x 46 with three values.
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/V9UIFactory.h"

namespace zem::shot {
namespace {

using F = zem::V9UIFactory;

// Adds a grey label centred in its frame, so a frame with the knob's x and width puts the text
// right under the knob.
void caption(ui::View* parent, const QRectF& frame, const QString& text) {
    parent->addSubview(F::generateGrayFunctionLabelAt(frame, text, Qt::AlignHCenter));
}

// Makes a knob with the style book's colours set by hand. It is not added to any view yet: the
// caller sets range and value and must then add it to the page.
RotaryKnob* styledKnob(const QRectF& frame) {
    auto* knob = new RotaryKnob(frame);
    knob->setKnobBackgroundColor(F::knobBackgroundColor());
    knob->setKnobTipColor(F::knobTipColor());
    knob->setKnobColor(F::knobColor());
    knob->valueLabel()->setTextColor(F::knobColor());
    return knob;
}

void build(ShotContext& c) {
    ui::View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());

    page->addSubview(F::generateSubgroupTitleAt(QRectF(24, 20, 460, 20), QStringLiteral("Default knob")));
    const int defaults[] = {0, 64, 127};
    for (int i = 0; i < 3; ++i) {
        // Built directly and given no colours, unlike the knobs from styledKnob, so this row shows
        // the class's own look.
        auto* knob = new RotaryKnob(QRectF(24 + 150 * i, 56, 96, 96));
        knob->valueLabel();
        knob->setValue(defaults[i]);
        knob->updateText();
        page->addSubview(knob);
        caption(page, QRectF(24 + 150 * i, 156, 96, 16), QStringLiteral("value %1").arg(defaults[i]));
    }

    page->addSubview(
        F::generateSubgroupTitleAt(QRectF(530, 20, 460, 20), QStringLiteral("Centred hint -64..63")));
    const int centred[] = {-64, 0, 63};
    for (int i = 0; i < 3; ++i) {
        RotaryKnob* knob = styledKnob(QRectF(530 + 150 * i, 56, 96, 96));
        // The minimum moves to -64 before the value is set, so that -64 and 0 are read against the
        // signed range the title names.
        knob->setMinValue(-64);
        knob->setValue(centred[i]);
        knob->updateText();
        page->addSubview(knob);
        caption(page, QRectF(530 + 150 * i, 156, 96, 16), QStringLiteral("value %1").arg(centred[i]));
    }

    page->addSubview(F::generateSubgroupTitleAt(QRectF(24, 200, 460, 20), QStringLiteral("Generated knob")));
    // Nothing is set on this knob, so it shows what the generator itself hands out; the caption
    // states that value.
    RotaryKnob* generated = F::generateRotaryKnobAt(QRectF(24, 236, 96, 96));
    page->addSubview(generated);
    caption(page, QRectF(24, 336, 96, 16), QStringLiteral("first value 96"));
    RotaryKnob* formatted = F::generateRotaryKnobAt(QRectF(174, 236, 96, 96));
    // The resolution counts the values, not the highest one: 101 steps from 0 give 0..100.
    formatted->setKnobResolution(101);
    formatted->setFormatter(makeEffectFormatter(1));
    formatted->setValue(30);
    page->addSubview(formatted);
    // Wider than the knob to fit the text, yet still centred on it: 160 + 62 and 174 + 48 are both
    // 222.
    caption(page, QRectF(160, 336, 124, 16), QStringLiteral("dry/wet formatter"));

    page->addSubview(
        F::generateSubgroupTitleAt(QRectF(530, 200, 460, 20), QStringLiteral("Small knobs 84 x 46")));
    const int smalls[] = {0, 64, 127};
    for (int i = 0; i < 3; ++i) {
        auto* small = new SmallRotaryKnob(QRectF(530 + 150 * i, 246, 84, 46));
        // The small knob wraps an inner rotary knob, so value, text and label colour are set
        // through knob().
        small->knob()->setValue(smalls[i]);
        small->knob()->updateText();
        small->knob()->valueLabel()->setTextColor(F::knobColor());
        page->addSubview(small);
        caption(page, QRectF(530 + 150 * i, 300, 84, 16), QStringLiteral("value %1").arg(smalls[i]));
    }

    // Larger knobs on the lower half to show the arcs' shape.
    RotaryKnob* big = styledKnob(QRectF(24, 400, 300, 300));
    // The three large knobs share this hole radius, so only their value, minimum and hint make the
    // arcs differ.
    big->setHoleRadius(90);
    big->setValue(100);
    big->valueLabel()->setFont(F::functionLabelFont());
    page->addSubview(big);
    RotaryKnob* bigCentred = styledKnob(QRectF(360, 400, 300, 300));
    bigCentred->setHoleRadius(90);
    bigCentred->setMinValue(-64);
    // A negative value in a signed range, to show an arc that runs from the centre and not from
    // the start.
    bigCentred->setValue(-20);
    bigCentred->updateText();
    page->addSubview(bigCentred);
    RotaryKnob* bigAtHint = styledKnob(QRectF(696, 400, 300, 300));
    bigAtHint->setHoleRadius(90);
    // The hint and the value both lie on 127, the edge case where the two marks meet at the end of
    // the scale.
    bigAtHint->setHintValue(127);
    bigAtHint->setValue(127);
    page->addSubview(bigAtHint);
    // One caption spans all three knobs, from 24 to 996, the right edge of the last.
    caption(page, QRectF(24, 706, 972, 16),
            QStringLiteral("100 from the start; -20 from the centre; at a hint on the maximum"));
}

} // namespace

ZEM_SHOT_SCREEN(QStringLiteral("controls/knobs"),
                QStringLiteral("rotary knobs and small knobs in their states"), QSize(1024, 768), build);

} // namespace zem::shot
