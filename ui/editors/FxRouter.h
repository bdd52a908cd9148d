// The effect routing panel at the top of the master-effect and insert-effect pages:
// how the two effects of an effect unit are wired in one of seven modes (serial or
// parallel, each effect on or off, which one the editor below shows, the output pans
// and, by mode, the output levels and buses). It holds display state only: each
// user change sets the property and is reported to the delegate as a router code;
// the page writes the engine and sets the properties back. setMode lays the panel
// out at once; the other setters only store and the owner calls updateUI after
// them. Laid out for a panel 246 points high. Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <QColor>

namespace zem {

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class FxRouterBg;
class FxRouterDelegate;
class SmallRotaryKnob;
class ToggleButton;

class FxRouter : public ui::Control {
    Q_OBJECT
public:
    explicit FxRouter(const QRectF& frame = QRectF());

    // --- Display state ---
    int mode() const { return routerMode; }
    // Mode 0-6 (FxRouterMode): stores and lays out at once, sending nothing; any other
    // value is ignored.
    void setMode(int mode);
    bool isFx1On() const { return fx1On; }
    void setIsFx1On(bool on) { fx1On = on; }
    bool isFx2On() const { return fx2On; }
    void setIsFx2On(bool on) { fx2On = on; }
    bool isFx1Selected() const { return fx1Selected; }
    void setIsFx1Selected(bool selected) { fx1Selected = selected; }
    bool isFx2Selected() const { return fx2Selected; }
    void setIsFx2Selected(bool selected) { fx2Selected = selected; }
    bool isPan1On() const { return pan1On; }
    void setIsPan1On(bool on) { pan1On = on; }
    bool isPan2On() const { return pan2On; }
    void setIsPan2On(bool on) { pan2On = on; }
    // Stored for the page; nothing shows it.
    bool isMasterOn() const { return masterOn; }
    void setIsMasterOn(bool on) { masterOn = on; }
    // The output captions: "MASTER" when set, else "MIXER".
    bool isMasterOut() const { return masterOut; }
    void setIsMasterOut(bool out) { masterOut = out; }
    // Output buses: 1 "Main", 2 "Sub", anything else "----".
    int bus1() const { return busValue1; }
    void setBus1(int bus) { busValue1 = bus; }
    int bus2() const { return busValue2; }
    void setBus2(int bus) { busValue2 = bus; }
    // 1-101, 51 the centre.
    int pan1() const { return panValue1; }
    void setPan1(int pan) { panValue1 = pan; }
    int pan2() const { return panValue2; }
    void setPan2(int pan) { panValue2 = pan; }
    // 0-99.
    int level1() const { return levelValue1; }
    void setLevel1(int level) { levelValue1 = level; }
    int level2() const { return levelValue2; }
    void setLevel2(int level) { levelValue2 = level; }
    // The bus buttons cycle through 0 to busCount.
    int busCount() const { return buses; }
    void setBusCount(int count) { buses = count; }

    FxRouterDelegate* delegate() const { return routerDelegate; }
    // Not owned: the owner clears it before the delegate goes.
    void setDelegate(FxRouterDelegate* delegate) { routerDelegate = delegate; }
    // The FX buttons' colour while their effect is on, and while it is off.
    QColor onColor() const { return onColour; }
    void setOnColor(const QColor& colour) { onColour = colour; }
    QColor offColor() const { return offColour; }
    void setOffColor(const QColor& colour) { offColour = colour; }

