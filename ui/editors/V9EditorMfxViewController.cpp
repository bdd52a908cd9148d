// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorMfxViewController.h"

#include "app/bridge/HostEventNames.h"
#include "engine/host/HostMode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxEditor.h"
#include "ui/editors/FxRouter.h"

namespace zem::ui {

namespace {

using F = V9UIFactory;

// Master-effect routing ids beyond those every unit has.
constexpr int kRoutingType = 8;
// Ids come in pairs, with the second unit one above the first: buses are 11 and 12, levels 13 and
// 14. The code below writes the second as kBus1 + 1 or kLevel1 + 1.
constexpr int kBus1 = 11;
constexpr int kLevel1 = 13;

// The column ends at 192, which leaves 6 points before the multi layout begins at 198.
constexpr QRectF kSendBaseFrame(0, 0, 192, 542);
// With knobs 84 wide the columns cover 6 to 90 and 100 to 184, inside the 192-point frame.
constexpr double kSendColumn1X = 6, kSendColumn2X = 100; // points
// Eight rows just fit: the last starts at 21 + 7 * 67 = 490 and ends at 536 of 542.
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
    // The button and label positions are page coordinates and not offsets from x, so moving a
    // layout means changing all of them.
    double x, width;
    double button1X, button2X, label1X, label2X;
};
// Both layouts reach the right edge of the page: 198 + 740 = 938 here, and 0 + 938 below.
constexpr Layout kMultiLayout{198, 740, 286, 662, 202, 578};
constexpr Layout kCombinationLayout{0, 938, 90, 466, 6, 380};

} // namespace

V9EditorMfxViewController::V9EditorMfxViewController(QObject* parent)
    : V9EditorFxViewController(kPage, true, QStringLiteral("%1"), parent) {}

// Makes room for the eight knobs that setupOutlets appends to each vector. The vectors hold
// pointers, so this saves reallocation and changes nothing else.
void V9EditorMfxViewController::viewDidLoad() {
    send1Knobs.reserve(8);
    send2Knobs.reserve(8);
    V9EditorFxViewController::viewDidLoad();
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
        // Rows follow the track number: track 0 is at y = 21 and track 2 at 21 + 134 = 155.
        const double y = kSendFirstY + kSendPitch * track;
        // Runs once for each send column. The tuple is copied, but it holds a pointer to the
        // member vector, so the push_back below reaches the real list.
        for (auto [x, knobs, send] :
             {std::tuple{kSendColumn1X, &send1Knobs, 1}, std::tuple{kSendColumn2X, &send2Knobs, 2}}) {
            auto* small = new SmallRotaryKnob(QRectF(QPointF(x, y), kSendKnobSize));
            // The target and the tag belong to the inner knob, so the handlers cast their sender
            // to RotaryKnob. The vectors keep the outer view, and updates go through knob().
            RotaryKnob* knob = small->knob();
            knob->setKnobResolution(kSendResolution);
            // The tag is the track; the send is told apart by the captured number.
            knob->setTag(track);
            knob->addTarget(this, ValueChanged, [this, send](Control* sender, ControlEvent) {
                if (send == 1)
                    send1KnobValueChanged(sender);
                else
                    send2KnobValueChanged(sender);
            });
            sendBaseView->addSubview(small);
            // Appending in track order makes the index equal to the track, which updateUI and
            // updateUITrackParameter rely on.
            knobs->push_back(small);
        }
    }

    // Laid out for the mode by updateUI.
    buildEffectControls(QRectF(0, 48, 938, 542), QRectF(0, 48, 938, 542), kButtonFontSize);
    // Replaces the provisional frames given just above with those of the current mode.
    updateUI();
}

// Master effects belong to no track, so these accessors pass none. Like those that follow up to
// selectFx, it expects a host to be present.
int V9EditorMfxViewController::readRouting(int id, int flag) const {
    return host()->getMasterEffectRoutingParameter(id, flag);
}

void V9EditorMfxViewController::writeRouting(int id, int flag, int value) {
    host()->setMasterEffectRoutingParameter(id, flag, value);
}

int V9EditorMfxViewController::selectedFx() const {
    return host()->getMasterEffectSelect();
}

void V9EditorMfxViewController::selectFx(int fx) {
    host()->setMasterEffectSelect(fx);
}

