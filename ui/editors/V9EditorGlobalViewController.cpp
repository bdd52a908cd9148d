// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorGlobalViewController.h"

#include "app/V9PreferencesDialog.h"
#include "app/bridge/HostEventNames.h"
#include "app/midi/V9BTMIDICentralViewController.h"
#include "engine/host/GlobalParameters.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9MidiChannelBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/TuningScaleTypeNames.h"
#include "ui/editors/V9ScaleTypeBrowserViewController.h"
#include "ui/main/V9PageViewController.h"

#include <memory>

namespace zem::ui {

namespace {

// Page points; the content area is 938 x 542.
constexpr QRectF kMidiSection(0, 0, 466, 542);
// Two sections of 466 points with a 6-point gap fill the page exactly: 466 + 6 = 472 and 472 + 466
// = 938.
constexpr QRectF kKeyboardSection(472, 0, 466, 542);
// The title lies inside the first band, at y 0 to 28 of its section.
constexpr double kSubgroupTitleHeight = 28;

// The y is measured from the top of the section, since the frames become subviews of it and not of
// the page.
struct Band {
    double y, height; // a subgroup frame across its section
};
// Neighbouring bands leave 2 points between them and end at the section's height: 0 + 186 = 186,
// then 188 + 186 = 374, then 376 + 166 = 542.
constexpr Band kMidiBands[] = {{0, 186}, {188, 186}, {376, 166}};
// The same sum with a tall middle band for the piano keys: 188 + 313 = 501, then 503 + 39 = 542.
// Keep three bands here, because makeSection takes an array of exactly three.
constexpr Band kKeyboardBands[] = {{0, 186}, {188, 313}, {503, 39}};

// Unlike the bands, captions are placed in page points, because they are added to the root view;
// those of the keyboard section therefore start beyond x = 472. The text is read as Latin-1.
struct Caption {
    double x, y, width;
    const char* text;
    Qt::Alignment alignment;
};
constexpr double kGlobalLabelHeight = 22;
// A centred caption is placed by its whole frame, so moving one means keeping x + width / 2:
// "MIDI" has 138 + 95 = 233, the middle of its 466-point section.
constexpr Caption kGlobalCaptions[] = {
    {138, 50, 190, "MIDI", Qt::AlignHCenter},
    {150, 217, 160, "GLOBAL PITCHBEND", Qt::AlignHCenter},
    {187, 404, 88, "MIDI FILTER", Qt::AlignHCenter},
    {672, 50, 66, "TUNING", Qt::AlignHCenter},
    {678, 217, 52, "SCALE", Qt::AlignHCenter},
    {519, 512, 160, "AUDIO/OTHER SETTINGS", Qt::AlignHCenter},
};
constexpr double kFunctionLabelHeight = 12;
// The last three captions of the MIDI half are aligned left and start at 160, which is 26 points
// right of the filter toggles' edge at 134. The toggles are built with an empty title, so these
// labels are their visible names.
constexpr Caption kFunctionCaptions[] = {
    {60, 92, 190, "BLUETOOTH MIDI", Qt::AlignHCenter},
    {231, 92, 160, "GLOBAL MIDI CHANNEL", Qt::AlignHCenter},
    {286, 258, 52, "RANGE", Qt::AlignHCenter},
    {160, 448, 190, "CONTROL CHANGE FILTER", Qt::AlignLeft},
    {160, 478, 228, "COMBI/PROG CHANGE FILTER", Qt::AlignLeft},
    {160, 508, 150, "AFTER TOUCH FILTER", Qt::AlignLeft},
    {564, 92, 126, "MASTER TUNE A4", Qt::AlignHCenter},
    {746, 92, 90, "TRANSPOSE", Qt::AlignHCenter},
    {562, 258, 76, "ROOT KEY", Qt::AlignHCenter},
    {744, 258, 92, "SCALE TYPE", Qt::AlignHCenter},
};

constexpr QRectF kBtMidiButton(124, 126, 60, 26);
constexpr QRectF kMidiChButton(287, 126, 48, 26);
constexpr QRectF kPitchbendButton(122, 302, 80, 16);
constexpr QRectF kPitchbendRangeKnob(279, 280, 64, 64);
// The three filter rows are 30 points apart, and each toggle starts 2 points above its caption
// (446 against 448). A row has to be moved in both tables.
constexpr QRectF kCcFilterButton(134, 446, 200, 16);
constexpr QRectF kProgramChangeFilterButton(134, 476, 200, 16);
constexpr QRectF kAfterTouchFilterButton(134, 506, 200, 16);
constexpr QRectF kMasterTuneButton(582, 126, 90, 26);
constexpr QRectF kTransposeKnob(758, 112, 64, 64);
constexpr QRectF kRootKeyKnob(568, 280, 64, 64);
constexpr QRectF kScaleTypeButton(684, 296, 208, 26);
constexpr QRectF kOtherSettingsButton(725, 509, 120, 26);
constexpr double kButtonFontSize = 14;
constexpr double kOtherSettingsFontSize = 12;
constexpr int kToggleImageLeft = 0; // the toggle factory's alignment: image left, caption right

// One column of 35 points for each semitone, black and white alike: note 0 starts at 495 and note
// 11 at 495 + 385 = 880, ending at 915, inside the page width of 938.
QRectF keyImageFrame(int note) {
    return QRectF(495 + 35 * note, 383, 35, 100);
}
// Each button sits on its key with 2 points free at either side: 497 = 495 + 2 and 31 = 35 - 4.
// Vertically it covers 434 to 460 of a key that runs from 383 to 483.
QRectF microTuneFrame(int note) {
    return QRectF(497 + 35 * note, 434, 31, 26);
}
// Takes a semitone within one octave counted from C, 0 to 11. There is no wrapping, so 13 would
// count as white although it is a C sharp.
bool isBlackKey(int note) {
    return note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
}

// Tuning is held as an integer in hundredths of a hertz, so 440.00 Hz is 44000.
constexpr int kMasterTuneMinimum = 42000; // 420.00 Hz
constexpr int kMasterTuneResolution = 4001;
constexpr int kMicroTuneMinimum = -99; // cents
// -99 + 199 - 1 = 99, so the range is symmetric and includes 0.
constexpr int kMicroTuneResolution = 199;
constexpr double kDisabledAlpha = 0.4;

// Builds one section and adds it to the root. The children use coordinates local to the section,
// so only the frame decides where it lands on the page. The title is added after the frames
// because it overlaps the first of them.
TransparentView* makeSection(View* root, const QRectF& frame, const Band (&bands)[3], const QString& title) {
    auto* section = new TransparentView(frame);
    section->setBackgroundColor(Qt::transparent);
    section->setClipsToBounds(true);
    section->setCornerRadius(6);
    for (const Band& b : bands)
        section->addSubview(V9UIFactory::generateSubgroupFrameAt(QRectF(0, b.y, frame.width(), b.height)));
    section->addSubview(
        V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, frame.width(), kSubgroupTitleHeight), title));
    root->addSubview(section);
    return section;
}

} // namespace

