// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/ScaleHostEventListener.h"
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"
#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "engine/host/TrackParameters.h"

#include "ui/perform/V9KeyboardViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/EnvironmentMidiSender.h"
#include "ui/perform/JumelControlView.h"
#include "ui/perform/KeyboardControlView.h"
#include "ui/perform/ModWheelControl.h"
#include "ui/perform/PerformMidi.h"
#include "ui/perform/V9Jumel.h"
#include "ui/perform/V9ScaleChooserViewController.h"

#include <algorithm>
#include <cmath>

namespace zem {

namespace {

// Builds a performance page with two interchangeable faces and turns what is played on them into
// MIDI. viewDidLoad creates the pad engine, builds both faces and lets updateMode show one of
// them. Strip keys, wheels and the engine's pitch notes meet in processMidiNow, with the channel
// read from the host for every message. Pad touches take a longer way: the surfaces report to the
// page, the page forwards them to the engine, and pitch notes come back through the engine's
// delegate. viewDidLoad hands the environment and the scale to the engine and the setters do not,
// so both must be set before the view loads.
constexpr double kPageWidth = 1024, kPageHeight = 310;
constexpr double kTopButtonWidth = 58, kTopButtonHeight = 21;
constexpr double kWheelInset = 12;
constexpr float kBendPerStep = 0.015873017f; // about 1 / 63
constexpr int kWhiteKeyNotes[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr double kChordCellWidth = 62, kChordCellHeight = 28, kChordMargin = 3;

const char* const kAssignLabels[] = {"joystick", "osc", "filter", "effect"};
const char* const kVoiceLabels[] = {"one voice", "two voices", "three voices", "four voices"};

QRectF grown(const QRectF& r, double by) {
    return r.adjusted(-by, -by, by, by);
}

// Grows the cell by the same margin that chordButton insets its image, so the picture keeps 62 x
// 28 while the button measures 68 x 34.
QRectF chordCell(double x, double y) {
    return grown(QRectF(x, y, kChordCellWidth, kChordCellHeight), kChordMargin);
}

} // namespace

// The wheel runs from -63 to 63 and the fraction is cut toward zero, so anything between -1 and 1
// gives no bend. A value of 32.7 becomes 32, then 32 * 8192 / 63, which rounds to 4161. Full up
// reaches 8192, one more than the signed 14-bit range holds, and the clamp brings it to 8191; full
// down gives exactly -8192.
int V9KeyboardViewController::pitchBendFromWheel(float value) {
    const int w = int(std::trunc(value));
    const float scaled = float(w * 8192) * kBendPerStep;
    const int b = int(std::round(scaled)); // std::round rounds halves away from zero
    return std::clamp(b, -8192, 8191);
}

// Cuts the fraction before clamping: 64.9 gives 64 and -3 gives 0.
int V9KeyboardViewController::modulationFromWheel(float value) {
    const float w = std::trunc(value);
    return int(std::clamp(w, 0.0f, 127.0f));
}

// Seven white keys make an octave, so the quotient picks the octave and the remainder the white
// key in it. Position 30 gives 12 * 4 + 4 = 52. Clamping has to come first, because a negative
// position would give a negative remainder and index before the table.
int V9KeyboardViewController::bottomKeyFor(int position) {
    const int p = std::clamp(position, keyboardOffsetMinimum, keyboardOffsetMaximum);
    return 12 * (p / 7) + kWhiteKeyNotes[p % 7];
}

// The pads stand 375 apart: pad 0 spans x 175 to 474 and pad 1 spans 550 to 849.
QRectF V9KeyboardViewController::jumelPadFrame(int index) {
    return QRectF(175 + 375 * index, 49, 299, 233);
}

V9KeyboardViewController::V9KeyboardViewController(QObject* parent) : ViewController(parent) {}

// The observer callbacks hold a bare pointer to this page, so they go first. The delegate pointers
// are then cleared, so that nothing still alive during the rest of the teardown calls into a page
// whose members are being destroyed.
V9KeyboardViewController::~V9KeyboardViewController() {
    observers.clear();
    if (keyboard) keyboard->setDelegate(nullptr);
    if (pad0) pad0->setDelegate(nullptr);
    if (pad1) pad1->setDelegate(nullptr);
    if (engine) engine->setDelegate(nullptr);
}

// Also drops a sender given earlier through setMidiSender, as the page goes back to the
// environment's own output. The previous EnvironmentMidiSender dies in the assignment, so sender
// must be pointed at the new one straight after. A null environment leaves sender null and
// processMidiNow silent.
void V9KeyboardViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    environmentSender =
        environment != nullptr ? std::make_unique<EnvironmentMidiSender>(*environment) : nullptr;
    sender = environmentSender.get();
    retrieveHost();
}

// Caches the host pointer that currentMidiCh and hostDspMode read. Call it again if the
// environment's host is replaced, or they go on using the old one.
void V9KeyboardViewController::retrieveHost() {
    engineHost = appEnvironment != nullptr ? appEnvironment->getHost() : nullptr;
}

void V9KeyboardViewController::setMidiSender(MidiSender* midi) {
    sender = midi;
    if (engine) engine->setMidiSender(midi);
}

void V9KeyboardViewController::loadView() {
    setView(new ui::View(QRectF(0, 0, kPageWidth, kPageHeight)));
}

// The engine comes first because updateMode may refresh the X/Y face from it. updateMode comes
// last because it touches views that both setup methods create.
void V9KeyboardViewController::viewDidLoad() {
    engine = std::make_unique<V9Jumel>();
    engine->setEnvironment(appEnvironment);
    engine->setDelegate(this);
    engine->setScale(scaleHost);
    // Hands over a sender that was set before the view loaded. With the environment's default
    // output the engine is given nothing beyond the environment itself.
    if (sender != environmentSender.get()) engine->setMidiSender(sender);
    setupOutlets();
    setupJumelPadView();
    updateMode();
}

// The strip keeps to the bottom edge and its height follows the page: at a page height of 310 it
// equals kWhiteKeyHeight, at 155 half of that. The side margins stay at 96 and 14, so a 1,024 wide
// page leaves 914 for the keys.
QRectF V9KeyboardViewController::keyboardViewFrame() {
    const QRectF page = view()->bounds();
    const double h = page.height() * KeyboardControlView::kWhiteKeyHeight / kPageHeight;
    return QRectF(page.left() + 96, page.bottom() - h, page.width() - 110, h);
}

// Measured from the right edge, leaving 11 beside the button, the same margin the mode button has
// on the left.
QRectF V9KeyboardViewController::closeButtonFrame() {
    const QRectF page = view()->bounds();
    return QRectF(page.right() - 69, 19, kTopButtonWidth, kTopButtonHeight);
}

// The index is also the position in octaveKeys, which viewWillLayoutSubviews relies on when it
// sets the frames again.
QRectF V9KeyboardViewController::octaveSwitchFrame(int index) const {
    return QRectF(686 + kTopButtonWidth * index, 20, kTopButtonWidth, kTopButtonHeight);
}

// Strip, octave switches and wheels are children of keyboardBackground and vanish with it. The
// close and mode buttons hang on the page itself, because they are needed on both faces.
void V9KeyboardViewController::setupOutlets() {
    ui::View* page = view();
    page->setBackgroundColor(QColor::fromRgbF(34 / 255.0f, 34 / 255.0f, 34 / 255.0f, 1.0f));

    keyboardBackground =
        new ui::ImageView(page->bounds(), ui::Image::named(QStringLiteral("Background_Keyboard")));
    keyboardBackground->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The picture carries the controls as subviews, so touches have to pass through it to them.
    keyboardBackground->setUserInteractionEnabled(true);
    page->addSubview(keyboardBackground);

    keyboard = new KeyboardControlView(keyboardViewFrame());
    keyboard->setDelegate(this);
    keyboard->setIsAccessibilityElement(true);
    keyboardBackground->addSubview(keyboard);
    keyboard->setBottomKey(calcBottomKey());

    // The tag is the signed step in white keys that octaveSwitchChanged adds to the position; 7
    // white keys are one octave.
    const auto octaveSwitch = [&](int index, int tag, const char* image, const char* label) {
        auto* key = new ui::Button(octaveSwitchFrame(index));
        key->setTag(tag);
        key->setBackgroundImage(
            ui::Image::named(QStringLiteral("OctaveButton_%1_Off").arg(QLatin1String(image))),
            ui::StateNormal);
        key->setBackgroundImage(
            ui::Image::named(QStringLiteral("OctaveButton_%1_On").arg(QLatin1String(image))),
            ui::StateHighlighted);
        key->setIsAccessibilityElement(true);
        key->setAccessibilityLabel(QString::fromLatin1(label));
        key->addTarget(this, ui::TouchDown,
                       [this, key](ui::Control*, ui::ControlEvent) { octaveSwitchChanged(key); });
        keyboardBackground->addSubview(key);
        octaveKeys.push_back(key);
    };
    octaveSwitch(0, -7, "Down", "octave down");
    octaveSwitch(1, 7, "Up", "octave up");

    // The frame is grown by kWheelInset on each side and the image inset by the same amount, so a
    // 15 x 160 picture gets a 39 x 184 touch area. With revert set the wheel returns to rest when
    // the touch ends, as the bend wheel does; the modulation wheel keeps its value.
    const auto wheel = [&](double x, float minimum, float maximum, bool revert) {
        auto* control =
            new ModWheelControl(grown(QRectF(page->bounds().left() + x, 99, 15, 160), kWheelInset));
        control->setImageEdgeInsets(ui::EdgeInsets{kWheelInset, kWheelInset, kWheelInset, kWheelInset});
        control->setMinimum(minimum);
        control->setMaximum(maximum);
        control->setRevertValueWhenTouchEnded(revert);
        control->setIsAccessibilityElement(true);
        keyboardBackground->addSubview(control);
        return control;
    };
    // A touch can end inside, outside or by being cancelled. Listening for the three together
    // means an interrupted gesture still sends its closing value.
    constexpr unsigned kEnd = ui::TouchUpInside | ui::TouchUpOutside | ui::TouchCancel;
    // The range has to agree with kBendPerStep, which maps 63 steps onto a full bend.
    bendWheel = wheel(18, -63, 63, true);
    bendWheel->addTarget(this, ui::ValueChanged,
                         [this](ui::Control*, ui::ControlEvent) { pitchBendValueChanged(bendWheel); });
    bendWheel->addTarget(this, ui::TouchDown,
                         [this](ui::Control*, ui::ControlEvent) { startTrackingPitchBendWheel(bendWheel); });
    bendWheel->addTarget(this, kEnd,
                         [this](ui::Control*, ui::ControlEvent) { endTrackingPitchBendWheel(bendWheel); });
    modulationWheel = wheel(60, 0, 127, false);
    modulationWheel->addTarget(this, ui::ValueChanged, [this](ui::Control*, ui::ControlEvent) {
        modWheelValueChanged(modulationWheel);
    });
    modulationWheel->addTarget(this, ui::TouchDown, [this](ui::Control*, ui::ControlEvent) {
        startTrackingModWheel(modulationWheel);
    });
    modulationWheel->addTarget(
        this, kEnd, [this](ui::Control*, ui::ControlEvent) { endTrackingModWheel(modulationWheel); });

    // Adds to the page, not to a face's background, so the button survives the switch of faces.
    const auto topButton = [&](const QRectF& frame, const char* label) {
        auto* key = new ui::Button(frame);
        key->setBackgroundColor(Qt::transparent);
        key->setBackgroundImage(ui::Image::named(QStringLiteral("KeyboardButton_Off")), ui::StateNormal);
        key->setBackgroundImage(ui::Image::named(QStringLiteral("KeyboardButton_On")), ui::StateHighlighted);
        key->setIsAccessibilityElement(true);
        key->setAccessibilityLabel(QString::fromLatin1(label));
        page->addSubview(key);
        return key;
    };
    close = topButton(closeButtonFrame(), "close");
    modeKey = topButton(QRectF(11, 19, kTopButtonWidth, kTopButtonHeight), "jumel pad");
    modeKey->addTarget(this, ui::TouchDown, [this](ui::Control*, ui::ControlEvent) { modeChanged(modeKey); });
}

// The on state and the finger-down state are independent, so four pictures are needed; the
// combined state covers a finger on a button that is already on. The tag holds the value that
// updateJumelUI compares with the engine or the scale. jumelBackground must exist before the first
// call.
ui::Button* V9KeyboardViewController::chordButton(const QRectF& frame, int tag, const char* label) {
    auto* key = new ui::Button(frame);
    key->setTag(tag);
    key->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_Off")), ui::StateNormal);
    key->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_On")), ui::StateSelected);
    key->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_Off_Highlighted")),
                            ui::StateHighlighted);
    key->setBackgroundImage(ui::Image::named(QStringLiteral("ChordButton_On_Highlighted")),
                            ui::StateSelected | ui::StateHighlighted);
    key->setImageEdgeInsets(ui::EdgeInsets{kChordMargin, kChordMargin, kChordMargin, kChordMargin});
    key->setIsAccessibilityElement(true);
    key->setAccessibilityLabel(QString::fromLatin1(label));
    jumelBackground->addSubview(key);
    return key;
}

