// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/ScaleHostEventListener.h"
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"
#include "engine/host/CV9Host.h"
#include "engine/host/TrackParameters.h"

#include "ui/perform/V9MiniKeyboardViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "scale/ScaleHost.h"
#include "ui/perform/EnvironmentMidiSender.h"
#include "ui/perform/PerformMidi.h"
#include "ui/perform/V9ScaledChordPad.h"
#include "ui/perform/V9ScaledKeyboardPad.h"

#include <algorithm>

namespace zem {

namespace {

// Runs a compact panel on which a scaled keyboard pad and a chord pad share one frame, with the
// scale's chord mode deciding which is visible. Notes from either pad arrive with a time stamp and
// pass through noteOn and processMidi into the MIDI queue. The buttons write to the scale host,
// and the pads follow its change notifications, which are observed from viewWillAppear until
// viewDidDisappear. The scale may be set before or after the view loads; without one the chord and
// octave buttons do nothing.
constexpr double kButtonWidth = 58, kButtonHeight = 21; // points
// With buttons 58 wide this leaves 6 free at the right edge.
constexpr double kSideButtonInset = 64; // from the right edge to the X/Y pad and keyboard buttons

} // namespace

// Uses the bottom kPanelHeight of a taller picture. A missing picture gives an empty image, and a
// crop that yields nothing falls back to the whole picture.
ui::Image V9MiniKeyboardViewController::createBackgroundImage() {
    const ui::Image picture = ui::Image::named(QStringLiteral("Background_Extended"));
    if (picture.isNull()) return ui::Image();
    const QSizeF size = picture.size();
    const ui::Image band =
        picture.cropped(QRectF(0, size.height() - kPanelHeight, size.width(), kPanelHeight));
    return band.isNull() ? picture : band;
}

V9MiniKeyboardViewController::V9MiniKeyboardViewController(QObject* parent) : ViewController(parent) {}

// Observers go first because their callbacks hold a bare pointer to this controller; the pads then
// lose their delegate so they cannot report to it during teardown.
V9MiniKeyboardViewController::~V9MiniKeyboardViewController() {
    observers.clear();
    if (keyboardPad) keyboardPad->setDelegate(nullptr);
    if (chordPad) chordPad->setDelegate(nullptr);
}

// midi is a plain pointer into environmentSender, so it must be renewed whenever that is replaced.
// A null environment leaves it null, and processMidi then drops its messages.
void V9MiniKeyboardViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    environmentSender =
        environment != nullptr ? std::make_unique<EnvironmentMidiSender>(*environment) : nullptr;
    midi = environmentSender.get();
    retrieveHost();
}

void V9MiniKeyboardViewController::retrieveHost() {
    engineHost = appEnvironment != nullptr ? appEnvironment->getHost() : nullptr;
}

// The early return spares the pads from being handed the scale they already have.
void V9MiniKeyboardViewController::setScale(ScaleHost* scale) {
    if (scale == scaleHost) return;
    scaleHost = scale;
    // Before the view loads the pads take the stored host when they are built.
    if (keyboardPad) keyboardPad->setScale(scale);
    if (chordPad) chordPad->setScale(scale);
}

void V9MiniKeyboardViewController::loadView() {
    setView(new ui::View(QRectF(0, 0, kPanelWidth, kPanelHeight)));
}

void V9MiniKeyboardViewController::viewDidLoad() {
    setupOutlets();
}

// Leaves 142 on the left for the scale, chord and octave buttons and 70 on the right for the two
// side buttons, which begin 64 from the edge.
QRectF V9MiniKeyboardViewController::keyboardViewFrame() {
    const QRectF b = view()->bounds();
    return QRectF(b.left() + 142, b.top() + 22, b.width() - 212, b.height() - 22);
}

QRectF V9MiniKeyboardViewController::octaveSwitchFrame(int index) const {
    return QRectF(12 + kButtonWidth * index, 84, kButtonWidth, kButtonHeight);
}

// Adds the button to the panel at once, so the order of calls is also the stacking order.
ui::Button* V9MiniKeyboardViewController::plainButton(const QRectF& frame, const QString& off,
                                                      const QString& on, const char* label) {
    auto* key = new ui::Button(frame);
    key->setBackgroundImage(ui::Image::named(off), ui::StateNormal);
    key->setBackgroundImage(ui::Image::named(on), ui::StateHighlighted);
    key->setIsAccessibilityElement(true);
    key->setAccessibilityLabel(QString::fromLatin1(label));
    view()->addSubview(key);
    return key;
}