// Only the page number is fixed here. The control pointers stay null until setupOutlets builds the
// views.
V9EditorGlobalViewController::V9EditorGlobalViewController(QObject* parent)
    : V9EditorViewController(kGlobalPage, parent) {}

// A caller cannot tell a missing host from a stored 0, which is why the update methods test host()
// before they show anything.
int V9EditorGlobalViewController::getGlobalParameter(int id, int index) const {
    return host() ? host()->getGlobalParameter(id, index, 0) : 0;
}

// Builds sections, captions and controls in that order and gives the controls their ranges and
// tags before the first read of the host. For the knobs, the filters and master tune the tag is
// the global parameter id, which the shared handlers use to decide what to write.
void V9EditorGlobalViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(V9UIFactory::backgroundColor());
    midiSectionView = makeSection(root, kMidiSection, kMidiBands, QStringLiteral("MIDI SETTING"));
    keyboardSectionView =
        makeSection(root, kKeyboardSection, kKeyboardBands, QStringLiteral("KEYBOARD SETTING"));

    for (const Caption& c : kGlobalCaptions)
        root->addSubview(V9UIFactory::generateGlobalLabelAt(QRectF(c.x, c.y, c.width, kGlobalLabelHeight),
                                                            QString::fromLatin1(c.text), c.alignment));
    for (const Caption& c : kFunctionCaptions)
        root->addSubview(V9UIFactory::generateFunctionLabelAt(QRectF(c.x, c.y, c.width, kFunctionLabelHeight),
                                                              QString::fromLatin1(c.text), c.alignment));

    // The member pointer is captured by value, so the callback does not depend on this local
    // helper, which is gone once setupOutlets returns.
    auto onTouchUp = [this](Button* button, void (V9EditorGlobalViewController::*handler)(Control*)) {
        button->addTarget(this, TouchUpInside,
                          [this, handler](Control* sender, ControlEvent) { (this->*handler)(sender); });
    };
    // For the controls that have a handler of their own; the knobs and filters go through bindKnob
    // and bindToggle instead.
    auto onValueChanged = [this](Control* control, void (V9EditorGlobalViewController::*handler)(Control*)) {
        control->addTarget(this, ValueChanged,
                           [this, handler](Control* sender, ControlEvent) { (this->*handler)(sender); });
    };

    // MIDI
    btMidiButton =
        V9UIFactory::generateTitledButtonAt(kBtMidiButton, QStringLiteral("Search"), kButtonFontSize);
    onTouchUp(btMidiButton, &V9EditorGlobalViewController::btMidiButtonPushed);
    root->addSubview(btMidiButton);

    // The title is only an initial one: updateMidiSetting writes the number without padding, so
    // channel 0 then reads "1".
    midiChButton = V9UIFactory::generateTitledButtonAt(kMidiChButton, QStringLiteral("01"), kButtonFontSize);
    midiChButton->setTag(kGlobalMidiChannel);
    midiChButton->setAccessibilityLabel(QString()); // reads its title
    onTouchUp(midiChButton, &V9EditorGlobalViewController::midiChButtonPushed);
    root->addSubview(midiChButton);

    // The button's caption carries its state, so it starts as DISABLE and showPitchbendCaption
    // rewrites it after each read of the host.
    globalPitchbendButton =
        V9UIFactory::generateToggleButtonAt(kPitchbendButton, QStringLiteral("DISABLE"), kToggleImageLeft);
    globalPitchbendButton->setTag(kGlobalPitchBend);
    onValueChanged(globalPitchbendButton, &V9EditorGlobalViewController::pitchbendButtonPushed);
    root->addSubview(globalPitchbendButton);

    pitchbendRangeKnob = V9UIFactory::generateRotaryKnobAt(kPitchbendRangeKnob);
    pitchbendRangeKnob->setMinValue(-12);
    // 25 positions from -12 give -12 to 12, with 0 in the middle.
    pitchbendRangeKnob->setKnobResolution(25);
    pitchbendRangeKnob->setTag(kGlobalBendRange);
    bindKnob(pitchbendRangeKnob);
    root->addSubview(pitchbendRangeKnob);

    // A row holds the address of the member pointer, so one loop can create a button and also
    // store it in its outlet for updateMidiSetting.
    struct Filter {
        ToggleButton** outlet;
        QRectF frame;
        int id;
        const char* label;
    };
    const Filter filters[] = {
        {&ccFilterButton, kCcFilterButton, kGlobalControlChangeReceive, "control change filter"},
        {&programChangeFilterButton, kProgramChangeFilterButton, kGlobalProgramChangeReceive,
         "combi program filter"},
        {&afterTouchFilterButton, kAfterTouchFilterButton, kGlobalAftertouchReceive, "after touch filter"},
    };
    for (const Filter& f : filters) {
        ToggleButton* b = V9UIFactory::generateToggleButtonAt(f.frame, QStringLiteral(""), kToggleImageLeft);
        // toggleButtonPushed learns from this tag which filter was pushed; a wrong id would flip
        // another setting.
        b->setTag(f.id);
        // The button has no title of its own, so a screen reader needs the name given explicitly.
        b->setIsAccessibilityElement(true);
        b->setAccessibilityLabel(QString::fromLatin1(f.label));
        bindToggle(b);
        root->addSubview(b);
        *f.outlet = b;
    }

    // Keyboard
    masterTuneButton = V9UIFactory::generateSlideValueButtonAt(kMasterTuneButton);
    masterTuneButton->setMinValue(kMasterTuneMinimum);
    masterTuneButton->setResolution(kMasterTuneResolution);
    masterTuneButton->setFormatter(std::make_shared<MasterTuneKnobValueFormatter>());
    masterTuneButton->setDetailEditEnabled(true);
    masterTuneButton->setParameterName(QStringLiteral("Master Tune A4"));
    masterTuneButton->setController(this);
    // masterTuneValueChanged writes to the parameter named by this tag.
    masterTuneButton->setTag(kGlobalMasterTune);
    onValueChanged(masterTuneButton, &V9EditorGlobalViewController::masterTuneValueChanged);
    root->addSubview(masterTuneButton);

    transposeKnob = V9UIFactory::generateRotaryKnobAt(kTransposeKnob);
    transposeKnob->setMinValue(-24);
    // 49 positions from -24 give two octaves down and two octaves up.
    transposeKnob->setKnobResolution(49);
    transposeKnob->setTag(kGlobalTranspose);
    bindKnob(transposeKnob);
    root->addSubview(transposeKnob);

    rootKeyKnob = V9UIFactory::generateRotaryKnobAt(kRootKeyKnob);
    rootKeyKnob->setMinValue(0);
    // Twelve positions, 0 to 11, one for each semitone; the formatter supplies the text shown for
    // them.
    rootKeyKnob->setKnobResolution(12);
    rootKeyKnob->setFormatter(std::make_shared<RootKeyKnobValueFormatter>());
    rootKeyKnob->setTag(kGlobalRootKey);
    // The second argument selects altKnobValueChanged, because the root key is written in the
    // switch form and not in the value form.
    bindKnob(rootKeyKnob, true);
    root->addSubview(rootKeyKnob);

    scaleTypeButton =
        V9UIFactory::generateTitledButtonAt(kScaleTypeButton, TuningScaleTypeNames::name(0), kButtonFontSize);
    scaleTypeButton->setTag(kGlobalScaleType);
    scaleTypeButton->setAccessibilityLabel(QString()); // reads its title
    onTouchUp(scaleTypeButton, &V9EditorGlobalViewController::scaleTypeButtonPushed);
    root->addSubview(scaleTypeButton);

    // Named once before the loop, since the twelve keys need only these two pictures.
    const Image white = Image::named(QStringLiteral("Zem_GlobalKey_White"));
    const Image black = Image::named(QStringLiteral("Zem_GlobalKey_Black"));
    // All keys are added before any micro-tune button, as each button lies over its key. Putting
    // both in one loop would change the order in which the views are added.
    for (int note = 0; note < kNoteCount; ++note) {
        auto* key = new ImageView(keyImageFrame(note), isBlackKey(note) ? black : white);
        root->addSubview(key);
        microTuneImages[size_t(note)] = key;
    }
    for (int note = 0; note < kNoteCount; ++note) {
        SlideValueButton* b = V9UIFactory::generateSlideValueButtonAt(microTuneFrame(note));
        b->setMinValue(kMicroTuneMinimum);
        b->setResolution(kMicroTuneResolution);
        b->setValue(0);
        // Here the tag is the note and not a parameter id. These buttons must not be bound to the
        // shared handlers: note 3 would then be written to global parameter 3.
        b->setTag(note);
        onValueChanged(b, &V9EditorGlobalViewController::microTuneValueChanged);
        root->addSubview(b);
        microTuneButtons[size_t(note)] = b;
    }

    otherSettingsButton = V9UIFactory::generateTitledButtonAt(kOtherSettingsButton, QStringLiteral("OPEN"),
                                                              kOtherSettingsFontSize);
    onTouchUp(otherSettingsButton, &V9EditorGlobalViewController::otherSettingsButtonPushed);
    root->addSubview(otherSettingsButton);

    // Has to come last, because the update methods use the controls without testing the pointers
    // for null.
    updateUI();
}

