// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorMfxViewController.h"

#include "app/bridge/HostEventNames.h"
#include "engine/host/HostMode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/EffectTypeNames.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxEditor.h"
#include "ui/editors/FxRouter.h"

namespace zem::ui {

namespace {

using F = V9UIFactory;

// Master-effect routing ids.
constexpr int kType1 = 0;
constexpr int kPan1 = 6; // flag 1: the pan switch
constexpr int kRoutingType = 8;
constexpr int kFx1On = 9;
constexpr int kBus1 = 11;
constexpr int kLevel1 = 13;
constexpr int kPanSwitchFlag = 1;

bool isDelayCombination(int type) {
    return type >= 26 && type <= 33;
}

constexpr QRectF kSendBaseFrame(0, 0, 192, 542);
constexpr double kSendColumn1X = 6, kSendColumn2X = 100; // points
constexpr double kSendFirstY = 21, kSendPitch = 67;      // points
constexpr QSizeF kSendKnobSize(84, 46);
constexpr int kSendResolution = 100; // 0-99

constexpr double kRouterY = 48, kRouterHeight = 246; // points
constexpr double kEditorY = 308, kEditorHeight = 234;
constexpr double kButtonFontSize = 18;
constexpr QSizeF kButtonSize(272, 32);
constexpr QSizeF kLabelSize(96, 34);
constexpr double kTopY = 2;

// The two layouts: multi mode makes room for the send column on the left.
struct Layout {
    double x, width;
    double button1X, button2X, label1X, label2X;
};
constexpr Layout kMultiLayout{198, 740, 286, 662, 202, 578};
constexpr Layout kCombinationLayout{0, 938, 90, 466, 6, 380};

bool serialMode(int routerMode) {
    return routerMode == kFxRouterModeCombiSerial || routerMode == kFxRouterModeMultiSerial;
}

Label* typeLabel(const QRectF& frame, const QString& text) {
    Label* label = F::generateFunctionLabelAt(frame, text, Qt::AlignLeft);
    label->setNumberOfLines(0);
    return label;
}

} // namespace

V9EditorMfxViewController::V9EditorMfxViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

void V9EditorMfxViewController::viewDidLoad() {
    send1Knobs.reserve(8);
    send2Knobs.reserve(8);
    V9EditorViewController::viewDidLoad();
}

void V9EditorMfxViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(F::backgroundColor());

    sendBaseView = F::generateSubgroupFrameAt(kSendBaseFrame);
    sendBaseView->setClipsToBounds(true);
    sendBaseView->setCornerRadius(6);
    root->addSubview(sendBaseView);
    sendBaseView->addSubview(
        F::generateFunctionLabelAt(QRectF(0, 8, 96, 12), QStringLiteral("SEND 1"), Qt::AlignHCenter));
    sendBaseView->addSubview(
        F::generateFunctionLabelAt(QRectF(96, 8, 96, 12), QStringLiteral("SEND 2"), Qt::AlignHCenter));
    for (int track = 0; track < 8; ++track) {
        const double y = kSendFirstY + kSendPitch * track;
        for (auto [x, knobs, send] :
             {std::tuple{kSendColumn1X, &send1Knobs, 1}, std::tuple{kSendColumn2X, &send2Knobs, 2}}) {
            auto* small = new SmallRotaryKnob(QRectF(QPointF(x, y), kSendKnobSize));
            RotaryKnob* knob = small->knob();
            knob->setKnobResolution(kSendResolution);
            knob->setTag(track);
            knob->addTarget(this, ValueChanged, [this, send](Control* sender, ControlEvent) {
                if (send == 1)
                    send1KnobValueChanged(sender);
                else
                    send2KnobValueChanged(sender);
            });
            sendBaseView->addSubview(small);
            knobs->push_back(small);
        }
    }

    router = new FxRouter(QRectF(0, 48, 938, 542));
    router->setDelegate(this);
    root->addSubview(router);
    editor = new FxEditor(QRectF(0, 48, 938, 542));
    editor->setDelegate(this);
    root->addSubview(editor);

