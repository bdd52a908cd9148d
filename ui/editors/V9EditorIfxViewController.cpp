// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorIfxViewController.h"

#include "app/bridge/HostEventNames.h"
#include "engine/host/HostMode.h"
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

// Insert-effect routing ids.
constexpr int kType1 = 0;
constexpr int kPan1 = 6; // raw 1: the pan switch
constexpr int kRoutingType = 8;
constexpr int kFx1On = 9;
constexpr int kPanSwitchFlag = 1;

bool isDelayCombination(int type) {
    return type >= 26 && type <= 33;
}

constexpr int kOscModeId = 0; // program parameter: 2 drums
constexpr int kOscModeDrums = 2;

constexpr QRectF kRouterFrame(0, 48, 938, 246);
constexpr QRectF kEditorFrame(0, 308, 938, 234);
constexpr double kButtonFontSize = 16;
constexpr QRectF kFx1ButtonFrame(90, 2, 272, 32);
constexpr QRectF kFx2ButtonFrame(466, 2, 272, 32);
constexpr QRectF kFx1LabelFrame(6, 2, 96, 34);
constexpr QRectF kFx2LabelFrame(380, 2, 96, 34);

constexpr double kDisabledAlpha = 0.2f; // single precision, as every dimmed page

Label* typeLabel(const QRectF& frame, const QString& text) {
    Label* label = F::generateFunctionLabelAt(frame, text, Qt::AlignLeft);
    label->setNumberOfLines(0);
    return label;
}

} // namespace

V9EditorIfxViewController::V9EditorIfxViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

void V9EditorIfxViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(F::backgroundColor());

    router = new FxRouter(kRouterFrame);
    router->setDelegate(this);
    root->addSubview(router);
    editor = new FxEditor(kEditorFrame);
    editor->setDelegate(this);
    root->addSubview(editor);

    fx1Button = F::generateTitledButtonAt(kFx1ButtonFrame, QString(), kButtonFontSize);
    fx2Button = F::generateTitledButtonAt(kFx2ButtonFrame, QString(), kButtonFontSize);
    fx1Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx1ButtonPushed(); });
    fx2Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx2ButtonPushed(); });
    root->addSubview(fx1Button);
    root->addSubview(fx2Button);

    fx1Label = typeLabel(kFx1LabelFrame, QStringLiteral("FX 1\nEFFECT TYPE"));
    fx2Label = typeLabel(kFx2LabelFrame, QStringLiteral("FX 2\nEFFECT TYPE"));
    root->addSubview(fx1Label);
    root->addSubview(fx2Label);

    updateUI();
}

int V9EditorIfxViewController::routing(int id, int flag) const {
    return host()->getInsertEffectRoutingParameter(host()->getCurrentTrack(), id, flag);
}

void V9EditorIfxViewController::setRouting(int id, int flag, int value) {
    if (host()) host()->setInsertEffectRoutingParameter(host()->getCurrentTrack(), id, flag, value, 0);
}

void V9EditorIfxViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host& h = *host();
    const int mode = h.getMode();
    const int track = h.getCurrentTrack();
    const bool drums = h.getProgramParameter(track, kOscModeId, 0, 0) == kOscModeDrums;
    const int selected = h.getInsertEffectSelect(track);
    const bool enabled = h.isTrackEnabled(track);

    router->setMode(drums ? (routing(kRoutingType) == 1 ? kFxRouterModeDrumSerial : kFxRouterModeDrumParallel)
                          : kFxRouterModeInsert);

    View* root = view();
    root->setAlpha(enabled ? 1.0 : kDisabledAlpha);
    root->setUserInteractionEnabled(enabled);

    router->setIsFx1Selected(selected == 0);
    router->setIsFx2Selected(selected == 1);
    router->setIsFx1On(routing(kFx1On) == 1);
    router->setIsFx2On(routing(kFx1On + 1) == 1);
    router->setIsPan1On(routing(kPan1, kPanSwitchFlag) == 1);
    router->setIsPan2On(routing(kPan1 + 1, kPanSwitchFlag) == 1);
    router->setPan1(routing(kPan1));
    router->setPan2(routing(kPan1 + 1));
    router->setBus1(h.getTrackParameter(track, kOutput1Id, 0, 0));
    router->setBus2(h.getTrackParameter(track, kOutput2Id, 0, 0));
    router->setBusCount(mode == kHostModeCombination ? 2 : 1);
    router->setIsMasterOut(mode == kHostModeProgram);
    router->updateUI();

    const int shown = selected == 1 ? 1 : 0;
    editor->setFxType(routing(kType1 + shown));
    editor->setIsOn(routing(kFx1On + shown) == 1);

    for (auto [button, fx] : {std::pair{fx1Button, 0}, std::pair{fx2Button, 1}}) {
        const QString name = EffectTypeNames::name(routing(kType1 + fx));
        button->setTitle(name, StateNormal);
        button->setAccessibilityLabel(QStringLiteral("%1, tap to change").arg(name));
    }
}

