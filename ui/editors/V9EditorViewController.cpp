// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorViewController.h"

#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

namespace zem::ui {

V9EditorViewController::V9EditorViewController(int page, QObject* parent)
    : V9PageViewController(page, parent) {}

V9EditorViewController::~V9EditorViewController() = default;

// The base call comes first because retrieveHost reads the environment back through environment().
void V9EditorViewController::setEnvironment(AppEnvironment* environment) {
    V9PageViewController::setEnvironment(environment);
    retrieveHost();
}

// The pointer is cached and becomes null when the environment is removed, so the methods below
// test it before each use.
void V9EditorViewController::retrieveHost() {
    hostPointer = environment() ? environment()->getHost() : nullptr;
}

// Without a host the result is 0, which is also a valid track; callers cannot tell the two apart.
int V9EditorViewController::currentTrack() const {
    return hostPointer ? hostPointer->getCurrentTrack() : 0;
}

// A missing key gives -1, which the range checks of the notification handlers reject.
int V9EditorViewController::userInt(const Notification& notification, std::string_view key) {
    return notification.userInfo.integer(key).value_or(-1);
}

void V9EditorViewController::updateUITrackParameter(int track, int id) {
    (void)id;
    if (hostPointer && track == hostPointer->getCurrentTrack()) updateUI();
}

// The default ignores which parameter changed and refreshes everything, but only for the current
// track. A page can override it to refresh a single control, as the VDF page does.
void V9EditorViewController::updateUIProgParameter(int track, int id) {
    (void)id;
    if (hostPointer && track == hostPointer->getCurrentTrack()) updateUI();
}

// The default observers() does not register this handler; a page that shows track parameters has
// to add the observer itself.
void V9EditorViewController::trackParameterChanged(const Notification& notification) {
    const int track = userInt(notification, HostEventKey::trackNumber);
    const int id = userInt(notification, HostEventKey::parameterID);
    if (track < 0 || track > 7 || id < 0) return;
    updateUITrackParameter(track, id);
}

void V9EditorViewController::programParameterChanged(const Notification& notification) {
    const int track = userInt(notification, HostEventKey::trackNumber);
    const int id = userInt(notification, HostEventKey::parameterID);
    // Tracks are 0 to 7. A notification lacking either number arrives here as -1 and is dropped.
    if (track < 0 || track > 7 || id < 0) return;
    updateUIProgParameter(track, id);
}

// The host call has separate places for a value: this one fills the fourth argument and leaves the
// third at 0, while altSetTrackParameter does the reverse. The program and global setters below
// are paired in the same way.
void V9EditorViewController::setTrackParameter(int track, int id, int value) {
    if (hostPointer) hostPointer->setTrackParameter(track, id, 0, value, 0);
}

void V9EditorViewController::altSetTrackParameter(int track, int id, int value) {
    if (hostPointer) hostPointer->setTrackParameter(track, id, value, 0, 0);
}

// The track is looked up at the moment of writing, so a control built while another track was
// current still edits the one current now.
void V9EditorViewController::setProgramValueParameter(int id, int value) {
    if (hostPointer) hostPointer->setProgramParameter(hostPointer->getCurrentTrack(), id, 0, value, 0);
}

void V9EditorViewController::setProgramSwitchParameter(int id, int value) {
    if (hostPointer) hostPointer->setProgramParameter(hostPointer->getCurrentTrack(), id, value, 0, 0);
}

void V9EditorViewController::setGlobalValueParameter(int id, int value) {
    if (hostPointer) hostPointer->setGlobalParameter(id, 0, value, 0, nullptr);
}

void V9EditorViewController::setGlobalSwitchParameter(int id, int value) {
    if (hostPointer) hostPointer->setGlobalParameter(id, value, 0, 0, nullptr);
}

// The knob's tag is the parameter id. A sender of another type fails the cast and is ignored.
void V9EditorViewController::knobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender)) setProgramValueParameter(knob->tag(), knob->value());
}

void V9EditorViewController::altKnobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender)) setProgramSwitchParameter(knob->tag(), knob->value());
}

// Toggles send their 1 or 0 through the value setter, not through setProgramSwitchParameter.
void V9EditorViewController::toggleButtonPushed(Control* sender) {
    if (auto* toggle = dynamic_cast<ToggleButton*>(sender))
        setProgramValueParameter(toggle->tag(), toggle->isOn() ? 1 : 0);
}

// A page that overrides this should keep these entries: they are what refreshes it after a change
// of track, program or session.
std::vector<V9EditorViewController::Observer> V9EditorViewController::observers() {
    return {
        {V9HostEventProgramParameterDidChange, [this](const Notification& n) { programParameterChanged(n); }},
        {V9HostEventCurrentTrackNumberDidChange, [this](const Notification&) { updateUI(); }},
        {V9HostEventProgramDidChange, [this](const Notification&) { updateUI(); }},
        {V9HostEventSessionDidChange, [this](const Notification&) { updateUI(); }}};
}