    fx1Button =
        F::generateTitledButtonAt(QRectF(QPointF(90, kTopY), kButtonSize), QString(), kButtonFontSize);
    fx2Button =
        F::generateTitledButtonAt(QRectF(QPointF(466, kTopY), kButtonSize), QString(), kButtonFontSize);
    fx1Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx1ButtonPushed(); });
    fx2Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx2ButtonPushed(); });
    root->addSubview(fx1Button);
    root->addSubview(fx2Button);

    fx1Label = typeLabel(QRectF(QPointF(6, kTopY), kLabelSize), QStringLiteral("FX 1\nEFFECT TYPE"));
    fx2Label = typeLabel(QRectF(QPointF(380, kTopY), kLabelSize), QStringLiteral("FX 2\nEFFECT TYPE"));
    root->addSubview(fx1Label);
    root->addSubview(fx2Label);

    updateUI();
}

int V9EditorMfxViewController::routing(int id, int flag) const {
    return host()->getMasterEffectRoutingParameter(id, flag);
}

void V9EditorMfxViewController::setRouting(int id, int flag, int value) {
    if (host()) host()->setMasterEffectRoutingParameter(id, flag, value);
}

void V9EditorMfxViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host& h = *host();
    const bool multi = h.getMode() == kHostModeMulti;
    const bool serial = routing(kRoutingType) == 1;
    const int selected = h.getMasterEffectSelect();

    sendBaseView->setHidden(!multi);
    if (multi) {
        for (int track = 0; track < 8; ++track) {
            send1Knobs[size_t(track)]->knob()->setValue(h.getTrackParameter(track, kSend1Id, 0, 0));
            send2Knobs[size_t(track)]->knob()->setValue(h.getTrackParameter(track, kSend2Id, 0, 0));
        }
    }
    const Layout& l = multi ? kMultiLayout : kCombinationLayout;
    router->setFrame(QRectF(l.x, kRouterY, l.width, kRouterHeight));
    router->setMode(multi ? (serial ? kFxRouterModeMultiSerial : kFxRouterModeMultiParallel)
                          : (serial ? kFxRouterModeCombiSerial : kFxRouterModeCombiParallel));
    editor->setFrame(QRectF(l.x, kEditorY, l.width, kEditorHeight));
    fx1Button->setFrame(QRectF(QPointF(l.button1X, kTopY), kButtonSize));
    fx2Button->setFrame(QRectF(QPointF(l.button2X, kTopY), kButtonSize));
    fx1Label->setFrame(QRectF(QPointF(l.label1X, kTopY), kLabelSize));
    fx2Label->setFrame(QRectF(QPointF(l.label2X, kTopY), kLabelSize));

    router->setIsFx1Selected(selected == 0);
    router->setIsFx2Selected(selected == 1);
    router->setIsFx1On(routing(kFx1On) == 1);
    router->setIsFx2On(routing(kFx1On + 1) == 1);
    router->setIsPan1On(routing(kPan1, kPanSwitchFlag) == 1);
    router->setIsPan2On(routing(kPan1 + 1, kPanSwitchFlag) == 1);
    router->setPan1(routing(kPan1));
    router->setPan2(routing(kPan1 + 1));
    router->setLevel1(routing(kLevel1));
    router->setLevel2(routing(kLevel1 + 1));
    router->setBus1(routing(kBus1));
    router->setBus2(routing(kBus1 + 1));
    router->setBusCount(1);
    router->updateUI();

    const int shown = selected == 1 ? 1 : 0;
    editor->setFxType(routing(kType1 + shown));
    editor->setIsOn(routing(kFx1On + shown) == 1);

    for (auto [button, fx] : {std::pair{fx1Button, 0}, std::pair{fx2Button, 1}}) {
        const QString name = EffectTypeNames::name(routing(kType1 + fx));
        button->setTitle(name, StateNormal);
        button->setAccessibilityLabel(name);
    }
}

void V9EditorMfxViewController::updateUITrackParameter(int track, int id) {
    if (!isViewLoaded() || !host() || (id != kSend1Id && id != kSend2Id)) return;
    const auto& knobs = id == kSend1Id ? send1Knobs : send2Knobs;
    knobs[size_t(track)]->knob()->setValue(host()->getTrackParameter(track, id, 0, 0));
}

std::vector<V9EditorViewController::Observer> V9EditorMfxViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    // A loaded session replaces the effect blocks and reports nothing else: without
    // it the editor would go on showing (and editing by) the old types. Sends also
    // change from controllers and the X/Y pad while the page is shown.
    return {
        {V9HostEventModeDidChange, refresh},
        {V9HostEventCombinationDidChange, refresh},
        {V9HostEventProgramDidChange, refresh},
        {V9HostEventMasterEffectRoutingParameterDidChange, refresh},
        {V9HostEventSessionDidChange, refresh},
        {V9HostEventTrackParameterDidChange, [this](const Notification& n) { trackParameterChanged(n); }}};
}