// Serves both layouts: it picks one by mode, moves every control to it and then fills in the
// values. It therefore has to run again whenever the mode changes.
void V9EditorMfxViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host& h = *host();
    const bool multi = h.getMode() == kHostModeMulti;
    const bool serial = routing(kRoutingType) == 1;

    // Outside multi mode the send knobs are hidden and not refreshed; the mode event brings them
    // up to date when multi mode returns.
    sendBaseView->setHidden(!multi);
    if (multi) {
        for (int track = 0; track < 8; ++track) {
            send1Knobs[size_t(track)]->knob()->setValue(h.getTrackParameter(track, kSend1Id, 0, 0));
            send2Knobs[size_t(track)]->knob()->setValue(h.getTrackParameter(track, kSend2Id, 0, 0));
        }
    }
    // Only horizontal positions and widths differ between the layouts. Every mode other than multi
    // uses the full width.
    const Layout& l = multi ? kMultiLayout : kCombinationLayout;
    router->setFrame(QRectF(l.x, kRouterY, l.width, kRouterHeight));
    // Two independent choices give four pictures: multi mode with routing type 1 is the multi
    // serial one, and another mode with type 0 is the combi parallel one.
    router->setMode(multi ? (serial ? kFxRouterModeMultiSerial : kFxRouterModeMultiParallel)
                          : (serial ? kFxRouterModeCombiSerial : kFxRouterModeCombiParallel));
    editor->setFrame(QRectF(l.x, kEditorY, l.width, kEditorHeight));
    fx1Button->setFrame(QRectF(QPointF(l.button1X, kTopY), kButtonSize));
    fx2Button->setFrame(QRectF(QPointF(l.button2X, kTopY), kButtonSize));
    fx1Label->setFrame(QRectF(QPointF(l.label1X, kTopY), kLabelSize));
    fx2Label->setFrame(QRectF(QPointF(l.label2X, kTopY), kLabelSize));

    router->setLevel1(routing(kLevel1));
    router->setLevel2(routing(kLevel1 + 1));
    router->setBus1(routing(kBus1));
    router->setBus2(routing(kBus1 + 1));
    // One bus button in both layouts, although both bus values are set.
    router->setBusCount(1);
    updateEffectControls();
}

// Moves a single knob instead of refreshing the page, which suits sends that change continuously.
// The track indexes the vector directly, so it must be 0 to 7.
void V9EditorMfxViewController::updateUITrackParameter(int track, int id) {
    if (!isViewLoaded() || !host() || (id != kSend1Id && id != kSend2Id)) return;
    // Both operands are lvalues of one type, so this binds to the member vector and copies
    // nothing.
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

// The knob's tag gives the track and the handler gives the send: turning the third knob of the
// first column writes send 1 of track 2.
void V9EditorMfxViewController::send1KnobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender))
        setTrackParameter(knob->tag(), kSend1Id, knob->value());
}

void V9EditorMfxViewController::send2KnobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender))
        setTrackParameter(knob->tag(), kSend2Id, knob->value());
}

// Here the level codes are live, so all four controls write routing values. The new value is read
// from the router, and an unknown code is ignored.
void V9EditorMfxViewController::routerCodeChanged(FxRouter* r, int code) {
    switch (code) {
    case kFxRouterCodeBus1:
        setRouting(kBus1, 0, r->bus1());
        break;
    case kFxRouterCodeBus2:
        setRouting(kBus1 + 1, 0, r->bus2());
        break;
    case kFxRouterCodeLevel1:
        setRouting(kLevel1, 0, r->level1());
        break;
    case kFxRouterCodeLevel2:
        setRouting(kLevel1 + 1, 0, r->level2());
        break;
    default:
        break;
    }
}

// Without a host the knob reads 0. The selected effect is fetched on each call, so the index
// belongs to whichever effect is being edited now.
int V9EditorMfxViewController::getFxKnobValue(FxEditor*, int index) {
    return host() ? host()->getMasterEffectKnobValue(host()->getMasterEffectSelect(), index) : 0;
}

// Writes to the effect selected at the time of the call, just as getFxKnobValue reads from it;
// without a host the edit is dropped.
void V9EditorMfxViewController::setFxKnobValue(FxEditor*, int index, int value) {
    if (host()) host()->setMasterEffectKnobValue(host()->getMasterEffectSelect(), index, 0, value);
}

} // namespace zem::ui
