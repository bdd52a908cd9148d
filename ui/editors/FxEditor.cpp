/*
 * Builds its child views once and afterwards only refills them. On a refresh, the table row for
 * the type and slot decides whether that place shows a knob, a waveform selector or neither, and
 * supplies its texts, range and parameter. Edits travel the other way: the sender's tag gives the
 * slot, the slot selects the row, and the row's parameter index goes with the new value to the
 * delegate. The label, knob and selector lists are indexed by slot, so they have to be filled in
 * slot order before the first refresh.
 */
#include "ui/editors/FxEditor.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/controls/FxWaveSelector.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxEditorDelegate.h"
#include "ui/editors/FxPathBackView.h"
#include "ui/editors/FxTables.h"

#include <QFont>
#include <cmath>

namespace zem {
namespace {

using F = V9UIFactory;

constexpr int kDryWetSlot = 7;
constexpr int kComboDryWetSlot = 3; // the second DRY/WET knob of types 26-33
constexpr int kDryWetResolution = 101;

// Top left corner of a slot's knob inside controlView, four slots to a row. Slot 5 is column 1 of
// row 1, so it lands at (288 + 112, 46 + 106) = (400, 152).
QPointF knobOrigin(int slot) {
    return QPointF(288 + 112 * (slot % 4), 46 + 106 * (slot / 4));
}

bool isDelayCombination(int type) {
    return type >= 26 && type <= 33;
}

} // namespace

// The formatters have to exist before setupOutlets(), because its closing updateUI() already
// indexes them by format number.
FxEditor::FxEditor(const QRectF& frame) : ui::Control(frame) {
    formatters.reserve(kEffectFormatCount);
    for (int format = 0; format < kEffectFormatCount; ++format)
        formatters.push_back(makeEffectFormatter(format));
    setupOutlets();
}

bool FxEditor::typeInRange(int type) {
    return type >= 0 && type < kFxTypeCount;
}

void FxEditor::setupOutlets() {
    setBackgroundColor(F::subgroupBackgroundColor());

    blur = new ui::BlurView(blurEffectViewFrame());
    addSubview(blur);
    pathView = new FxPathBackView(leftViewFrame());
    pathView->setBackgroundColor(Qt::transparent);
    addSubview(pathView);
    controlView = new ui::View(rightViewFrame());
    addSubview(controlView);
    // Added after the path and the controls so that it lies above both and can cover them.
    blank = new ui::View(blankViewFrame());
    blank->setBackgroundColor(F::subgroupBackgroundColor());
    addSubview(blank);

    ui::Label* noEffect =
        F::generateFunctionLabelAt(blank->bounds(), QStringLiteral("NO EFFECT"), Qt::AlignCenter);
    // layoutSubviews() resizes only the cover itself; the mask lets the text follow it and stay
    // centred.
    noEffect->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    blank->addSubview(noEffect);

    QFont futura = F::functionLabelFont();
    for (int slot = 0; slot < kFxSlotCount; ++slot) {
        auto* label = new ui::Label(QRectF());
        label->setFont(futura);
        label->setTextAlignment(Qt::AlignCenter);
        label->setTextColor(Qt::black);
        label->setIsAccessibilityElement(false);
        pathView->addSubview(label);
        pathLabels.push_back(label);
    }

    // Each slot gets both a knob and a selector around the same centre, (x + 32, y + 32).
    // updateUI() then shows at most one of them, so a change of type never creates or deletes
    // views.
    for (int slot = 0; slot < kFxSlotCount; ++slot) {
        const QPointF o = knobOrigin(slot);
        const double x = o.x(), y = o.y();
        ui::Label* caption =
            F::generateFunctionLabelAt(QRectF(x - 18, y - 20, 100, 12), QString(), Qt::AlignCenter);
        caption->setIsAccessibilityElement(true);
        controlView->addSubview(caption);
        captionLabels.push_back(caption);

        ui::Label* unit = F::generateFunctionLabelAt(QRectF(x, y + 48, 64, 12), QString(), Qt::AlignCenter);
        unit->setFont(futura);
        controlView->addSubview(unit);
        unitLabels.push_back(unit);

        RotaryKnob* knob = F::generateRotaryKnobAt(QRectF(x, y, 64, 64));
        // The tag is the only link from a control back to its slot; both change handlers read it.
        knob->setTag(slot);
        knob->addTarget(this, ui::ValueChanged, [this](ui::Control* sender, ui::ControlEvent) {
            knobValueChanged(static_cast<RotaryKnob*>(sender));
        });
        controlView->addSubview(knob);
        knobViews.push_back(knob);

        auto* wave = new FxWaveSelector(QRectF(x - 16, y - 8, 96, 80));
        wave->setTag(slot);
        wave->addTarget(this, ui::ValueChanged, [this](ui::Control* sender, ui::ControlEvent) {
            waveValueChanged(static_cast<FxWaveSelector*>(sender));
        });
        controlView->addSubview(wave);
        waveViews.push_back(wave);
    }

    // Centred at x = 376, midway between the knobs of slots 0 (288 to 352) and 1 (400 to 464), and
    // level with their captions at y = 26.
    delayCaption = F::generateFunctionLabelAt(QRectF(301, 26, 150, 12),
                                              QStringLiteral("L   -  DELAY TIME  -   R"), Qt::AlignCenter);
    controlView->addSubview(delayCaption);

    updateUI();
}

void FxEditor::setIsOn(bool isOn) {
    on = isOn;
    updatePath();
}

void FxEditor::setFxType(int fxType) {
    type = fxType;
    updateUI();
}

int FxEditor::fxKnobValue(int index) {
    return delegateObject ? delegateObject->getFxKnobValue(this, index) : 0;
}

// Turns the slot's knob into a dry/wet knob whatever its table row asked for. The 101 steps stand
// for the values 0 to 100, and the text is refreshed last because it depends on both the formatter
// and the value.
void FxEditor::showDryWetKnob(int slot) {
    captionLabels[slot]->setText(QStringLiteral("DRY/WET"));
    RotaryKnob* knob = knobViews[slot];
    knob->setKnobResolution(kDryWetResolution);
    knob->setFormatter(formatters[kEffectFormatDryWet]);
    knob->setValue(delegateObject ? delegateObject->getDryWetKnobValue(this, slot) : 0);
    knob->updateText();
    knob->setHidden(false);
    waveViews[slot]->setHidden(true);
}

// Refills each slot from its table row. The kind is tested before the used flag, so a selector row
// is shown without regard to that flag.
void FxEditor::updateUI() {
    if (!typeInRange(type)) return;
    updatePath();
    for (int slot = 0; slot < kFxSlotCount; ++slot) {
        RotaryKnob* knob = knobViews[slot];
        FxWaveSelector* wave = waveViews[slot];
        if (slot == kDryWetSlot) {
            unitLabels[slot]->setText(QString());
            showDryWetKnob(slot);
        } else {
            const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
            captionLabels[slot]->setText(QString::fromUtf8(row.caption));
            unitLabels[slot]->setText(QString::fromUtf8(row.unit));
            if (row.kind != kFxKnobRotary) {
                knob->setHidden(true);
                wave->setHidden(false);
                // Value 0 means sine and any other value the second waveform; waveValueChanged()
                // writes the same coding back as 0 or 1.
                wave->setIsSine(fxKnobValue(row.parameterIndex) == 0);
            } else if (!row.used) {
                // An unused slot only hides its knob: its range would be empty.
                knob->setHidden(true);
                wave->setHidden(true);
            } else {
                knob->setHidden(false);
                knob->setMinValue(row.minimum);
                knob->setKnobResolution(row.steps);
                knob->setFormatter(formatters[row.formatIndex]);
                knob->setValue(fxKnobValue(row.parameterIndex));
                knob->updateText();
                wave->setHidden(true);
            }
            // Has to come after the row was applied, since it replaces the caption and shows the
            // knob even if the row hid it. The unit text from the row stays.
            if (slot == kComboDryWetSlot && isDelayCombination(type)) showDryWetKnob(slot);
        }
        // Read back from the label rather than the row, so that a caption replaced by DRY/WET is
        // also the one announced.
        captionLabels[slot]->setAccessibilityLabel(captionLabels[slot]->text());
    }
    blank->setHidden(type != 0);
    delayCaption->setHidden(!(type == 10 || type == 11));
}

// Also called directly by setIsOn(), hence its own range check. A label is highlighted when the
// effect is on or when its row is marked lit, so lit rows keep the highlight with the effect off.
void FxEditor::updatePath() {
    if (!typeInRange(type)) return;
    for (int slot = 0; slot < kFxSlotCount; ++slot) {
        const EffectPathLabel& row = FxPathLabels(type, slot);
        ui::Label* label = pathLabels[slot];
        if (!row.shown) {
            label->setHidden(true);
            continue;
        }
        label->setHidden(false);
        label->setFrame(QRectF(row.frame.x, row.frame.y, row.frame.width, row.frame.height));
        label->setText(QString::fromUtf8(row.text));
        label->setBackgroundColor(on || row.lit ? FxPathBackView::litColor() : F::subgroupHeaderColor());
    }
    // The two setters only note a change; the final updateUI() asks for one repaint covering both.
    pathView->setFxType(type);
    pathView->setModLineColor(on ? FxPathBackView::litColor() : F::subgroupHeaderColor());
    pathView->updateUI();
}

// The offset is zero at a width of 732 and grows by a quarter of any extra width: 1024 gives 256 -
// 183 = 73. The frame keeps the full width, so it reaches past the right edge by that offset.
QRectF FxEditor::leftViewFrame() const {
    const QRectF b = bounds();
    const float x = std::trunc(float(b.width()) * 0.25f - 183.0f);
    return QRectF(x, b.y() + 4, b.width(), b.height());
}

// Like the left frame but moving three times as fast: zero at 732, and 768 - 549 = 219 at 1024.
// The gap between path and controls therefore widens with the panel.
QRectF FxEditor::rightViewFrame() const {
    const QRectF b = bounds();
    const float x = std::trunc(float(b.width()) * 0.75f - 549.0f);
    return QRectF(x, b.y(), b.width(), b.height());
}

QRectF FxEditor::blankViewFrame() const {
    return bounds().adjusted(8, 8, -8, -8);
}

QRectF FxEditor::blurEffectViewFrame() const {
    return bounds();
}

void FxEditor::layoutSubviews() {
    blur->setFrame(blurEffectViewFrame());
    blank->setFrame(blankViewFrame());
    pathView->setFrame(leftViewFrame());
    controlView->setFrame(rightViewFrame());
}

// Sends a knob's value to the delegate. Slot 7 is handled before the table is consulted because it
// is a dry/wet knob for every type.
void FxEditor::knobValueChanged(RotaryKnob* sender) {
    // A type outside the tables has no rows to read: the editor keeps what it showed.
    if (!typeInRange(type) || !delegateObject) return;
    const int slot = sender->tag();
    if (slot < 0 || slot >= kFxSlotCount) return;
    if (slot == kDryWetSlot) {
        delegateObject->setDryWetKnobValue(this, slot, sender->value());
        return;
    }
    const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
    // In slot 3, parameter index 0 marks the dry/wet knob. updateUI() decides by type instead, so
    // the slot 3 rows must keep the two tests in agreement.
    if (slot == kComboDryWetSlot && row.parameterIndex == 0)
        delegateObject->setDryWetKnobValue(this, slot, sender->value());
    else
        delegateObject->setFxKnobValue(this, row.parameterIndex, sender->value());
}

void FxEditor::waveValueChanged(FxWaveSelector* sender) {
    if (!typeInRange(type) || !delegateObject) return;
    const int slot = sender->tag();
    if (slot < 0 || slot >= kFxSlotCount) return;
    const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
    delegateObject->setFxKnobValue(this, row.parameterIndex, sender->isSine() ? 0 : 1);
}

} // namespace zem