// Reads the whole page from the host. Both halves repeat the guard since they can also be called
// alone, as the toggle handlers do with updateMidiSetting.
void V9EditorGlobalViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    updateMidiSetting();
    updateKeyboardSetting();
}

// Also covers the scale title and the micro-tune row, although these stand in the keyboard
// section. After a change of scale, updateKeyboardSetting alone would leave them stale.
void V9EditorGlobalViewController::updateMidiSetting() {
    if (!isViewLoaded() || !host()) return;
    // The host counts channels from 0 and the page from 1: 0 shows as "1" and 15 as "16".
    midiChButton->setTitle(QString::number(getGlobalParameter(kGlobalMidiChannel) + 1));
    const int type = getGlobalParameter(kGlobalScaleType);
    scaleTypeButton->setTitle(TuningScaleTypeNames::name(type));
    pitchbendRangeKnob->setValue(getGlobalParameter(kGlobalBendRange));
    // Only the value 1 counts as on; any other value shows DISABLE.
    const bool bendOn = getGlobalParameter(kGlobalPitchBend) == 1;
    globalPitchbendButton->setIsOn(bendOn);
    // A filter button is lit while its messages are filtered out (not received).
    ccFilterButton->setIsOn(getGlobalParameter(kGlobalControlChangeReceive) != 1);
    programChangeFilterButton->setIsOn(getGlobalParameter(kGlobalProgramChangeReceive) != 1);
    afterTouchFilterButton->setIsOn(getGlobalParameter(kGlobalAftertouchReceive) != 1);
    showPitchbendCaption(bendOn);
    // The built-in scales show their fixed offsets, dimmed: only a user scale takes edits.
    const bool user = TuningScaleTypeNames::isUserScale(type);
    // The note is passed as the index of the scale offset, so button n always shows the offset of
    // semitone n.
    for (int note = 0; note < kNoteCount; ++note) {
        SlideValueButton* b = microTuneButtons[size_t(note)];
        b->setValue(getGlobalParameter(kGlobalScaleOffset, note));
        b->setEnabled(user);
        b->setAlpha(user ? 1.0 : kDisabledAlpha);
    }
}