void V9EditorMfxViewController::send1KnobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender))
        setTrackParameter(knob->tag(), kSend1Id, knob->value());
}

void V9EditorMfxViewController::send2KnobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender))
        setTrackParameter(knob->tag(), kSend2Id, knob->value());
}

void V9EditorMfxViewController::fxParameterChanged(FxRouter* r, int code) {
    if (!host() || r == nullptr) return;
    switch (code) {
    case kFxRouterCodeRouting:
        setRouting(kRoutingType, 0, serialMode(r->mode()) ? 1 : 0);
        break;
    case kFxRouterCodeFx1On:
        setRouting(kFx1On, 0, r->isFx1On() ? 1 : 0);
        break;
    case kFxRouterCodeFx2On:
        setRouting(kFx1On + 1, 0, r->isFx2On() ? 1 : 0);
        break;
    case kFxRouterCodeFx1Selected:
        host()->setMasterEffectSelect(r->isFx1Selected() ? 0 : 1);
        break;
    case kFxRouterCodePan1On:
        setRouting(kPan1, kPanSwitchFlag, r->isPan1On() ? 1 : 0);
        break;
    case kFxRouterCodePan2On:
        setRouting(kPan1 + 1, kPanSwitchFlag, r->isPan2On() ? 1 : 0);
        break;
    case kFxRouterCodeBus1:
        setRouting(kBus1, 0, r->bus1());
        break;
    case kFxRouterCodeBus2:
        setRouting(kBus1 + 1, 0, r->bus2());
        break;
    case kFxRouterCodePan1:
        setRouting(kPan1, 0, r->pan1());
        break;
    case kFxRouterCodePan2:
        setRouting(kPan1 + 1, 0, r->pan2());
        break;
    case kFxRouterCodeLevel1:
        setRouting(kLevel1, 0, r->level1());
        break;
    case kFxRouterCodeLevel2:
        setRouting(kLevel1 + 1, 0, r->level2());
        break;
    default: // code 4 follows code 3 and writes nothing
        break;
    }
    updateUI();
}

// The delay combinations (types 26-33) mix their two halves by the two wet levels
// (slot 3 the first, slot 7 the second). Every other type mixes by the first wet
// level alone (the engine copies it into the second for most): there slot 7 edits the
// first, since a knob on the second level alone would change nothing that is heard.
int V9EditorMfxViewController::dryWetId(int index) const {
    const int selected = host()->getMasterEffectSelect();
    const bool secondHalf = index != 3 && isDelayCombination(routing(kType1 + selected));
    return 2 + 2 * selected + (secondHalf ? 1 : 0);
}

int V9EditorMfxViewController::getFxKnobValue(FxEditor*, int index) {
    return host() ? host()->getMasterEffectKnobValue(host()->getMasterEffectSelect(), index) : 0;
}

int V9EditorMfxViewController::getDryWetKnobValue(FxEditor*, int index) {
    return host() ? routing(dryWetId(index)) : 0;
}

void V9EditorMfxViewController::setFxKnobValue(FxEditor*, int index, int value) {
    if (host()) host()->setMasterEffectKnobValue(host()->getMasterEffectSelect(), index, 0, value);
}

void V9EditorMfxViewController::setDryWetKnobValue(FxEditor*, int index, int value) {
    if (host()) setRouting(dryWetId(index), 0, value);
}

void V9EditorMfxViewController::fx1ButtonPushed() {
    openChooser(0, fx1Button);
}

void V9EditorMfxViewController::fx2ButtonPushed() {
    openChooser(1, fx2Button);
}

void V9EditorMfxViewController::openChooser(int fx, Button* source) {
    if (!host() || presentedViewController() != nullptr) return;
    popupFx = fx;
    // The selection posts nothing: refresh now, so that the router and the editor show
    // the effect the editor's knobs will write from here on, whether or not a type is
    // chosen.
    host()->setMasterEffectSelect(fx);
    updateUI();
    auto* chooser = new V9FxBrowserViewController;
    chooser->setDelegate(this);
    chooser->setupBrowser(true, fx, routing(kType1 + fx));
    presentChooser(chooser, source, ArrowAny);
}

void V9EditorMfxViewController::fxChanged(V9FxBrowserViewController& browser) {
    setRouting(popupFx != 0 ? kType1 + 1 : kType1, 0, browser.fxIndex());
}

} // namespace zem::ui