// The captions lie over the pads, so they take no touches; otherwise a finger landing on a caption
// would not reach the pad under it.
ui::Label* V9KeyboardViewController::axisLabel(const QRectF& frame, const QString& text) {
    auto* label = new ui::Label(frame, text);
    label->setFont(ui::font(QStringLiteral("Futura-Medium"), 10));
    label->setTextColor(QColor::fromRgbF(2 / 3.0f, 2 / 3.0f, 2 / 3.0f));
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setAlpha(0.6);
    label->setUserInteractionEnabled(false);
    jumelBackground->addSubview(label);
    return label;
}

// Order matters here: subviews added later lie on top. The scale button goes over the display, and
// the captions go over the pads whose frames they are placed by.
void V9KeyboardViewController::setupJumelPadView() {
    ui::View* page = view();
    jumelBackground = new ui::ImageView(page->bounds(), ui::Image::named(QStringLiteral("Background_Jumel")));
    jumelBackground->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    jumelBackground->setUserInteractionEnabled(true);
    page->addSubview(jumelBackground);

    const QRectF lcdFrame(912, 100, 87, 16);
    lcd = new ui::Label(lcdFrame);
    lcd->setFont(ui::font(QStringLiteral("Futura"), 11));
    lcd->setBackgroundColor(Qt::transparent);
    lcd->setTextColor(QColor(227, 255, 158));
    lcd->setTextAlignment(Qt::AlignHCenter);
    lcd->setUserInteractionEnabled(false);
    jumelBackground->addSubview(lcd);

    // An invisible button reaching 5 beyond the display on every side, which makes the 87 x 16
    // text a 97 x 26 target.
    scaleKey = new ui::Button(grown(lcdFrame, 5));
    scaleKey->setBackgroundColor(Qt::transparent);
    scaleKey->setIsAccessibilityElement(true);
    scaleKey->setAccessibilityLabel(QStringLiteral("scale"));
    scaleKey->addTarget(this, ui::TouchDown,
                        [this](ui::Control*, ui::ControlEvent) { scaleButtonPushed(scaleKey); });
    jumelBackground->addSubview(scaleKey);

    // Index 0 must end up in pad0: the tracking callbacks tell the surfaces apart by comparing
    // with that pointer.
    const auto pad = [&](int index) {
        auto* surface = new JumelControlView(jumelPadFrame(index));
        surface->setDelegate(this);
        surface->setIsAccessibilityElement(true);
        jumelBackground->addSubview(surface);
        return surface;
    };
    pad0 = pad(0);
    pad1 = pad(1);

    // A 180 wide caption centred on the pad, its lower edge 7 above the pad's. For pad 0 that is y
    // 265 to 275.
    const auto xAxis = [&](JumelControlView* surface, const QString& text) {
        const QRectF f = surface->frame();
        return axisLabel(QRectF(f.center().x() - 90, f.bottom() - 17, 180, 10), text);
    };
    const auto yAxis = [&](JumelControlView* surface, const QString& text) {
        const QRectF f = surface->frame();
        ui::Label* label = axisLabel(QRectF(f.left() + 10, f.top() + 26, 10, 180), text);
        // A 180 x 10 caption turned to read bottom to top, centred where the frame was.
        const QPointF centre = label->center();
        // The text is laid out on a 180 wide line, and the quarter turn then makes it fill the 10
        // x 180 strip the label started with. The centre is read before the bounds change so that
        // it can be put back.
        label->setBounds(QRectF(0, 0, 180, 10));
        label->setCenter(centre);
        QTransform turn;
        turn.rotate(-90);
        label->setTransform(turn);
        return label;
    };
    // The parameter pad's captions start empty because they depend on the assign mode;
    // updateJumelUI fills them in. The pitch pad's captions are fixed.
    pad0X = xAxis(pad0, QString());
    pad1X = xAxis(pad1, QStringLiteral("PITCH"));
    pad0Y = yAxis(pad0, QString());
    pad1Y = yAxis(pad1, QStringLiteral("VARIATION"));

    // The tags 0 to 3 are the engine's parameter pad modes and fill a 2 x 2 block row by row: tag
    // 3 lands in column 1, row 1, at x 67, y 249 before the margin.
    for (int tag = 0; tag < 4; ++tag) {
        ui::Button* key =
            chordButton(chordCell(10 + 57 * (tag % 2), 206 + 43 * (tag / 2)), tag, kAssignLabels[tag]);
        key->addTarget(this, ui::TouchDown,
                       [this, key](ui::Control*, ui::ControlEvent) { paramAssignModeChanged(key); });
        assignKeys.push_back(key);
    }
    // The tag is the voice count itself, 1 to 4, so it runs one ahead of the grid index.
    for (int i = 0; i < 4; ++i) {
        ui::Button* key =
            chordButton(chordCell(895 + 58 * (i % 2), 206 + 43 * (i / 2)), i + 1, kVoiceLabels[i]);
        key->addTarget(this, ui::TouchDown,
                       [this, key](ui::Control*, ui::ControlEvent) { scaleModeChanged(key); });
        voiceKeys.push_back(key);
    }
    holdKey = chordButton(QRectF(28.5, 88, 82, 38), 0, "hold");
    holdKey->addTarget(this, ui::TouchDown,
                       [this](ui::Control*, ui::ControlEvent) { xAssignButtonPushed(holdKey); });
}