// Values pass unscaled in both directions: 44000 from the host is 44000 on the master tune button,
// and only its formatter deals with the display.
void V9EditorGlobalViewController::updateKeyboardSetting() {
    if (!isViewLoaded() || !host()) return;
    masterTuneButton->setValue(getGlobalParameter(kGlobalMasterTune));
    transposeKnob->setValue(getGlobalParameter(kGlobalTranspose));
    rootKeyKnob->setValue(getGlobalParameter(kGlobalRootKey));
}

// Sets the visible text and the accessibility label together, so that what is read aloud cannot
// differ from what is shown.
void V9EditorGlobalViewController::showPitchbendCaption(bool on) {
    const QString caption = on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    globalPitchbendButton->label()->setText(caption);
    globalPitchbendButton->setAccessibilityLabel(caption);
}

// The sender's tag picks the parameter, so one handler serves several knobs. A null sender or
// another kind of control fails the cast and is ignored.
void V9EditorGlobalViewController::knobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender)) setGlobalValueParameter(knob->tag(), knob->value());
}

// Differs from knobValueChanged only in the setter, which is the switch form.
void V9EditorGlobalViewController::altKnobValueChanged(Control* sender) {
    if (auto* knob = dynamic_cast<RotaryKnob*>(sender)) setGlobalSwitchParameter(knob->tag(), knob->value());
}