void V9EditorViewController::viewDidLoad() {
    V9PageViewController::viewDidLoad();
    // -1 stands for no track or effect and is set before setupOutlets, so the page's own setup
    // starts from a clean state.
    popupTrack = -1;
    popupFx = -1;
    setupOutlets();
}

// Takes over the chooser in every case: it is deleted when another controller is already presented
// or there is no source view. After a false result the caller must not touch it again.
bool V9EditorViewController::presentChooser(ViewController* chooser, View* source, unsigned arrowDirections,
                                            bool wrap) {
    if (presentedViewController() != nullptr || source == nullptr) {
        delete chooser;
        return false;
    }
    ViewController* shownController = chooser;
    if (wrap) {
        auto* navigation = new NavigationController(chooser);
        // The bar is set up before presenting, and only for a wrapped chooser.
        setupNavigationBar(navigation);
        shownController = navigation;
    }
    PresentationOptions options;
    options.style = PresentationStyle::Popover;
    options.sourceView = source;
    // The rectangle is in the source view's own coordinates, hence bounds.
    options.sourceRect = source->bounds();
    options.arrowDirections = arrowDirections;
    present(shownController, options, true, [] {});
    return true;
}

void V9EditorViewController::setupNavigationBar(NavigationController*) {}

// Track 0 has its own height and the others follow at an even pitch. With firstY 10, firstHeight
// 50 and pitch 40, track 0 spans 10 to 60, track 1 starts at 60 and track 3 at 60 + 2 * 40 = 140.
QRectF V9EditorViewController::TrackRowLayout::rowFrame(int track) const {
    if (track == 0) return QRectF(x, firstY, width, firstHeight);
    return QRectF(x, firstY + firstHeight + (track - 1) * pitch, width, pitch);
}

// Track 0's inner frame is one pitch high like the others, set innerY below the top of its taller
// row, so the same contents fit all eight.
QRectF V9EditorViewController::TrackRowLayout::innerFrame(int track) const {
    if (track == 0) return QRectF(x, firstY + innerY, width, pitch);
    return rowFrame(track);
}

std::array<View*, 8> V9EditorViewController::buildTrackRows(View* parent, const TrackRowLayout& layout,
                                                            const std::function<void(View*, int)>& fill) {
    std::array<View*, 8> rows{};
    for (int track = 0; track < 8; ++track) {
        auto* inner = new View(layout.innerFrame(track));
        inner->setBackgroundColor(Qt::transparent);
        parent->addSubview(inner);
        // The row is already in its parent here, and fill places its controls relative to the row,
        // not to the page.
        if (fill) fill(inner, track);
        rows[static_cast<size_t>(track)] = inner;
    }
    return rows;
}

void V9EditorViewController::prepareTrackRowRoot() {
    View* root = view();
    root->setClipsToBounds(true);
    root->setCornerRadius(6);
    View* frame = V9UIFactory::generateSubgroupFrameAt(root->bounds());
    // Index 0 puts the frame behind whatever the root already holds.
    root->insertSubview(frame, 0);
}

void V9EditorViewController::prepareSideRoot() {
    View* root = view();
    root->setClipsToBounds(true);
    root->setCornerRadius(6);
    // The side panel lies over a full page whose controls must not read through it.
    auto* blur = new BlurView(root->bounds(), 0.94);
    // The blur keeps covering the whole panel when the root is resized.
    blur->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->insertSubview(blur, 0);
}

void V9EditorViewController::viewWillAppear(bool animated) {
    V9PageViewController::viewWillAppear(animated);
    // Clearing first keeps a second appearance without a disappearance between from registering
    // each handler twice.
    tokens.clear();
    NotificationCenter& center =
        notificationCenter ? *notificationCenter : NotificationCenter::defaultCenter();
    for (auto& o : observers()) tokens.push_back(center.addObserver(o.name, o.handler));
    // Changes made while the page was hidden reached no observer, so it catches up here.
    updateUI();
}

void V9EditorViewController::viewDidDisappear(bool animated) {
    // The handlers capture this page; dropping their tokens ends the registrations while it is off
    // screen.
    tokens.clear();
    V9PageViewController::viewDidDisappear(animated);
}

// The flag is fixed at binding and picks the setter, but the tag is read at each event, so it may
// be assigned after this call.
void V9EditorViewController::bindKnob(Control* knob, bool alternative) {
    knob->addTarget(this, ValueChanged, [this, alternative](Control* sender, ControlEvent) {
        if (alternative)
            altKnobValueChanged(sender);
        else
            knobValueChanged(sender);
    });
}

void V9EditorViewController::bindToggle(Control* toggle) {
    toggle->addTarget(this, ValueChanged,
                      [this](Control* sender, ControlEvent) { toggleButtonPushed(sender); });
}

} // namespace zem::ui