// The background goes in first so that it lies under everything else. refreshButtons has to come
// last, since it uses both pads and the chord button.
void V9MiniKeyboardViewController::setupOutlets() {
    ui::View* panel = view();
    panel->setBackgroundColor(Qt::transparent);
    panel->setClipsToBounds(true);
    const QRectF b = panel->bounds();

    background = new ui::ImageView(b, createBackgroundImage());
    panel->addSubview(background);

    const QString fullOff = QStringLiteral("FullsizeButton_Off"),
                  fullOn = QStringLiteral("FullsizeButton_On");
    keyboardKey = plainButton(QRectF(b.right() - kSideButtonInset, 83, kButtonWidth, kButtonHeight), fullOff,
                              fullOn, "keyboard");
    keyboardKey->setBackgroundColor(Qt::transparent);
    jumelKey = plainButton(QRectF(b.right() - kSideButtonInset, 43, kButtonWidth, kButtonHeight), fullOff,
                           fullOn, "jumel pad");
    jumelKey->setBackgroundColor(Qt::transparent);

    // Both pads are built at the same place and kept for the panel's life; switching modes hides
    // one and shows the other. They take whatever scale is stored by now, possibly null.
    keyboardPad = new V9ScaledKeyboardPad(keyboardViewFrame());
    keyboardPad->setScale(scaleHost);
    keyboardPad->setDelegate(this);
    keyboardPad->setIsAccessibilityElement(true);
    panel->addSubview(keyboardPad);
    chordPad = new V9ScaledChordPad(keyboardViewFrame());
    chordPad->setScale(scaleHost);
    chordPad->setDelegate(this);
    chordPad->setIsAccessibilityElement(true);
    panel->addSubview(chordPad);

    scaleKey = plainButton(QRectF(b.left() + 70, 43, kButtonWidth, kButtonHeight), fullOff, fullOn, "scale");

    // The tag is the step in octaves that octaveSwitchChanged adds. The switches must be created
    // in index order, as layout finds their frames by position in octaveKeys.
    const auto octaveSwitch = [&](int index, int tag, const char* arrow, const char* label) {
        ui::Button* key = plainButton(octaveSwitchFrame(index),
                                      QStringLiteral("OctaveButton_%1_Off").arg(QLatin1String(arrow)),
                                      QStringLiteral("OctaveButton_%1_On").arg(QLatin1String(arrow)), label);
        key->setTag(tag);
        key->addTarget(this, ui::TouchDown,
                       [this, key](ui::Control*, ui::ControlEvent) { octaveSwitchChanged(key); });
        octaveKeys.push_back(key);
    };
    octaveSwitch(0, -1, "Down", "octave down");
    octaveSwitch(1, 1, "Up", "octave up");

    modeKey = new ui::Button(QRectF(10, 37, 63, 29));
    modeKey->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_Off")), ui::StateNormal);
    modeKey->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_On")), ui::StateSelected);
    modeKey->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_Off_Highlighted")),
                                ui::StateHighlighted);
    modeKey->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_On_Highlighted")),
                                ui::StateSelected | ui::StateHighlighted);
    modeKey->setIsAccessibilityElement(true);
    modeKey->setAccessibilityLabel(QStringLiteral("chord"));
    modeKey->addTarget(this, ui::TouchDown, [this](ui::Control*, ui::ControlEvent) { modeButtonPushed(); });
    panel->addSubview(modeKey);

    refreshButtons();
}

// The pads get their new frames before they are reloaded, so that the keys are laid out for the
// new size. The reload is not animated here, because it is part of a layout pass.
void V9MiniKeyboardViewController::viewWillLayoutSubviews() {
    if (!background) return;
    const QRectF b = view()->bounds();
    background->setFrame(b);
    keyboardPad->setFrame(keyboardViewFrame());
    chordPad->setFrame(keyboardViewFrame());
    scaleKey->setFrame(QRectF(b.left() + 70, 43, kButtonWidth, kButtonHeight));
    modeKey->setFrame(QRectF(10, 37, 63, 29));
    keyboardKey->setFrame(QRectF(b.right() - kSideButtonInset, 83, kButtonWidth, kButtonHeight));
    jumelKey->setFrame(QRectF(b.right() - kSideButtonInset, 43, kButtonWidth, kButtonHeight));
    keyboardPad->reloadKeyboardAnimated(false);
    chordPad->reloadKeyboardAnimated(false);
    for (size_t i = 0; i < octaveKeys.size(); ++i) octaveKeys[i]->setFrame(octaveSwitchFrame(int(i)));
}

// Old observers are cleared first, so appearing twice in a row does not double the reactions.
void V9MiniKeyboardViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    observers.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto reload = [this](const Notification&) { reloadPads(true); };
    // Scale, key, step and range changes can alter the set of keys, so both pads are reloaded, the
    // hidden one included; it is then up to date when chord mode changes.
    for (const char* name : {ScaleScaleChangedNotification, ScaleKeyChangedNotification,
                             ScaleScaleStepChangedNotification, ScaleOctRangeChangedNotification})
        observers.push_back(center.addObserver(name, reload));
    // Moving the octave position needs just a display update, not a reload of the keys.
    observers.push_back(center.addObserver(ScaleOctPositionChangedNotification, [this](const Notification&) {
        if (keyboardPad) keyboardPad->updateDisplay();
        if (chordPad) chordPad->updateDisplay();
    }));
    // Keeps the visible pad and the button right when chord mode is changed from somewhere other
    // than this panel.
    observers.push_back(center.addObserver(ScaleChordModeChangedNotification,
                                           [this](const Notification&) { refreshButtons(); }));
    observers.push_back(center.addObserver(V9HostEventCurrentTrackNumberDidChange,
                                           [this](const Notification&) { currentTrackChanged(); }));
}