void V9EditorGlobalViewController::toggleButtonPushed(Control* sender) {
    auto* toggle = dynamic_cast<ToggleButton*>(sender);
    if (!toggle || !host()) return;
    // The host flips the bit whatever it is sent; reading back keeps the button on the
    // host's state even when the two were out of step before the push.
    setGlobalValueParameter(toggle->tag(), toggle->isOn() ? 1 : 0);
    // Reads all three filters again. If the receive bit was 1 before the push it is now 0, and the
    // button shows as lit.
    updateMidiSetting();
}

// Names the parameter directly instead of using the sender's tag, and then reads the host back in
// the same way as the filters.
void V9EditorGlobalViewController::pitchbendButtonPushed(Control* sender) {
    auto* toggle = dynamic_cast<ToggleButton*>(sender);
    if (!toggle || !host()) return;
    setGlobalValueParameter(kGlobalPitchBend, toggle->isOn() ? 1 : 0);
    updateMidiSetting(); // the caption follows the host's bit
}

// Nothing is read back: the button already shows the value that it sends.
void V9EditorGlobalViewController::masterTuneValueChanged(Control* sender) {
    if (auto* b = dynamic_cast<SlideValueButton*>(sender)) setGlobalValueParameter(b->tag(), b->value());
}

// Calls the host directly because the offset needs a note besides the id and the value. Note 4 set
// to -14 cents becomes index 4 with value -14.
void V9EditorGlobalViewController::microTuneValueChanged(Control* sender) {
    auto* b = dynamic_cast<SlideValueButton*>(sender);
    if (b && host()) host()->setGlobalParameter(kGlobalScaleOffset, b->tag(), b->value(), 0, nullptr);
}

