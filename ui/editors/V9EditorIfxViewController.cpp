// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorIfxViewController.h"

#include "app/bridge/HostEventNames.h"
#include "engine/host/HostMode.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxRouter.h"

namespace zem::ui {

namespace {

// Insert-effect routing ids beyond those every unit has.
constexpr int kRoutingType = 8;

// Read with the current track, so in a combination the answer depends on which track is selected.
constexpr int kOscModeId = 0; // program parameter: 2 drums
constexpr int kOscModeDrums = 2;

// The router ends at 48 + 246 = 294, which leaves 14 points before the editor; the editor ends at
// 308 + 234 = 542, the bottom of the page.
constexpr QRectF kRouterFrame(0, 48, 938, 246);
constexpr QRectF kEditorFrame(0, 308, 938, 234);
constexpr double kButtonFontSize = 16;

// Widened to double, the float literal is about 0.200000003 and so not equal to the double 0.2.
constexpr double kDisabledAlpha = 0.2f; // single precision, as every dimmed page

} // namespace

V9EditorIfxViewController::V9EditorIfxViewController(QObject* parent)
    : V9EditorFxViewController(kPage, false, QStringLiteral("%1, tap to change"), parent) {}

// The router and the effect controls must exist before updateUI, which uses them without a null
// test.
void V9EditorIfxViewController::setupOutlets() {
    view()->setBackgroundColor(V9UIFactory::backgroundColor());
    buildEffectControls(kRouterFrame, kEditorFrame, kButtonFontSize);
    updateUI();
}

// The four accessors from here to selectFx use the host without testing it, so callers need to
// have one. They ask for the current track on every call, so a stored track number can never go
// stale.
int V9EditorIfxViewController::readRouting(int id, int flag) const {
    return host()->getInsertEffectRoutingParameter(host()->getCurrentTrack(), id, flag);
}

void V9EditorIfxViewController::writeRouting(int id, int flag, int value) {
    host()->setInsertEffectRoutingParameter(host()->getCurrentTrack(), id, flag, value, 0);
}

int V9EditorIfxViewController::selectedFx() const {
    return host()->getInsertEffectSelect(host()->getCurrentTrack());
}

void V9EditorIfxViewController::selectFx(int fx) {
    host()->setInsertEffectSelect(host()->getCurrentTrack(), fx);
}

// Takes mode and track once and uses them for the whole pass, so the picture, the dimming and the
// bus buttons all describe the same track.
void V9EditorIfxViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host& h = *host();
    const int mode = h.getMode();
    const int track = h.getCurrentTrack();
    const bool drums = h.getProgramParameter(track, kOscModeId, 0, 0) == kOscModeDrums;
    const bool enabled = h.isTrackEnabled(track);

    // The routing type matters only for a drum program: type 1 gives the serial picture and any
    // other value the parallel one. Every other program gets the fixed insert picture.
    router->setMode(drums ? (routing(kRoutingType) == 1 ? kFxRouterModeDrumSerial : kFxRouterModeDrumParallel)
                          : kFxRouterModeInsert);

    View* root = view();
    // Alpha and interaction change together on the root, so the whole page goes dim and stops
    // taking touches at once. The controls below are still updated, and show current values while
    // dimmed.
    root->setAlpha(enabled ? 1.0 : kDisabledAlpha);
    root->setUserInteractionEnabled(enabled);

    router->setBus1(h.getTrackParameter(track, kOutput1Id, 0, 0));
    router->setBus2(h.getTrackParameter(track, kOutput2Id, 0, 0));
    // Only a combination shows two bus buttons. Both values are set in every mode.
    router->setBusCount(mode == kHostModeCombination ? 2 : 1);
    router->setIsMasterOut(mode == kHostModeProgram);
    updateEffectControls();
}

void V9EditorIfxViewController::updateUITrackParameter(int track, int id) {
    // Changes on other tracks do not concern this page, as it shows only the current one.
    if (!host() || track != host()->getCurrentTrack()) return;
    // Id 19, for example, stops here, while an output change with id 2 goes on to a full update.
    if (id == 0 || (id >= 18 && id <= 20)) return;
    updateUI();
}

std::vector<V9EditorViewController::Observer> V9EditorIfxViewController::observers() {
    // Most events can change the track, the program or the wiring, so they share one full read.
    // Track parameters go through trackParameterChanged with their notification instead.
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

// The code says only which control moved; the new value is taken from the router itself. The write
// goes to the track that is current at that moment.
void V9EditorIfxViewController::routerCodeChanged(FxRouter* r, int code) {
    const int track = host()->getCurrentTrack();
    switch (code) {
    case kFxRouterCodeBus1:
        altSetTrackParameter(track, kOutput1Id, r->bus1());
        break;
    case kFxRouterCodeBus2:
        altSetTrackParameter(track, kOutput2Id, r->bus2());
        break;
    default: // 11 and 12 are the level knobs, hidden in the insert modes
        break;
    }
}

// The selected effect is looked up on each call, so a knob index always refers to the effect that
// is selected now.
int V9EditorIfxViewController::getFxKnobValue(FxEditor*, int index) {
    if (!host()) return 0;
    const int track = host()->getCurrentTrack();
    return host()->getInsertEffectKnobValue(track, host()->getInsertEffectSelect(track), index);
}

// The host takes a 0 between the knob index and the value; swapping the last two arguments would
// compile without complaint.
void V9EditorIfxViewController::setFxKnobValue(FxEditor*, int index, int value) {
    if (!host()) return;
    const int track = host()->getCurrentTrack();
    host()->setInsertEffectKnobValue(track, host()->getInsertEffectSelect(track), index, 0, value);
}

} // namespace zem::ui