// May run before viewDidLoad has built anything, hence the check. The backgrounds resize
// themselves through their autoresizing masks.
void V9KeyboardViewController::viewWillLayoutSubviews() {
    if (!keyboard) return;
    keyboard->setFrame(keyboardViewFrame());
    close->setFrame(closeButtonFrame());
    for (size_t i = 0; i < octaveKeys.size(); ++i) octaveKeys[i]->setFrame(octaveSwitchFrame(int(i)));
}

// Clearing first keeps a repeated appearance from registering the same observers twice. The host
// mode matters to the page because it selects the effect captions, the scale because its name is
// on display.
void V9KeyboardViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    observers.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    observers.push_back(
        center.addObserver(V9HostEventModeDidChange, [this](const Notification&) { updateJumelUI(); }));
    observers.push_back(
        center.addObserver(ScaleScaleChangedNotification, [this](const Notification&) { updateJumelUI(); }));
}

void V9KeyboardViewController::viewDidDisappear(bool animated) {
    observers.clear();
    ViewController::viewDidDisappear(animated);
}

// setControlMode merely stores the face, so call this afterwards to show it. Modes other than 1
// show the keyboard.
void V9KeyboardViewController::updateMode() {
    if (!keyboard) return;
    if (mode == 1) {
        // Notes still held on the strip are released before it is hidden, as the keys can no
        // longer be let go of by hand on the other face.
        keyboard->allNoteOff();
        keyboardBackground->setHidden(true);
        keyboard->setHidden(true);
        jumelBackground->setHidden(false);
        // Names the face a press leads to, not the one now showing.
        modeKey->setAccessibilityLabel(QStringLiteral("keyboard"));
        updateJumelUI();
    } else {
        keyboardBackground->setHidden(false);
        keyboard->setHidden(false);
        jumelBackground->setHidden(true);
        modeKey->setAccessibilityLabel(QStringLiteral("jumel pad"));
    }
    // The X/Y background was added to the page after these two buttons and would otherwise cover
    // them.
    view()->bringSubviewToFront(close);
    view()->bringSubviewToFront(modeKey);
}

