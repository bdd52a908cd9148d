// The panel that edits one effect of a master- or insert-effect unit: the signal
// path with its labels on the left, up to eight controls laid out from the effect
// knob table on the right (knobs or waveform selectors with captions, units and
// formatted values; slot 7, and slot 3 of the delay combinations, are DRY/WET
// knobs), a "NO EFFECT" cover for type 0 and a dark backdrop. It knows nothing of
// the engine: values come from and go to its delegate, which it does not own.
// Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <vector>

namespace zem {

namespace ui {
class BlurView;
class Label;
} // namespace ui

class FxEditorDelegate;
class FxPathBackView;
class FxWaveSelector;
class KnobValueFormatter;
class RotaryKnob;

class FxEditor : public ui::Control {
    Q_OBJECT
public:
    explicit FxEditor(const QRectF& frame = QRectF());

    bool isOn() const { return on; }
    // Stores and refreshes the path's highlight.
    void setIsOn(bool isOn);
    int fxType() const { return type; }
    // Stores any value and refreshes; a type outside 0-34 leaves everything shown.
    void setFxType(int fxType);
    FxEditorDelegate* delegate() const { return delegateObject; }
    void setDelegate(FxEditorDelegate* delegate) { delegateObject = delegate; }

    FxPathBackView* leftView() const { return pathView; }
    ui::View* rightView() const { return controlView; }
    ui::View* blankView() const { return blank; }
    ui::BlurView* blurEffectView() const { return blur; }
    ui::Label* delayTimeCaption() const { return delayCaption; }
    const std::vector<ui::Label*>& paths() const { return pathLabels; }
    // By effect format number 0-8; index 0 is null (the plain number).
    const std::vector<std::shared_ptr<KnobValueFormatter>>& formats() const { return formatters; }
    const std::vector<ui::Label*>& caps() const { return captionLabels; }
    const std::vector<ui::Label*>& units() const { return unitLabels; }
    const std::vector<RotaryKnob*>& knobs() const { return knobViews; }
    const std::vector<FxWaveSelector*>& waves() const { return waveViews; }

    // Captions, units, knobs, selectors, the cover and the path.
    void updateUI();
    // The path labels and the path drawing.
    void updatePath();
    void layoutSubviews() override;

    void knobValueChanged(RotaryKnob* sender);
    void waveValueChanged(FxWaveSelector* sender);

    QRectF leftViewFrame() const;
    QRectF rightViewFrame() const;
    QRectF blankViewFrame() const;
    QRectF blurEffectViewFrame() const;

private:
    void setupOutlets();
    void showDryWetKnob(int slot);
    int fxKnobValue(int index);
    static bool typeInRange(int type);

    bool on = false;
    int type = 0;
    FxEditorDelegate* delegateObject = nullptr;
    FxPathBackView* pathView = nullptr;
    ui::View* controlView = nullptr;
    ui::View* blank = nullptr;
    ui::BlurView* blur = nullptr;
    ui::Label* delayCaption = nullptr;
    std::vector<ui::Label*> pathLabels;
    std::vector<std::shared_ptr<KnobValueFormatter>> formatters;
    std::vector<ui::Label*> captionLabels;
    std::vector<ui::Label*> unitLabels;
    std::vector<RotaryKnob*> knobViews;
    std::vector<FxWaveSelector*> waveViews;
};

} // namespace zem