void V9EditorGlobalViewController::midiChButtonPushed(Control* sender) {
    // One chooser at a time: a push while something is already presented is ignored.
    if (presentedViewController() != nullptr) return;
    auto* chooser = new V9MidiChannelBrowserViewController;
    // The chooser gets the host's channel, counted from 0, before it is presented, so it opens on
    // the current choice.
    chooser->setChannel(getGlobalParameter(kGlobalMidiChannel));
    chooser->setDelegate(this);
    // A call without a sender still needs a view for the popover to point at, so the page's own
    // button is used.
    presentChooser(chooser, sender ? sender : midiChButton, kChooserArrows);
}

// The title is made from what the host returns after the write and not from the browser's choice,
// so it shows the channel actually held.
void V9EditorGlobalViewController::channelChanged(V9MidiChannelBrowserViewController& browser) {
    if (!host()) return;
    setGlobalSwitchParameter(kGlobalMidiChannel, browser.channel());
    midiChButton->setTitle(QString::number(getGlobalParameter(kGlobalMidiChannel) + 1));
}

void V9EditorGlobalViewController::scaleTypeButtonPushed(Control* sender) {
    if (presentedViewController() != nullptr) return;
    auto* chooser = new V9ScaleTypeBrowserViewController;
    // The current type is set before the chooser is shown, as with the channel.
    chooser->setType(getGlobalParameter(kGlobalScaleType));
    chooser->setDelegate(this);
    presentChooser(chooser, sender ? sender : scaleTypeButton, kChooserArrows);
}

// Going from a built-in scale to a user scale enables the twelve micro-tune buttons here, and
// going back dims them again.
void V9EditorGlobalViewController::typeChanged(V9ScaleTypeBrowserViewController& browser) {
    if (!host()) return;
    setGlobalSwitchParameter(kGlobalScaleType, browser.type());
    updateUI(); // the title and the micro-tune row follow at once
}

void V9EditorGlobalViewController::btMidiButtonPushed(Control*) {
    // Devices paired in the desktop's Bluetooth settings are ordinary MIDI ports: there is
    // no pairing view to present (createInstance answers null), so a push opens nothing.
    if (presentedViewController() != nullptr || !V9BTMIDICentralViewController::isAvailable()) return;
}

void V9EditorGlobalViewController::otherSettingsButtonPushed(Control*) {
    openApplicationSettings();
}

std::vector<V9EditorViewController::Observer> V9EditorGlobalViewController::observers() {
    // Both events get the same full read; the contents of the notification are not used.
    auto refresh = [this](const Notification&) { updateUI(); };
    // A global or all-data System Exclusive import replaces the global record and posts
    // only its own notification, so the page reads everything again on it too.
    return {{V9HostEventSessionDidChange, refresh}, {V9HostEventSyxImport, refresh}};
}

} // namespace zem::ui