void V9KeyboardViewController::modeChanged(ui::Button*) {
    mode = mode == 0 ? 1 : 0;
    updateMode();
}

// From the start position 28 a press on the up switch gives 35 and a lowest note of 60. At either
// end the position is clamped, so a further press changes nothing.
void V9KeyboardViewController::octaveSwitchChanged(ui::Button* sw) {
    if (sw == nullptr) return;
    setKeyboardPosition(getKeyboardPosition() + sw->tag());
    if (keyboard) keyboard->setBottomKey(calcBottomKey());
}

// Stores the position without moving the strip; the caller passes calcBottomKey to the keyboard,
// as octaveSwitchChanged does.
void V9KeyboardViewController::setKeyboardPosition(int position) {
    keyboardPosition = std::clamp(position, keyboardOffsetMinimum, keyboardOffsetMaximum);
}

int V9KeyboardViewController::getKeyboardPosition() const {
    return std::clamp(keyboardPosition, keyboardOffsetMinimum, keyboardOffsetMaximum);
}

int V9KeyboardViewController::calcBottomKey() const {
    return bottomKeyFor(getKeyboardPosition());
}

// The mask keeps the note a valid 7-bit data byte. It wraps and does not clamp: 130 would sound as
// 2.
void V9KeyboardViewController::noteOn(KeyboardControlView&, int noteNumber) {
    processMidiNow(PerformMidi::noteOn(currentMidiCh(), noteNumber & 0x7F, kNoteVelocity));
}

