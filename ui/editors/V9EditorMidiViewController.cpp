// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorMidiViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9MidiChannelBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/Tevrin.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/controls/ValueSlider.h"

#include <memory>

namespace zem::ui {

namespace {

using Page = V9EditorMidiViewController;

// Track parameters shown on this page.
constexpr int kKeyTop = 7;
// In both zones the top has the lower id and the bottom the next one, while zoneValueChanged takes
// the bottom id first, so the pairs are easy to swap by mistake.
constexpr int kKeyBottom = 8;
constexpr int kVelocityTop = 9;
constexpr int kVelocityBottom = 10;
constexpr int kChannel = 11;
constexpr int kReceiveProgramChange = 12;
constexpr int kReceiveAftertouch = 13;
constexpr int kReceiveControlChange = 14;
constexpr int kReceiveDamper = 15;
constexpr int kTranspose = 16;
constexpr int kDetune = 17;

// The order of the full refresh.
constexpr int kRefreshIds[] = {kChannel,
                               kKeyBottom,
                               kKeyTop,
                               kVelocityBottom,
                               kVelocityTop,
                               kReceiveProgramChange,
                               kReceiveControlChange,
                               kReceiveAftertouch,
                               kReceiveDamper,
                               kDetune,
                               kTranspose};

// One heading over a whole column, added once to the root view instead of to each row. The x and
// width are chosen so that the centred text stands over the middle of its control: KEY ZONE is
// centred at 70 + 224 / 2 = 182, the key zone frame at 82 + 200 / 2 = 182. If a control frame
// moves, its entry here has to move too.
struct Caption {
    double x, width;
    const char* text;
};
constexpr Caption kCaptions[] = {{0, 72, "MIDI CH"},          {70, 224, "KEY ZONE"},
                                 {292, 224, "VELOCITY ZONE"}, {514, 172, "MIDI FILTER"},
                                 {684, 128, "DETUNE"},        {810, 128, "TRANSPOSE"}};
constexpr double kCaptionY = 8;
constexpr double kCaptionHeight = 12;

// The receive filters, left to right: caption, switch, their outlets and handler.
struct Filter {
    const char* caption;
    int id;
    double captionX, switchX;
    // These point to the page's whole arrays, not to one element. The page is applied first and
    // the track index second, so one table entry serves all eight rows.
    std::array<Label*, 8> Page::*labels;
    std::array<ToggleButton*, 8> Page::*switches;
    void (Page::*handler)(Control*);
};
// The captions are 40 points wide and 40 apart, and each 16-point switch starts 12 points further
// right, which centres it: 520 + (40 - 16) / 2 = 532. The table must keep static storage, because
// the switch callbacks hold references to its entries.
constexpr Filter kFilters[] = {
    {"PC", kReceiveProgramChange, 520, 532, &Page::pcLabels, &Page::pcSwitches, &Page::pcSwitchPushed},
    {"CC", kReceiveControlChange, 560, 572, &Page::ccLabels, &Page::ccSwitches, &Page::ccSwitchPushed},
    {"AT", kReceiveAftertouch, 600, 612, &Page::atLabels, &Page::atSwitches, &Page::atSwitchPushed},
    {"DMP", kReceiveDamper, 640, 652, &Page::dpLabels, &Page::dpSwitches, &Page::dpSwitchPushed},
};
constexpr double kFilterCaptionY = 26;
constexpr QSizeF kFilterCaptionSize{40, 12};
constexpr double kFilterSwitchY = 41;
constexpr QSizeF kFilterSwitchSize{16, 16};

// Returns null for an id that is not one of the four receive filters, so the caller has to test
// the result.
const Filter* filterOf(int id) {
    for (const Filter& f : kFilters)
        if (f.id == id) return &f;
    return nullptr;
}

// Control frames in a row.
constexpr QRectF kChannelFrame{12, 31, 48, 26};
constexpr double kChannelFontSize = 14;
constexpr QRectF kKeyZoneFrame{82, 25, 200, 32};
constexpr QRectF kVelocityZoneFrame{304, 25, 200, 32};
constexpr QRectF kDetuneFrame{694, 25, 108, 32};
constexpr QRectF kTransposeFrame{820, 25, 108, 32};

} // namespace

V9EditorMidiViewController::V9EditorMidiViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

void V9EditorMidiViewController::loadView() {
    setView(new View(QRectF(0, 0, kContentWidth, kContentHeight)));
}

// The order matters: the row callback fills the outlet arrays, and the closing refresh uses their
// pointers without testing them for null.
void V9EditorMidiViewController::setupOutlets() {
    popupTrack = 0;
    prepareTrackRowRoot();
    View* root = view();
    for (const Caption& c : kCaptions)
        root->addSubview(V9UIFactory::generateFunctionLabelAt(QRectF(c.x, kCaptionY, c.width, kCaptionHeight),
                                                              c.text, Qt::AlignHCenter));

    // The callback receives each row view with its track and stores every control under that
    // index. The tag set on each control is the only way its handler later learns the track.
    rows = buildTrackRows(root, TrackRowLayout{}, [this](View* row, int track) {
        const auto t = static_cast<size_t>(track);

        // The title "01" is a placeholder. The first refresh replaces it with the engine's
        // channel, written without a leading zero.
        Button* channel =
            V9UIFactory::generateTitledButtonAt(kChannelFrame, QStringLiteral("01"), kChannelFontSize);
        channel->setTag(track);
        channel->addTarget(this, TouchUpInside,
                           [this](Control* sender, ControlEvent) { channelButtonPushed(sender); });
        row->addSubview(channel);
        chButtons[t] = channel;

        // The resolution is the number of values, both ends included: from 0 with 128 values the
        // zone covers keys 0 to 127.
        Tevrin* key = V9UIFactory::generateTevrinAt(kKeyZoneFrame);
        key->setMinValue(0);
        key->setResolution(128);
        key->setFormatter(std::make_shared<KeyKnobValueFormatter>());
        key->setTag(track);
        key->addTarget(this, ValueChanged,
                       [this](Control* sender, ControlEvent) { keyValueChanged(sender); });
        row->addSubview(key);
        keyTevrins[t] = key;

        // Velocity starts at 1, not 0, so 127 values reach the same top, 127.
        Tevrin* velocity = V9UIFactory::generateTevrinAt(kVelocityZoneFrame);
        velocity->setMinValue(1);
        velocity->setResolution(127);
        velocity->setTag(track);
        velocity->addTarget(this, ValueChanged,
                            [this](Control* sender, ControlEvent) { velValueChanged(sender); });
        row->addSubview(velocity);
        velTevrins[t] = velocity;

        for (const Filter& f : kFilters) {
            Label* caption = V9UIFactory::generateFunctionLabelAt(
                QRectF(QPointF(f.captionX, kFilterCaptionY), kFilterCaptionSize), f.caption,
                Qt::AlignHCenter);
            caption->setTextColor(V9UIFactory::toggleButtonTextColor());
            caption->setHighlightedTextColor(V9UIFactory::toggleButtonHighlightedTextColor());
            row->addSubview(caption);
            (this->*(f.labels))[t] = caption;

            ToggleButton* toggle = V9UIFactory::generateToggleButtonAt(
                QRectF(QPointF(f.switchX, kFilterSwitchY), kFilterSwitchSize), QString());
            toggle->setTag(track);
            // Capturing f by reference is sound only because it names an entry of the static
            // kFilters table, which outlives the loop and the controls. A table local to this
            // function would leave the callback with a dangling reference.
            toggle->addTarget(this, ValueChanged,
                              [this, &f](Control* sender, ControlEvent) { (this->*(f.handler))(sender); });
            row->addSubview(toggle);
            (this->*(f.switches))[t] = toggle;
        }

        // 101 values from -50 give a range symmetric about zero, -50 to 50.
        ValueSlider* detune = V9UIFactory::generateSliderAt(kDetuneFrame);
        detune->setMinValue(-50);
        detune->setResolution(101);
        detune->setTag(track);
        detune->addTarget(this, ValueChanged,
                          [this](Control* sender, ControlEvent) { detuneValueChanged(sender); });
        row->addSubview(detune);
        detuneSliders[t] = detune;

        // 49 values from -24 give -24 to 24, again symmetric about zero.
        ValueSlider* transpose = V9UIFactory::generateSliderAt(kTransposeFrame);
        transpose->setMinValue(-24);
        transpose->setResolution(49);
        transpose->setTag(track);
        transpose->addTarget(this, ValueChanged,
                             [this](Control* sender, ControlEvent) { transValueChanged(sender); });
        row->addSubview(transpose);
        transSliders[t] = transpose;
    });
    updateUI();
}

// Reads all eleven parameters of all eight tracks, 88 engine reads for a refresh. It does nothing
// before the view is loaded or without a host, so handlers and notifications can call it at any
// time.
void V9EditorMidiViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    for (int track = 0; track < 8; ++track)
        for (int id : kRefreshIds) updateUITrackParameter(track, id);
}

