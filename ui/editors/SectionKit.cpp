/*
 * Builds the shared controls of the editor pages: each builder creates its views, places and
 * configures them, adds them to the given parent and returns pointers the page can keep for later
 * updates. Nothing is stored here, so the calls do not depend on one another. Tags carry the
 * identity of a control. A knob is also wired to the page here, while the envelope buttons and
 * polarity switches come back with tags alone and no target attached by this code.
 */
#include "ui/editors/SectionKit.h"

#include "platform/ui/Label.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/V9EditorViewController.h"

namespace zem::ui {

TransparentView* SectionKit::addSection(View* parent, const QRectF& frame) {
    auto* section = new TransparentView(frame);
    section->setBackgroundColor(Qt::transparent);
    section->setClipsToBounds(true);
    section->setCornerRadius(6);
    parent->addSubview(section);
    return section;
}

View* SectionKit::addSubgroupFrame(View* section, const QRectF& frame) {
    View* v = V9UIFactory::generateSubgroupFrameAt(frame);
    section->addSubview(v);
    return v;
}

Label* SectionKit::addCaption(View* parent, const QRectF& frame, const QString& text) {
    Label* label = V9UIFactory::generateFunctionLabelAt(frame, text, Qt::AlignHCenter);
    parent->addSubview(label);
    return label;
}

Label* SectionKit::addGrayCaption(View* parent, const QRectF& frame, const QString& text) {
    Label* label = V9UIFactory::generateGrayFunctionLabelAt(frame, text);
    parent->addSubview(label);
    return label;
}

RotaryKnob* SectionKit::addKnob(V9EditorViewController* page, View* parent, const QPointF& at, int id,
                                int minValue, int resolution, std::shared_ptr<KnobValueFormatter> formatter,
                                bool switchForm) {
    RotaryKnob* k = V9UIFactory::generateRotaryKnobAt(QRectF(at, QSizeF(64, 64)));
    k->setMinValue(minValue);
    k->setKnobResolution(resolution);
    // A null formatter, the default, leaves the knob with whatever the factory gave it.
    if (formatter) k->setFormatter(std::move(formatter));
    k->setTag(id);
    // The handler captures page as a raw pointer, so the page must stay alive as long as the knob
    // can send events. The choice of handler is fixed when the knob is built.
    k->addTarget(page, ValueChanged, [page, switchForm](Control* sender, ControlEvent) {
        if (switchForm)
            page->altKnobValueChanged(sender);
        else
            page->knobValueChanged(sender);
    });
    parent->addSubview(k);
    return k;
}

std::array<ToggleButton*, 4> SectionKit::addEgPointButtons(View* parent, double dx, double y,
                                                           const std::array<QString, 4>& captions) {
    std::array<ToggleButton*, 4> buttons{};
    for (int i = 0; i < 4; ++i) {
        // The step of 66 is the width of 64 plus a gap of 2: with dx 0, button 3 starts at 92 +
        // 198 = 290.
        ToggleButton* b = V9UIFactory::generateTinyEnvelopeSelectButtonAt(QRectF(dx + 92 + 66 * i, y, 64, 18),
                                                                          captions[size_t(i)]);
        b->setTag(i);
        parent->addSubview(b);
        buttons[size_t(i)] = b;
    }
    return buttons;
}

ADSRPolaritySwitch* SectionKit::addPolarityBlock(View* parent, const QPointF& at, int firstId) {
    const double x = at.x(), y = at.y();
    // Three rows of 12 are stacked upwards from the switches. With y at 100 they start at 64, 76
    // and 88, so the block needs 36 points of room above `at`.
    addCaption(parent, QRectF(x, y - 36, 85, 12), QStringLiteral("TIME"));
    addCaption(parent, QRectF(x, y - 24, 85, 12), QStringLiteral("POLARITY"));
    parent->addSubview(V9UIFactory::generateADSRLabelAt(QRectF(x, y - 12, 85, 12)));
    auto* row = new ADSRPolaritySwitch(QRectF(at, ADSRPolaritySwitch::desiredSize()));
    const auto switches = switchesOf(row);
    for (int i = 0; i < 4; ++i) switches[size_t(i)]->setTag(firstId + i);
    parent->addSubview(row);
    return row;
}

// addPolarityBlock numbers its tags by this order, so reordering the list would move ids to other
// switches.
std::array<PolaritySwitch*, 4> SectionKit::switchesOf(ADSRPolaritySwitch* row) {
    return {row->attackSwitch(), row->decaySwitch(), row->sustainSwitch(), row->releaseSwitch()};
}

} // namespace zem::ui
