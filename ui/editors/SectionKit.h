// The building blocks the synthesis pages (oscillator, VDF, VDA, easy) share: a
// clipped section, its subgroup frames, centred captions, knobs and toggles bound to
// the page's handlers by tag, the four envelope point buttons and the ADSR polarity
// block with its captions. Everything is new and added to the given parent. Main thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>

namespace zem {
class ADSRPolaritySwitch;
class KnobValueFormatter;
class PolaritySwitch;
class RotaryKnob;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class Label;
class View;
class V9EditorViewController;

struct SectionKit {
    // Clear, clipping, corner radius 6.
    static TransparentView* addSection(View* parent, const QRectF& frame);
    static View* addSubgroupFrame(View* section, const QRectF& frame);
    // A function label, centred.
    static Label* addCaption(View* parent, const QRectF& frame, const QString& text);
    static Label* addGrayCaption(View* parent, const QRectF& frame, const QString& text);
    // A 64 x 64 knob tagged `id` that calls the page's knobValueChanged (altKnobValueChanged
    // when `switchForm`) on each value change.
    static RotaryKnob* addKnob(V9EditorViewController* page, View* parent, const QPointF& at, int id,
                               int minValue, int resolution,
                               std::shared_ptr<KnobValueFormatter> formatter = nullptr,
                               bool switchForm = false);
    // "ATTACK", "DECAY", "SUSTAIN", "RELEASE" (or the given captions) at x 92, 158,
    // 224, 290 (+ dx), 64 x 18, tags 0-3.
    static std::array<ToggleButton*, 4> addEgPointButtons(View* parent, double dx, double y,
                                                          const std::array<QString, 4>& captions);
    // "TIME", "POLARITY" and the ADSR label over a polarity row at `at`; the four
    // switches tagged firstId .. firstId + 3 (attack, decay, sustain, release).
    static ADSRPolaritySwitch* addPolarityBlock(View* parent, const QPointF& at, int firstId);
    // The four segment switches of a row, attack first.
    static std::array<PolaritySwitch*, 4> switchesOf(ADSRPolaritySwitch* row);
};

} // namespace zem::ui
