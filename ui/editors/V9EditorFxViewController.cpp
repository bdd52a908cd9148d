// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorFxViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/EffectTypeNames.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxEditor.h"
#include "ui/editors/FxRouter.h"

namespace zem::ui {

namespace {

using F = V9UIFactory;

// Routing ids both units share.
constexpr int kType1 = 0;
constexpr int kPan1 = 6; // flag 1: the pan switch
constexpr int kRoutingType = 8;
constexpr int kFx1On = 9;
constexpr int kPanSwitchFlag = 1;

constexpr double kTopY = 2;
constexpr QSizeF kButtonSize(272, 32);
constexpr QSizeF kLabelSize(96, 34);

bool isDelayCombination(int type) {
    return type >= 26 && type <= 33;
}

// Each page keeps its router in its own unit's modes: the router toggles between the
// serial and parallel mode of the same pair.
bool isSerialMode(int routerMode) {
    return routerMode == kFxRouterModeCombiSerial || routerMode == kFxRouterModeMultiSerial ||
           routerMode == kFxRouterModeDrumSerial;
}

Label* typeLabel(double x, const QString& text) {
    Label* label = F::generateFunctionLabelAt(QRectF(QPointF(x, kTopY), kLabelSize), text, Qt::AlignLeft);
    label->setNumberOfLines(0);
    return label;
}

} // namespace

V9EditorFxViewController::V9EditorFxViewController(int page, bool masterUnit, QString typeButtonLabel,
                                                   QObject* parent)
    : V9EditorViewController(page, parent), masterUnit(masterUnit),
      typeButtonLabel(std::move(typeButtonLabel)) {}

void V9EditorFxViewController::setRouting(int id, int flag, int value) {
    if (host()) writeRouting(id, flag, value);
}

void V9EditorFxViewController::buildEffectControls(const QRectF& routerFrame, const QRectF& editorFrame,
                                                   double buttonFontSize) {
    View* root = view();
    router = new FxRouter(routerFrame);
    router->setDelegate(this);
    root->addSubview(router);
    editor = new FxEditor(editorFrame);
    editor->setDelegate(this);
    root->addSubview(editor);

    fx1Button = F::generateTitledButtonAt(QRectF(QPointF(90, kTopY), kButtonSize), QString(), buttonFontSize);
    fx2Button =
        F::generateTitledButtonAt(QRectF(QPointF(466, kTopY), kButtonSize), QString(), buttonFontSize);
    fx1Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx1ButtonPushed(); });
    fx2Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx2ButtonPushed(); });
    root->addSubview(fx1Button);
    root->addSubview(fx2Button);

    fx1Label = typeLabel(6, QStringLiteral("FX 1\nEFFECT TYPE"));
    fx2Label = typeLabel(380, QStringLiteral("FX 2\nEFFECT TYPE"));
    root->addSubview(fx1Label);
    root->addSubview(fx2Label);
}

void V9EditorFxViewController::updateEffectControls() {
    const int selected = selectedFx();
    router->setIsFx1Selected(selected == 0);
    router->setIsFx2Selected(selected == 1);
    router->setIsFx1On(routing(kFx1On) == 1);
    router->setIsFx2On(routing(kFx1On + 1) == 1);
    router->setIsPan1On(routing(kPan1, kPanSwitchFlag) == 1);
    router->setIsPan2On(routing(kPan1 + 1, kPanSwitchFlag) == 1);
    router->setPan1(routing(kPan1));
    router->setPan2(routing(kPan1 + 1));
    router->updateUI();

    const int shown = selected == 1 ? 1 : 0;
    editor->setFxType(routing(kType1 + shown));
    editor->setIsOn(routing(kFx1On + shown) == 1);

    for (auto [button, fx] : {std::pair{fx1Button, 0}, std::pair{fx2Button, 1}}) {
        const QString name = EffectTypeNames::name(routing(kType1 + fx));
        button->setTitle(name, StateNormal);
        button->setAccessibilityLabel(typeButtonLabel.arg(name));
    }
}

void V9EditorFxViewController::fxParameterChanged(FxRouter* r, int code) {
    if (!host() || r == nullptr) return;
    switch (code) {
    case kFxRouterCodeRouting:
        setRouting(kRoutingType, 0, isSerialMode(r->mode()) ? 1 : 0);
        break;
    case kFxRouterCodeFx1On:
        setRouting(kFx1On, 0, r->isFx1On() ? 1 : 0);
        break;
    case kFxRouterCodeFx2On:
        setRouting(kFx1On + 1, 0, r->isFx2On() ? 1 : 0);
        break;
    case kFxRouterCodeFx1Selected:
        selectFx(r->isFx1Selected() ? 0 : 1);
        break;
    case kFxRouterCodePan1On:
        setRouting(kPan1, kPanSwitchFlag, r->isPan1On() ? 1 : 0);
        break;
    case kFxRouterCodePan2On:
        setRouting(kPan1 + 1, kPanSwitchFlag, r->isPan2On() ? 1 : 0);
        break;
    case kFxRouterCodePan1:
        setRouting(kPan1, 0, r->pan1());
        break;
    case kFxRouterCodePan2:
        setRouting(kPan1 + 1, 0, r->pan2());
        break;
    default: // the buses and levels; code 4 follows code 3 and writes nothing
        routerCodeChanged(r, code);
        break;
    }
    updateUI();
}

// The delay combinations (types 26-33) mix their two halves by the two wet levels
// (slot 3 the first, slot 7 the second). Every other type mixes by the first wet
// level alone (the engine copies it into the second for most): there slot 7 edits the
// first, since a knob on the second level alone would change nothing that is heard.
int V9EditorFxViewController::dryWetId(int index) const {
    const int selected = selectedFx();
    const bool secondHalf = index != 3 && isDelayCombination(routing(kType1 + selected));
    return 2 + 2 * selected + (secondHalf ? 1 : 0);
}

int V9EditorFxViewController::getDryWetKnobValue(FxEditor*, int index) {
    return host() ? routing(dryWetId(index)) : 0;
}

void V9EditorFxViewController::setDryWetKnobValue(FxEditor*, int index, int value) {
    if (host()) setRouting(dryWetId(index), 0, value);
}

void V9EditorFxViewController::fx1ButtonPushed() {
    openChooser(0, fx1Button);
}

void V9EditorFxViewController::fx2ButtonPushed() {
    openChooser(1, fx2Button);
}

void V9EditorFxViewController::openChooser(int fx, Button* source) {
    if (!host() || presentedViewController() != nullptr) return;
    popupFx = fx;
    // The selection posts nothing: refresh now, so that the router and the editor show
    // the effect the editor's knobs will write from here on, whether or not a type is
    // chosen.
    selectFx(fx);
    updateUI();
    auto* chooser = new V9FxBrowserViewController;
    chooser->setDelegate(this);
    chooser->setupBrowser(masterUnit, fx, routing(kType1 + fx));
    presentChooser(chooser, source, ArrowAny);
}

void V9EditorFxViewController::fxChanged(V9FxBrowserViewController& browser) {
    setRouting(popupFx != 0 ? kType1 + 1 : kType1, 0, browser.fxIndex());
}

} // namespace zem::ui
