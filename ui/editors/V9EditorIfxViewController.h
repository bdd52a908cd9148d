// The insert-effect page (editor page 8): the insert effect unit of the current track
// (in program mode, of the program). The routing panel on top (fixed wiring for a
// single or double program, serial or parallel for a drum program, the track's outputs
// on its bus buttons), the editor of the selected effect below and two buttons that
// open the effect-type chooser. Dimmed and untouchable while the track is off. The
// track is always the current one at the moment of each call. Main thread.
#pragma once

#include "ui/browsers/V9FxBrowserViewControllerDelegate.h"
#include "ui/editors/FxEditorDelegate.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/V9EditorViewController.h"

namespace zem {
class FxEditor;
class FxRouter;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorIfxViewController : public V9EditorViewController,
                                  public FxRouterDelegate,
                                  public FxEditorDelegate,
                                  public V9FxBrowserViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = 8;
    static constexpr int kOutput1Id = 2; // track parameters shown on the bus buttons
    static constexpr int kOutput2Id = 3;

    explicit V9EditorIfxViewController(QObject* parent = nullptr);

    void updateUI() override;
    // Level, OSC balance, cutoff and resonance (ids 0, 18-20) leave the page as it is.
    void updateUITrackParameter(int track, int id) override;

    void fx1ButtonPushed();
    void fx2ButtonPushed();

    // FxRouterDelegate: writes the routing or output the code names, then refreshes.
    void fxParameterChanged(FxRouter* router, int code) override;
    // FxEditorDelegate: the selected effect of the current track.
    int getFxKnobValue(FxEditor* editor, int index) override;
    int getDryWetKnobValue(FxEditor* editor, int index) override;
    void setFxKnobValue(FxEditor* editor, int index, int value) override;
    void setDryWetKnobValue(FxEditor* editor, int index, int value) override;
    // V9FxBrowserViewControllerDelegate: the chosen type goes to the effect of popupFx.
    void fxChanged(V9FxBrowserViewController& browser) override;

    FxRouter* router = nullptr;
    FxEditor* editor = nullptr;
    Button* fx1Button = nullptr;
    Button* fx2Button = nullptr;
    Label* fx1Label = nullptr;
    Label* fx2Label = nullptr;

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void openChooser(int fx, Button* source);
    int routing(int id, int flag = 0) const;
    void setRouting(int id, int flag, int value);
    // The routing id of the DRY/WET knob in slot 3 or 7 of the selected effect.
    int dryWetId(int index) const;
};

} // namespace zem::ui