    // --- Views (owned by the panel's tree) ---
    ui::View* baseFrame() const { return base; }
    ui::View* leftView() const { return left; }
    ui::View* rightView() const { return right; }
    FxRouterBg* bg() const { return background; }
    ui::Label* titleLabel() const { return title; }
    // Never built: the title label carries the mode's title. Always null.
    ui::Label* mfxCombiLabel() const { return nullptr; }
    ui::Label* mfxMultiLabel() const { return nullptr; }
    ui::Label* ifxLabel() const { return nullptr; }
    ui::Label* pan1Label() const { return panLabel1; }
    ui::Label* pan2Label() const { return panLabel2; }
    ui::Label* level1Label() const { return levelLabel1; }
    ui::Label* level2Label() const { return levelLabel2; }
    ui::Label* input1Label() const { return inputLabel1; }
    ui::Label* input2Label() const { return inputLabel2; }
    ui::Label* output1Label() const { return outputLabel1; }
    ui::Label* output2Label() const { return outputLabel2; }
    ui::Label* routingLabel() const { return routing; }
    ui::Button* fx1Button() const { return fxButton1; }
    ui::Button* fx2Button() const { return fxButton2; }
    ui::Button* bus1Button() const { return busButton1; }
    ui::Button* bus2Button() const { return busButton2; }
    ToggleButton* serialSwitch() const { return serial; }
    ToggleButton* parallelSwitch() const { return parallel; }
    ToggleButton* fx1Switch() const { return fxSwitch1; }
    ToggleButton* fx2Switch() const { return fxSwitch2; }
    ToggleButton* pan1Switch() const { return panSwitch1; }
    ToggleButton* pan2Switch() const { return panSwitch2; }
    // Their events come from knob().
    SmallRotaryKnob* pan1Knob() const { return panKnob1; }
    SmallRotaryKnob* pan2Knob() const { return panKnob2; }
    SmallRotaryKnob* level1Knob() const { return levelKnob1; }
    SmallRotaryKnob* level2Knob() const { return levelKnob2; }

    // --- Layout and display ---
    // Places everything for the mode, then updateUI.
    void layoutSubviews() override;
    // Shows the properties on the controls and redraws the lines.
    void updateUI();
    // Selected: filled with the colour, black title, no border; otherwise clear with
    // title and a one-point border in the colour. The colour: onColor when on, else offColor.
    void updateButtonStyle(ui::Button* button, bool on, bool selected) const;
    // In the panel's coordinates, from its bounds (and, for the right view, the mode).
    QRectF leftViewFrame() const;
    QRectF rightViewFrame() const;

    // --- Control actions (the panel's controls call them) ---
    // Touch-down: the routing type, the selected effect, the output buses.
    void serialSwitchPushed();
    void parallelSwitchPushed();
    void fx1ButtonPushed();
    void fx2ButtonPushed();
    void bus1ButtonPushed();
    void bus2ButtonPushed();
    // Value changed: the on switches, pan switches and knobs.
    void fx1SwitchPushed();
    void fx2SwitchPushed();
    void pan1SwitchPushed();
    void pan2SwitchPushed();
    void pan1KnobValueChanged();
    void pan2KnobValueChanged();
    void level1KnobValueChanged();
    void level2KnobValueChanged();

private:
    void setupOutlets();
    void send(int code);
    int nextBus(int bus) const;

    int routerMode = 0;
    bool fx1On = true;
    bool fx2On = true;
    bool fx1Selected = true;
    bool fx2Selected = false;
    bool pan1On = true;
    bool pan2On = true;
    bool masterOn = true;
    bool masterOut = false;
    int busValue1 = 1;
    int busValue2 = 1;
    int panValue1 = 50;
    int panValue2 = 50;
    int levelValue1 = 0;
    int levelValue2 = 0;
    int buses = 1;
    FxRouterDelegate* routerDelegate = nullptr;
    QColor onColour;
    QColor offColour;

    ui::View* base = nullptr;
    ui::View* left = nullptr;
    ui::View* right = nullptr;
    FxRouterBg* background = nullptr;
    ui::Label* title = nullptr;
    ui::Label* panLabel1 = nullptr;
    ui::Label* panLabel2 = nullptr;
    ui::Label* levelLabel1 = nullptr;
    ui::Label* levelLabel2 = nullptr;
    ui::Label* inputLabel1 = nullptr;
    ui::Label* inputLabel2 = nullptr;
    ui::Label* outputLabel1 = nullptr;
    ui::Label* outputLabel2 = nullptr;
    ui::Label* routing = nullptr;
    ui::Button* fxButton1 = nullptr;
    ui::Button* fxButton2 = nullptr;
    ui::Button* busButton1 = nullptr;
    ui::Button* busButton2 = nullptr;
    ToggleButton* serial = nullptr;
    ToggleButton* parallel = nullptr;
    ToggleButton* fxSwitch1 = nullptr;
    ToggleButton* fxSwitch2 = nullptr;
    ToggleButton* panSwitch1 = nullptr;
    ToggleButton* panSwitch2 = nullptr;
    SmallRotaryKnob* panKnob1 = nullptr;
    SmallRotaryKnob* panKnob2 = nullptr;
    SmallRotaryKnob* levelKnob1 = nullptr;
    SmallRotaryKnob* levelKnob2 = nullptr;
};

} // namespace zem
