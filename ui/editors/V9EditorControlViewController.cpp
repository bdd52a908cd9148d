// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorControlViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Label.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"

namespace zem::ui {

namespace {

// One row per knob. The row index is added to kFirstId to get the parameter, so moving a row binds
// its position and range to another parameter.
struct KnobSpec {
    double x, y;
    int minValue, resolution;
};

// Ids 47-60 in order: position (page points) and range.
constexpr KnobSpec kKnobs[V9EditorControlViewController::kKnobCount] = {
    {68, 120, -12, 25}, {202, 120, 0, 100}, {68, 262, -99, 199}, {202, 262, 0, 100}, {68, 404, -99, 199},
    {202, 404, 0, 100}, {408, 75, -12, 25}, {542, 75, -99, 199}, {408, 202, 0, 100}, {542, 202, 0, 4},
    {408, 329, 0, 100}, {542, 329, 0, 4},   {408, 458, 0, 100},  {542, 458, 0, 4},
};

struct Caption {
    double x, y;
    const char* text;
};

// Drawn 80 wide and centred, so x is the knob's x less 8: 60 + 40 = 100 is also the middle of the
// knob at 68, 68 + 32.
constexpr Caption kAfterTouchCaptions[] = {
    {60, 96, "PITCH"}, {194, 96, "PITCH MG"},  {60, 236, "CUTOFF VDF"}, {194, 236, "VDF MG"},
    {60, 362, "VDA"},  {60, 380, "AMPLITUDE"}, {194, 380, "VDA MG"}};
// Drawn 128 wide, so x is the knob's x less 32: 376 + 64 = 440 = 408 + 32.
constexpr Caption kControllerCaptions[] = {{376, 49, "PITCHBEND"},     {510, 49, "VDF SWEEP INT"},
                                           {376, 178, "PITCH MG INT"}, {510, 178, "PITCH MG FREQ"},
                                           {376, 305, "VDF MG INT"},   {510, 305, "VDF MG FREQ"},
                                           {376, 434, "VDA MG INT"},   {510, 434, "VDA MG FREQ"}};
// Page coordinates. Each marker ends 10 points above the bottom of its controller frame: 123 + 26
// = 149, and the pitch frame ends at 159.
constexpr Caption kFootMarkers[] = {
    {366, 123, "PITCHBEND"}, {366, 250, "CC #1"}, {366, 377, "CC #2"}, {366, 506, "CC #92"}};

// The section comes back without a parent; setupOutlets fills it and then adds it to the root.
TransparentView* makeSection(const QRectF& frame) {
    auto* section = new TransparentView(frame);
    section->setBackgroundColor(Qt::transparent);
    section->setClipsToBounds(true);
    section->setCornerRadius(6);
    return section;
}

View* makeFrame(View* section, const QRectF& frame) {
    auto* v = new View(frame);
    section->addSubview(v);
    return v;
}

} // namespace

V9EditorControlViewController::V9EditorControlViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

// False without a host as well as for a track that is off.
bool V9EditorControlViewController::isEnabled() const {
    return host() && host()->isTrackEnabled(getCurrentTrack());
}

int V9EditorControlViewController::getProgramValueParameter(int id) const {
    return host() ? host()->getProgramParameter(getCurrentTrack(), id, 0, 0) : 0;
}

// The sections hold just the frames and titles. Markers, captions and knobs go into mainView, so
// updateUI can dim and block them together while the titles keep their full strength.
void V9EditorControlViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(V9UIFactory::backgroundColor());

    afterTouchSectionView = makeSection(QRectF(0, 0, 334, 542));
    afView = makeFrame(afterTouchSectionView, QRectF(0, 0, 334, 542));
    afterTouchSectionView->addSubview(
        V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, 334, 28), "AFTER TOUCH"));
    root->addSubview(afterTouchSectionView);

    controllerSectionView = makeSection(QRectF(340, 0, 598, 542));
    // The four frames leave gaps of 2 and fill the section's height: 0 to 159, 161 to 286, 288 to
    // 413 and 415 to 542.
    pitchView = makeFrame(controllerSectionView, QRectF(0, 0, 598, 159));
    cc1View = makeFrame(controllerSectionView, QRectF(0, 161, 598, 125));
    cc2View = makeFrame(controllerSectionView, QRectF(0, 288, 598, 125));
    cc92View = makeFrame(controllerSectionView, QRectF(0, 415, 598, 127));
    controllerSectionView->addSubview(
        V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, 598, 28), "CONTROLLER"));
    root->addSubview(controllerSectionView);

    // Covers the whole page, so the tables above can use page points for both sections instead of
    // coordinates relative to a section.
    mainView = new TransparentView(root->bounds());
    mainView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mainView->setBackgroundColor(Qt::transparent);
    for (const Caption& m : kFootMarkers)
        mainView->addSubview(V9UIFactory::generateFootMarkerAt(QRectF(m.x, m.y, 546, 26), m.text));
    for (const Caption& c : kAfterTouchCaptions)
        mainView->addSubview(
            V9UIFactory::generateFunctionLabelAt(QRectF(c.x, c.y, 80, 12), c.text, Qt::AlignHCenter));
    for (const Caption& c : kControllerCaptions)
        mainView->addSubview(
            V9UIFactory::generateFunctionLabelAt(QRectF(c.x, c.y, 128, 12), c.text, Qt::AlignHCenter));
    for (int i = 0; i < kKnobCount; ++i) {
        const KnobSpec& s = kKnobs[i];
        RotaryKnob* k = V9UIFactory::generateRotaryKnobAt(QRectF(s.x, s.y, 64, 64));
        k->setMinValue(s.minValue);
        k->setKnobResolution(s.resolution);
        // The tag is the parameter id, 47 for i = 0 up to 60 for i = 13. updateUI reads the same
        // ids back, so the two loops must agree.
        k->setTag(kFirstId + i);
        bindKnob(k);
        mainView->addSubview(k);
        knobs[static_cast<size_t>(i)] = k;
    }
    root->addSubview(mainView);
    updateUI();
}

void V9EditorControlViewController::updateUI() {
    // mainView, the frames and the knobs are null until setupOutlets has created them, so an early
    // refresh has to stop here. Without a host the page keeps its last look.
    if (!isViewLoaded() || !host()) return;
    const bool enabled = isEnabled();
    mainView->setAlpha(enabled ? 1.0 : 0.2);
    mainView->setUserInteractionEnabled(enabled);
    const QColor frame =
        enabled ? V9UIFactory::transparentBackgroundColor() : V9UIFactory::subgroupDisableBackgroundColor();
    for (View* v : {afView, pitchView, cc1View, cc2View, cc92View}) v->setBackgroundColor(frame);
    for (int i = 0; i < kKnobCount; ++i)
        knobs[static_cast<size_t>(i)]->setValue(getProgramValueParameter(kFirstId + i));
}

// Whatever changed, the whole page is read again; the content of the notification is not used.
std::vector<V9EditorViewController::Observer> V9EditorControlViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    return {{V9HostEventModeDidChange, refresh},        {V9HostEventCurrentTrackNumberDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh}, {V9HostEventProgramDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},  {V9HostEventProgramParameterDidChange, refresh}};
}

} // namespace zem::ui
