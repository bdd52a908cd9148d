// The master-effect page (editor page 2): the master effect unit of the current
// combination or multi. The routing panel on top, the editor of the selected effect
// below, two buttons that open the effect-type chooser for FX 1 and FX 2 and, in multi
// mode, a column of SEND 1 / SEND 2 knobs for the eight tracks. The page writes the
// engine and refreshes from its routing notifications. Main thread.
#pragma once

#include "ui/browsers/V9FxBrowserViewControllerDelegate.h"
#include "ui/editors/FxEditorDelegate.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/V9EditorViewController.h"

#include <vector>

namespace zem {
class FxEditor;
class FxRouter;
class SmallRotaryKnob;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorMfxViewController : public V9EditorViewController,
                                  public FxRouterDelegate,
                                  public FxEditorDelegate,
                                  public V9FxBrowserViewControllerDelegate {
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
    void fx1ButtonPushed();
    void fx2ButtonPushed();

    // FxRouterDelegate: writes the routing the code names, then refreshes.
    void fxParameterChanged(FxRouter* router, int code) override;
    // FxEditorDelegate: the selected effect's parameters and dry/wet values.
    int getFxKnobValue(FxEditor* editor, int index) override;
    int getDryWetKnobValue(FxEditor* editor, int index) override;
    void setFxKnobValue(FxEditor* editor, int index, int value) override;
    void setDryWetKnobValue(FxEditor* editor, int index, int value) override;
    // V9FxBrowserViewControllerDelegate: the chosen type goes to the effect of popupFx.
    void fxChanged(V9FxBrowserViewController& browser) override;

    View* sendBaseView = nullptr;
    FxRouter* router = nullptr;
    FxEditor* editor = nullptr;
    Button* fx1Button = nullptr;
    Button* fx2Button = nullptr;
    Label* fx1Label = nullptr;
    Label* fx2Label = nullptr;
    std::vector<SmallRotaryKnob*> send1Knobs; // index = track
    std::vector<SmallRotaryKnob*> send2Knobs;

protected:
    void viewDidLoad() override;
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