void V9KeyboardViewController::noteOff(KeyboardControlView&, int noteNumber) {
    processMidiNow(PerformMidi::noteOff(currentMidiCh(), noteNumber & 0x7F));
}

// Pitch notes decided by the engine join the same path as the strip's, with the same fixed
// velocity.
void V9KeyboardViewController::noteOn(V9Jumel&, int noteNumber) {
    processMidiNow(PerformMidi::noteOn(currentMidiCh(), noteNumber & 0x7F, kNoteVelocity));
}

void V9KeyboardViewController::noteOff(V9Jumel&, int noteNumber) {
    processMidiNow(PerformMidi::noteOff(currentMidiCh(), noteNumber & 0x7F));
}

// Touch-down, movement and release each send the wheel's present value, so a touch that never
// moves the wheel is still reported.
void V9KeyboardViewController::startTrackingPitchBendWheel(ModWheelControl* wheel) {
    if (wheel) midiPitchbend(pitchBendFromWheel(wheel->value()));
}

void V9KeyboardViewController::pitchBendValueChanged(ModWheelControl* wheel) {
    if (wheel) midiPitchbend(pitchBendFromWheel(wheel->value()));
}

void V9KeyboardViewController::endTrackingPitchBendWheel(ModWheelControl* wheel) {
    if (wheel) midiPitchbend(pitchBendFromWheel(wheel->value()));
}

