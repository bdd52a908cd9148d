// The control page (editor page 7): how the current track's program answers the
// performance controllers. Fourteen knobs, each bound to program parameter 47-60 of the
// current track, in an after-touch section and a controller section; the page dims
// itself and takes no touches while the current track is off. Main thread.
#pragma once

#include "ui/editors/V9EditorViewController.h"

#include <array>

namespace zem {
class RotaryKnob;
class TransparentView;
} // namespace zem

namespace zem::ui {

class V9EditorControlViewController : public V9EditorViewController {
    Q_OBJECT
public:
    static constexpr int kPage = 7;
    static constexpr int kFirstId = 47;
    static constexpr int kKnobCount = 14;

    explicit V9EditorControlViewController(QObject* parent = nullptr);

    int getCurrentTrack() const { return currentTrack(); }
    bool isEnabled() const;
    int getProgramValueParameter(int id) const;
    void updateUI() override;

    TransparentView* mainView = nullptr;
    TransparentView* afterTouchSectionView = nullptr;
    TransparentView* controllerSectionView = nullptr;
    View* afView = nullptr;
    View* pitchView = nullptr;
    View* cc1View = nullptr;
    View* cc2View = nullptr;
    View* cc92View = nullptr;
    // pitchKnob, pitchMgKnob, vdfCutoffKnob, vdfMgKnob, vdaAmpKnob, vdaMgKnob, pitchbendKnob,
    // sweepKnob, pitchMgIntKnob, pitchMgFreqKnob, vdfMgIntKnob, vdfMgFreqKnob, vdaMgIntKnob,
    // vdaMgFreqKnob: ids 47-60 in order.
    std::array<RotaryKnob*, kKnobCount> knobs{};
    RotaryKnob* knob(int id) const { return knobs[static_cast<size_t>(id - kFirstId)]; }

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;
};

} // namespace zem::ui