void V9MiniKeyboardViewController::viewDidDisappear(bool animated) {
    observers.clear();
    ViewController::viewDidDisappear(animated);
}

void V9MiniKeyboardViewController::reloadPads(bool animated) {
    if (keyboardPad) keyboardPad->reloadKeyboardAnimated(animated);
    if (chordPad) chordPad->reloadKeyboardAnimated(animated);
}

// Notes take the channel of the track that is current when they are sent, so the release of a key
// held across the change would go to the new track's channel. Sending the all-notes-off messages
// here ends what was sounding before.
void V9MiniKeyboardViewController::currentTrackChanged() {
    if (midi != nullptr) allNoteOff(midi->hostTime());
}

// The same choice as refreshButtons makes: the chord pad in chord mode, otherwise the keyboard
// pad, also when there is no scale.
V9ScaledPad* V9MiniKeyboardViewController::miniKeyboardView() const {
    if (scaleHost != nullptr && scaleHost->chordMode()) return chordPad;
    return keyboardPad;
}

void V9MiniKeyboardViewController::refreshButtons() {
    if (scaleHost == nullptr || !keyboardPad) return;
    const bool chords = scaleHost->chordMode();
    keyboardPad->setHidden(chords);
    chordPad->setHidden(!chords);
    modeKey->setSelected(chords);
}

// Refreshes directly as well, so the panel does not depend on the chord mode notification to show
// the result.
void V9MiniKeyboardViewController::modeButtonPushed() {
    if (scaleHost == nullptr) return;
    scaleHost->setChordMode(!scaleHost->chordMode());
    refreshButtons();
}

// At either limit the clamp gives back the current position and the scale is left alone. Otherwise
// the pads redraw through the octave position notification.
void V9MiniKeyboardViewController::octaveSwitchChanged(ui::Button* sw) {
    if (scaleHost == nullptr || sw == nullptr) return;
    const int position = std::clamp(scaleHost->octPosition() + sw->tag(), kOctaveMinimum, kOctaveMaximum);
    if (position != scaleHost->octPosition()) scaleHost->setOctPosition(position);
}

// Both values are masked to 7 bits, not clamped. A velocity of 128 would become 0 and read as a
// release, so the pad has to deliver 0 to 127.
void V9MiniKeyboardViewController::scaledKeyboardNoteOn(V9ScaledKeyboardPad&, int note, int velocity,
                                                        uint64_t time) {
    noteOn(note & 0x7F, velocity & 0x7F, time);
}

// A release is sent as velocity 0, which MIDI treats as a note-off.
void V9MiniKeyboardViewController::scaledKeyboardNoteOff(V9ScaledKeyboardPad&, int note, uint64_t time) {
    noteOn(note & 0x7F, 0, time);
}

void V9MiniKeyboardViewController::scaledChordPadNoteOn(V9ScaledChordPad&, int note, int velocity,
                                                        uint64_t time) {
    noteOn(note & 0x7F, velocity & 0x7F, time);
}

void V9MiniKeyboardViewController::scaledChordPadNoteOff(V9ScaledChordPad&, int note, uint64_t time) {
    noteOn(note & 0x7F, 0, time);
}

// Both pads' presses and releases end up here, and the channel is looked up afresh for each of
// them.
void V9MiniKeyboardViewController::noteOn(int note, int velocity, uint64_t time) {
    processMidi(PerformMidi::note(retrieveCurrentTrackMIDIChannel(), note, velocity), time);
}

// Queues the bytes for the pad's own time stamp instead of sending them at the moment of the call.
void V9MiniKeyboardViewController::processMidi(std::span<const uint8_t> bytes, uint64_t time) {
    if (bytes.empty() || appEnvironment == nullptr || midi == nullptr) return;
    midi->queueMidi(time, bytes);
}

// The messages share one time stamp and pass through processMidi, so they too are dropped without
// an environment.
void V9MiniKeyboardViewController::allNoteOff(uint64_t time) {
    for (const PerformMessage& message : PerformMidi::allNotesOff()) processMidi(message, time);
}

// Channel 0 stands in when there is no host; the mask keeps the parameter within 0 to 15.
int V9MiniKeyboardViewController::retrieveCurrentTrackMIDIChannel() const {
    if (engineHost == nullptr) return 0;
    return engineHost->getTrackParameter(engineHost->getCurrentTrack(), kTrackMidiChannel, 0, 0) & 0x0F;
}

} // namespace zem