void V9KeyboardViewController::startTrackingModWheel(ModWheelControl* wheel) {
    if (wheel) midiModulation(modulationFromWheel(wheel->value()));
}

void V9KeyboardViewController::modWheelValueChanged(ModWheelControl* wheel) {
    if (wheel) midiModulation(modulationFromWheel(wheel->value()));
}

void V9KeyboardViewController::endTrackingModWheel(ModWheelControl* wheel) {
    if (wheel) midiModulation(modulationFromWheel(wheel->value()));
}

// Shifts the signed bend to the unsigned 14-bit value MIDI carries: 0 becomes kBendCentre and 8191
// becomes 16383. Values beyond the range stick to the ends, so -9000 gives 0 and 9000 gives 16383.
void V9KeyboardViewController::midiPitchbend(int value) {
    const int u = value < -8192 ? 0 : value >= 8191 ? 16383 : value + PerformMidi::kBendCentre;
    processMidiNow(PerformMidi::pitchBend(currentMidiCh(), u));
}

// Controller 1 is MIDI's modulation wheel.
void V9KeyboardViewController::midiModulation(int value) {
    lastModulation = std::clamp(value, 0, 127);
    processMidiNow(PerformMidi::controller(currentMidiCh(), 1, lastModulation));
}

// The way out for the page's own messages. An environment is required even when setMidiSender has
// supplied a different output.
void V9KeyboardViewController::processMidiNow(std::span<const uint8_t> bytes) {
    if (bytes.empty() || appEnvironment == nullptr || sender == nullptr) return;
    sender->sendNow(bytes);
}

