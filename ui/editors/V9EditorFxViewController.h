// The base of the master- and insert-effect pages: one effect unit of two effects, its
// routing panel over the editor of the selected effect and, above them, two buttons
// that open the effect-type chooser for FX 1 and FX 2. It writes and shows what the
// two units have alike (the effects' switches, pans, types and dry/wet levels, the
// selection) through the page's accessors of its unit; the page adds its own routing
// (the router's mode, the buses and levels) and layout. Main thread.
#pragma once

#include "ui/browsers/V9FxBrowserViewControllerDelegate.h"
#include "ui/editors/FxEditorDelegate.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/V9EditorViewController.h"

#include <QString>

namespace zem {
class FxEditor;
class FxRouter;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorFxViewController : public V9EditorViewController,
                                 public FxRouterDelegate,
                                 public FxEditorDelegate,
                                 public V9FxBrowserViewControllerDelegate {
    Q_OBJECT
public:
    void fx1ButtonPushed();
    void fx2ButtonPushed();

    // FxRouterDelegate: writes the routing the code names, then refreshes.
    void fxParameterChanged(FxRouter* router, int code) override;
    // FxEditorDelegate: the DRY/WET knobs of the selected effect (the user value, before
    // a track's dry/wet balance offset).
    int getDryWetKnobValue(FxEditor* editor, int index) override;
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
    // masterUnit: the chooser lists the master effects. typeButtonLabel: the type
    // buttons' accessibility label, "%1" the type's name.
    V9EditorFxViewController(int page, bool masterUnit, QString typeButtonLabel, QObject* parent);

    // --- The page's unit ---
    virtual int readRouting(int id, int flag) const = 0;
    virtual void writeRouting(int id, int flag, int value) = 0;
    virtual int selectedFx() const = 0; // 0 or 1
    virtual void selectFx(int fx) = 0;
    // A router code the base does not write: the buses and levels.
    virtual void routerCodeChanged(FxRouter* router, int code) = 0;

    int routing(int id, int flag = 0) const { return readRouting(id, flag); }
    void setRouting(int id, int flag, int value); // nothing without a host
    // Adds the router and the editor (both this page's delegate), the type buttons and
    // their labels to the root, at the buttons' and labels' places of the full width.
    void buildEffectControls(const QRectF& routerFrame, const QRectF& editorFrame, double buttonFontSize);
    // Shows the selection, the effects' switches and pans (after the page's own router
    // state), lays the router out, then the selected effect in the editor and the types
    // on the buttons.
    void updateEffectControls();

private:
    void openChooser(int fx, Button* source);
    // The routing id of the DRY/WET knob in slot 3 or 7 of the selected effect.
    int dryWetId(int index) const;

    bool masterUnit;
    QString typeButtonLabel;
};

} // namespace zem::ui