void V9EditorIfxViewController::updateUITrackParameter(int track, int id) {
    if (!host() || track != host()->getCurrentTrack()) return;
    if (id == 0 || (id >= 18 && id <= 20)) return;
    updateUI();
}

std::vector<V9EditorViewController::Observer> V9EditorIfxViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    // A loaded session replaces the programs and reports nothing else: without it the
    // editor would go on showing (and editing by) the old types.
    return {{V9HostEventModeDidChange, refresh},
            {V9HostEventCurrentTrackNumberDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh},
            {V9HostEventProgramDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},
            {V9HostEventInsertEffectRoutingParameterDidChange, refresh},
            {V9HostEventTrackParameterDidChange, [this](const Notification& n) { trackParameterChanged(n); }},
            {V9HostEventSessionDidChange, refresh}};
}

void V9EditorIfxViewController::fxParameterChanged(FxRouter* r, int code) {
    if (!host() || r == nullptr) return;
    const int track = host()->getCurrentTrack();
    switch (code) {
    case kFxRouterCodeRouting:
        setRouting(kRoutingType, 0, r->mode() == kFxRouterModeDrumSerial ? 1 : 0);
        break;
    case kFxRouterCodeFx1On:
        setRouting(kFx1On, 0, r->isFx1On() ? 1 : 0);
        break;
    case kFxRouterCodeFx2On:
        setRouting(kFx1On + 1, 0, r->isFx2On() ? 1 : 0);
        break;
    case kFxRouterCodeFx1Selected:
        host()->setInsertEffectSelect(track, r->isFx1Selected() ? 0 : 1);
        break;
    case kFxRouterCodePan1On:
        setRouting(kPan1, kPanSwitchFlag, r->isPan1On() ? 1 : 0);
        break;
    case kFxRouterCodePan2On:
        setRouting(kPan1 + 1, kPanSwitchFlag, r->isPan2On() ? 1 : 0);
        break;
    case kFxRouterCodeBus1:
        altSetTrackParameter(track, kOutput1Id, r->bus1());
        break;
    case kFxRouterCodeBus2:
        altSetTrackParameter(track, kOutput2Id, r->bus2());
        break;
    case kFxRouterCodePan1:
        setRouting(kPan1, 0, r->pan1());
        break;
    case kFxRouterCodePan2:
        setRouting(kPan1 + 1, 0, r->pan2());
        break;
    default: // 4 follows 3; 11 and 12 are the level knobs, hidden in the insert modes
        break;
    }
    updateUI();
}

// The delay combinations (types 26-33) mix their two halves by the two wet levels
// (slot 3 the first, slot 7 the second). Every other type mixes by the first wet
// level alone (the engine copies it into the second for most): there slot 7 edits the
// first, since a knob on the second level alone would change nothing that is heard.
int V9EditorIfxViewController::dryWetId(int index) const {
    const int selected = host()->getInsertEffectSelect(host()->getCurrentTrack());
    const bool secondHalf = index != 3 && isDelayCombination(routing(kType1 + selected));
    return 2 + 2 * selected + (secondHalf ? 1 : 0);
}

int V9EditorIfxViewController::getFxKnobValue(FxEditor*, int index) {
    if (!host()) return 0;
    const int track = host()->getCurrentTrack();
    return host()->getInsertEffectKnobValue(track, host()->getInsertEffectSelect(track), index);
}

// The user value, before the track's dry/wet balance offset.
int V9EditorIfxViewController::getDryWetKnobValue(FxEditor*, int index) {
    return host() ? routing(dryWetId(index)) : 0;
}

void V9EditorIfxViewController::setFxKnobValue(FxEditor*, int index, int value) {
    if (!host()) return;
    const int track = host()->getCurrentTrack();
    host()->setInsertEffectKnobValue(track, host()->getInsertEffectSelect(track), index, 0, value);
}

void V9EditorIfxViewController::setDryWetKnobValue(FxEditor*, int index, int value) {
    if (host()) setRouting(dryWetId(index), 0, value);
}

void V9EditorIfxViewController::fx1ButtonPushed() {
    openChooser(0, fx1Button);
}

void V9EditorIfxViewController::fx2ButtonPushed() {
    openChooser(1, fx2Button);
}

void V9EditorIfxViewController::openChooser(int fx, Button* source) {
    if (!host() || presentedViewController() != nullptr) return;
    popupFx = fx;
    // The selection posts nothing: refresh now, so that the router and the editor show
    // the effect the editor's knobs will write from here on, whether or not a type is
    // chosen.
    host()->setInsertEffectSelect(host()->getCurrentTrack(), fx);
    updateUI();
    auto* chooser = new V9FxBrowserViewController;
    chooser->setDelegate(this);
    chooser->setupBrowser(false, fx, routing(kType1 + fx));
    presentChooser(chooser, source, ArrowAny);
}

void V9EditorIfxViewController::fxChanged(V9FxBrowserViewController& browser) {
    setRouting(popupFx != 0 ? kType1 + 1 : kType1, 0, browser.fxIndex());
}

} // namespace zem::ui
