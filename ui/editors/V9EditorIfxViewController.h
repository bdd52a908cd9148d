// The insert-effect page (editor page 8): the insert effect unit of the current track
// (in program mode, of the program). The routing panel on top (fixed wiring for a
// single or double program, serial or parallel for a drum program, the track's outputs
// on its bus buttons), the editor of the selected effect below and two buttons that
// open the effect-type chooser. Dimmed and untouchable while the track is off. The
// track is always the current one at the moment of each call. Main thread.
#pragma once

#include "ui/editors/V9EditorFxViewController.h"

namespace zem::ui {

class V9EditorIfxViewController : public V9EditorFxViewController {
    Q_OBJECT
public:
    static constexpr int kPage = 8;
    static constexpr int kOutput1Id = 2; // track parameters shown on the bus buttons
    static constexpr int kOutput2Id = 3;

    explicit V9EditorIfxViewController(QObject* parent = nullptr);

    void updateUI() override;
    // Level, OSC balance, cutoff and resonance (ids 0, 18-20) leave the page as it is.
    void updateUITrackParameter(int track, int id) override;

    // FxEditorDelegate: the selected effect of the current track.
    int getFxKnobValue(FxEditor* editor, int index) override;
    void setFxKnobValue(FxEditor* editor, int index, int value) override;

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

    int readRouting(int id, int flag) const override;
    void writeRouting(int id, int flag, int value) override;
    int selectedFx() const override;
    void selectFx(int fx) override;
    // The bus buttons write the track's outputs.
    void routerCodeChanged(FxRouter* router, int code) override;
};

} // namespace zem::ui