// Looked up for each message, so a change of track takes effect with the next one. The mask keeps
// the result within the sixteen MIDI channels.
int V9KeyboardViewController::currentMidiCh() const {
    if (engineHost == nullptr) return 0;
    return engineHost->getTrackParameter(engineHost->getCurrentTrack(), kTrackMidiChannel, 0, 0) & 0x0F;
}

// Reads the state back from the engine and the scale instead of trusting the buttons, so it can be
// called after any change. Without a scale the display keeps its text and no voice switch is lit.
void V9KeyboardViewController::updateJumelUI() {
    if (!engine || !lcd) return;
    if (scaleHost != nullptr) lcd->setText(QString::fromLatin1(scaleTypeName(scaleHost->type())));
    holdKey->setSelected(engine->isParameterHold());
    for (ui::Button* key : assignKeys) key->setSelected(engine->paramPadMode() == key->tag());
    for (ui::Button* key : voiceKeys)
        key->setSelected(scaleHost != nullptr && scaleHost->voiceCount() == key->tag());
    switch (engine->paramPadMode()) {
    case 0:
        pad0X->setText(QStringLiteral("PITCH"));
        pad0Y->setText(QStringLiteral("MG"));
        break;
    case 1:
        pad0X->setText(QStringLiteral("OSC BALANCE"));
        pad0Y->setText(QStringLiteral("LEVEL"));
        break;
    case 2:
        pad0X->setText(QStringLiteral("CUTOFF"));
        pad0Y->setText(QStringLiteral("RESONANCE"));
        break;
    case 3: {
        // The fourth mode drives two wet levels, and the host's mode decides whether the captions
        // name insert or master effects. That is why a host mode change also leads here.
        const bool insert = hostDspMode() == kHostModeProgram;
        pad0X->setText(insert ? QStringLiteral("IFX 1 WET LEVEL") : QStringLiteral("MFX 1 WET LEVEL"));
        pad0Y->setText(insert ? QStringLiteral("IFX 2 WET LEVEL") : QStringLiteral("MFX 2 WET LEVEL"));
        break;
    }
    default:
        break;
    }
}