void V9EditorMidiViewController::updateUITrackParameter(int track, int id) {
    if (!host() || !isViewLoaded() || track < 0 || track > 7) return;
    const auto t = static_cast<size_t>(track);
    // The ids of this page run from 7 to 17 without a gap, so one range test drops every other id
    // before the engine is read. A parameter added outside that range needs this test widened as
    // well as a new case below.
    if (id < kKeyTop || id > kDetune) return;
    const int v = host()->getTrackParameter(track, id, 0, 0);
    switch (id) {
    case kKeyTop:
        keyTevrins[t]->setUpperValue(v);
        return;
    case kKeyBottom:
        keyTevrins[t]->setLowerValue(v);
        return;
    case kVelocityTop:
        velTevrins[t]->setUpperValue(v);
        return;
    case kVelocityBottom:
        velTevrins[t]->setLowerValue(v);
        return;
    case kChannel:
        // The engine counts channels from 0 and the button shows them from 1: a stored 0 reads "1"
        // and a stored 15 reads "16".
        chButtons[t]->setTitle(QString::number(v + 1), StateNormal);
        return;
    case kTranspose:
        transSliders[t]->setValue(v);
        return;
    case kDetune:
        detuneSliders[t]->setValue(v);
        return;
    default:
        break;
    }
    // Only ids 12 to 15 get this far, since the switch has returned for the others in the range.
    // Caption and switch are set together so that they light as one.
    if (const Filter* f = filterOf(id)) {
        // A lit switch and caption: the filter is on and those messages are not received.
        const bool filtered = v == 0;
        (this->*(f->labels))[t]->setHighlighted(filtered);
        (this->*(f->switches))[t]->setIsOn(filtered);
    }
}

