// The master-effect page (editor page 2): the master effect unit of the current
// combination or multi. The routing panel on top, the editor of the selected effect
// below, two buttons that open the effect-type chooser for FX 1 and FX 2 and, in multi
// mode, a column of SEND 1 / SEND 2 knobs for the eight tracks. The page writes the
// engine and refreshes from its routing notifications. Main thread.
#pragma once

#include "ui/editors/V9EditorFxViewController.h"

#include <vector>

namespace zem {
class SmallRotaryKnob;
} // namespace zem

namespace zem::ui {

class V9EditorMfxViewController : public V9EditorFxViewController {
    Q_OBJECT
public:
    static constexpr int kPage = 2;
    static constexpr int kSend1Id = 26; // track parameters, kept in multi mode only
    static constexpr int kSend2Id = 27;

    explicit V9EditorMfxViewController(QObject* parent = nullptr);

    void updateUI() override;
    // A send of any track shows on its knob; other track parameters change nothing here.
    void updateUITrackParameter(int track, int id) override;

    // Actions.
    void send1KnobValueChanged(Control* sender);
    void send2KnobValueChanged(Control* sender);

    // FxEditorDelegate: the selected effect's parameters.
    int getFxKnobValue(FxEditor* editor, int index) override;
    void setFxKnobValue(FxEditor* editor, int index, int value) override;

    View* sendBaseView = nullptr;
    std::vector<SmallRotaryKnob*> send1Knobs; // index = track
    std::vector<SmallRotaryKnob*> send2Knobs;

protected:
    void viewDidLoad() override;
    void setupOutlets() override;
    std::vector<Observer> observers() override;

    int readRouting(int id, int flag) const override;
    void writeRouting(int id, int flag, int value) override;
    int selectedFx() const override;
    void selectFx(int fx) override;
    // The buses and the levels.
    void routerCodeChanged(FxRouter* router, int code) override;
};

} // namespace zem::ui