// The mode changes only while the button is pressed; a call with an unpressed or null button just
// refreshes the display.
void V9KeyboardViewController::paramAssignModeChanged(ui::Button* sw) {
    if (sw != nullptr && sw->isHighlighted() && engine) engine->setParamPadMode(sw->tag());
    updateJumelUI();
}

// Works like paramAssignModeChanged, but the tag goes to the scale as its voice count.
void V9KeyboardViewController::scaleModeChanged(ui::Button* sw) {
    if (sw != nullptr && sw->isHighlighted() && scaleHost != nullptr) scaleHost->setVoiceCount(sw->tag());
    updateJumelUI();
}

// Hold lives in the engine; the button is lit afterwards from what the engine reports.
void V9KeyboardViewController::xAssignButtonPushed(ui::Button*) {
    if (engine) engine->setIsParameterHold(!engine->isParameterHold());
    updateJumelUI();
}

// A surface other than pad0 counts as the pitch pad. Move and release choose the same way, so a
// gesture stays with the part of the engine it began on.
void V9KeyboardViewController::jumelControlViewStartTracking(JumelControlView& surface, int x, int y) {
    if (!engine) return;
    if (&surface == pad0)
        engine->paramPadTouched(x, y);
    else
        engine->pitchPadTouched(x, y);
}

void V9KeyboardViewController::jumelControlViewMoveTracking(JumelControlView& surface, int x, int y) {
    if (!engine) return;
    if (&surface == pad0)
        engine->paramPadTouchMoved(x, y);
    else
        engine->pitchPadTouchMoved(x, y);
}

void V9KeyboardViewController::jumelControlViewEndTracking(JumelControlView& surface, int x, int y) {
    if (!engine) return;
    if (&surface == pad0)
        engine->paramPadTouchReleased(x, y);
    else
        engine->pitchPadTouchReleased(x, y);
}

// A press while the chooser is open closes it and does nothing more. If another controller is
// being presented, the press is ignored.
void V9KeyboardViewController::scaleButtonPushed(ui::Button*) {
    if (dismissPopover(true)) return;
    if (presentedViewController() != nullptr || !scaleKey) return;
    auto* chooser = new V9ScaleChooserViewController;
    chooser->setScale(scaleHost);
    ui::PresentationOptions o;
    o.style = ui::PresentationStyle::Popover;
    o.sourceView = scaleKey;
    o.sourceRect = scaleKey->bounds();
    o.arrowDirections = ui::ArrowDown;
    // Both pads and the voice switches stay playable under the chooser.
    o.passthroughViews.push_back(pad0);
    o.passthroughViews.push_back(pad1);
    for (ui::Button* key : voiceKeys) o.passthroughViews.push_back(key);
    // The callback can run while the page is being destroyed. It therefore checks the weak
    // reference to lifetime before it touches scaleSheet.
    o.onDismiss = [this, alive = std::weak_ptr<int>(lifetime)] {
        if (!alive.expired()) scaleSheet = nullptr;
    };
    scaleSheet = chooser;
    present(chooser, o, true);
}

// Returns whether a chooser was open, which scaleButtonPushed uses to tell closing from opening.
// The pointer is cleared at once, so a second call during the closing animation returns false.
bool V9KeyboardViewController::dismissPopover(bool animated) {
    if (!scaleSheet) return false;
    scaleSheet->dismiss(animated);
    scaleSheet = nullptr;
    return true;
}

int V9KeyboardViewController::hostDspMode() const {
    return engineHost != nullptr ? engineHost->getMode() : -1;
}

} // namespace zem