// Shared by both zone controls. A change at either end writes both ends, because the control's
// event does not say which one moved. The cast yields null for a null sender or another kind of
// control, and then nothing is written.
void V9EditorMidiViewController::zoneValueChanged(Control* sender, int bottomId, int topId) {
    auto* zone = dynamic_cast<Tevrin*>(sender);
    if (!zone || !host()) return;
    setTrackParameter(zone->tag(), bottomId, zone->lowerValue());
    setTrackParameter(zone->tag(), topId, zone->upperValue());
    updateUI();
}

void V9EditorMidiViewController::keyValueChanged(Control* sender) {
    zoneValueChanged(sender, kKeyBottom, kKeyTop);
}

void V9EditorMidiViewController::velValueChanged(Control* sender) {
    zoneValueChanged(sender, kVelocityBottom, kVelocityTop);
}

// The engine inverts the filter bit on each write (it does not read the value); the
// switch flipped at touch-down, so both agree, and the refresh shows the engine's state.
void V9EditorMidiViewController::filterSwitchPushed(Control* sender, int id) {
    auto* toggle = dynamic_cast<ToggleButton*>(sender);
    if (!toggle || !host()) return;
    // Passes the inverse of the switch, in line with the refresh, which lights a switch for 0: lit
    // gives 1 - 1 = 0, unlit gives 1 - 0 = 1.
    setTrackParameter(toggle->tag(), id, 1 - (toggle->isOn() ? 1 : 0));
    updateUI();
}

// The kFilters table can only hold handlers that take a sender, so this wrapper and the three
// after it each supply the parameter id that the sender does not carry.
void V9EditorMidiViewController::pcSwitchPushed(Control* sender) {
    filterSwitchPushed(sender, kReceiveProgramChange);
}
void V9EditorMidiViewController::ccSwitchPushed(Control* sender) {
    filterSwitchPushed(sender, kReceiveControlChange);
}
void V9EditorMidiViewController::atSwitchPushed(Control* sender) {
    filterSwitchPushed(sender, kReceiveAftertouch);
}
void V9EditorMidiViewController::dpSwitchPushed(Control* sender) {
    filterSwitchPushed(sender, kReceiveDamper);
}

// Shared by detune and transpose. The slider's value goes to the engine unscaled, since the slider
// was given the parameter's own range, negative values included.
void V9EditorMidiViewController::sliderValueChanged(Control* sender, int id) {
    auto* slider = dynamic_cast<ValueSlider*>(sender);
    if (!slider || !host()) return;
    setTrackParameter(slider->tag(), id, slider->value());
    updateUI();
}

void V9EditorMidiViewController::detuneValueChanged(Control* sender) {
    sliderValueChanged(sender, kDetune);
}
void V9EditorMidiViewController::transValueChanged(Control* sender) {
    sliderValueChanged(sender, kTranspose);
}

// The chooser is not told which track it serves, so the track is kept in popupTrack until
// channelChanged needs it. Refusing to open while something is presented also keeps a second
// button from replacing popupTrack under an open chooser.
void V9EditorMidiViewController::channelButtonPushed(Control* sender) {
    if (!sender || presentedViewController() != nullptr) return;
    popupTrack = sender->tag();
    auto* chooser = new V9MidiChannelBrowserViewController;
    // Preselects the track's present channel, counted from 0 as in the engine, or the first
    // channel when there is no host.
    chooser->setChannel(host() ? host()->getTrackParameter(popupTrack, kChannel, 0, 0) : 0);
    chooser->setDelegate(this);
    presentChooser(chooser, sender, ArrowLeft);
}

// The browser's channel is already counted from 0 and is written as it is. The button title is not
// touched here; it changes with the next refresh of that parameter.
void V9EditorMidiViewController::channelChanged(V9MidiChannelBrowserViewController& browser) {
    altSetTrackParameter(popupTrack, kChannel, browser.channel());
}

// A change of mode, combination or program can alter any row, so those three redraw the whole
// page, while a track parameter notification is handed on with its own details.
std::vector<V9EditorViewController::Observer> V9EditorMidiViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    return {
        {V9HostEventModeDidChange, refresh},
        {V9HostEventCombinationDidChange, refresh},
        {V9HostEventProgramDidChange, refresh},
        {V9HostEventTrackParameterDidChange, [this](const Notification& n) { trackParameterChanged(n); }}};
}

} // namespace zem::ui
