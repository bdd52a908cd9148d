// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/MgSection.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/SectionKit.h"
#include "ui/editors/V9EditorViewController.h"

namespace zem::ui {

namespace {

// The position in the table is the button's tag and also the value written to the waveform
// parameter, so reordering the rows would change which waveform a button selects. Each picture
// starts 33 points right of its button's left edge and 1 point higher, which centres its 18 points
// on the button's 16.
struct WaveformSpec {
    const char* picture;       // "Waveform_<picture>_On" / "_Off"
    const char* accessibility; // of the button's text label
    QPointF button;            // page points, 80 x 16
    QPointF image;             // page points, 32 x 18
};

// By tag.
const WaveformSpec kWaveforms[MgSection::kWaveformCount] = {
    {"Triangle", "triangle", {381, 176}, {414, 175}}, {"SawUp", "up saw", {486, 146}, {519, 145}},
    {"SawDown", "down saw", {486, 176}, {519, 175}},  {"Square", "square", {381, 206}, {414, 205}},
    {"Sine", "sine", {381, 146}, {414, 145}},         {"SH", "sample and hold", {486, 206}, {519, 205}},
};

// In page coordinates. The subgroup frames inside it count from its own corner, so the frame at
// (104, 242) lies at (470, 242) of the page.
constexpr QRectF kSectionFrame(366, 0, 206, 542);

// The frame is in the parent's coordinates. The choice of parent matters: a button dims with the
// layer it was added to.
ToggleButton* addSwitch(View* parent, const QRectF& frame, const QString& text) {
    ToggleButton* b = V9UIFactory::generateToggleButtonAt(frame, text, 2);
    parent->addSubview(b);
    return b;
}

// On and "ENABLE", or off and "DISABLE"; the text is the label's accessibility label too.
void showState(ToggleButton* button, bool on) {
    button->setIsOn(on);
    const QString text = on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    Label* label = button->label();
    label->setText(text);
    label->setAccessibilityLabel(text);
}

// An inactive alpha of 0 hides the view and 0.2 leaves it faintly visible; in both cases it stops
// taking touches.
void setActive(View* v, bool active, double inactiveAlpha) {
    v->setAlpha(active ? 1.0 : inactiveAlpha);
    v->setUserInteractionEnabled(active);
}

} // namespace

// Only stores its arguments. The view pointers stay null until build(), so the refresh methods and
// setFramesActive() must not be called before it.
MgSection::MgSection(V9EditorViewController* page, Config config) : page(page), config(std::move(config)) {}

// Call it once: a second call would add another set of controls and overwrite the pointers to the
// first. The section's frames are relative to sectionView, while the captions, switches and knobs
// are placed in page coordinates.
void MgSection::build(View* layer, View* secondLayer) {
    sectionView = SectionKit::addSection(layer, kSectionFrame);
    // The four frames leave gaps of 2 points: rows 0-105, 107-240 and 242-542, the last split into
    // columns 0-102 and 104-206.
    mgView = SectionKit::addSubgroupFrame(sectionView, QRectF(0, 0, 206, 105));
    mgWaveformView = SectionKit::addSubgroupFrame(sectionView, QRectF(0, 107, 206, 133));
    mgKeyView = SectionKit::addSubgroupFrame(sectionView, QRectF(0, 242, 102, 300));
    mgTempoView = SectionKit::addSubgroupFrame(sectionView, QRectF(104, 242, 102, 300));
    sectionView->addSubview(V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, 206, 28), config.title));

    const QString disable = QStringLiteral("DISABLE");
    firstCaptionLabel = SectionKit::addCaption(layer, QRectF(367, 42, 100, 12), config.firstCaption);
    firstSwButton = addSwitch(layer, QRectF(381, 72, 80, 16), disable);
    // The handler captures `this`, so the section must stay alive and in place for as long as the
    // button can send events.
    firstSwButton->addTarget(page, ValueChanged, [this](Control*, ControlEvent) { firstSwButtonPushed(); });
    secondCaptionLabel = SectionKit::addCaption(secondLayer, QRectF(472, 42, 100, 12), config.secondCaption);
    secondSwButton = addSwitch(secondLayer, QRectF(486, 72, 80, 16), disable);
    secondSwButton->addTarget(page, ValueChanged, [this](Control*, ControlEvent) { secondSwButtonPushed(); });

    SectionKit::addCaption(layer, QRectF(368, 118, 202, 12), QStringLiteral("WAVEFORM"));
    for (int tag = 0; tag < kWaveformCount; ++tag) {
        const WaveformSpec& w = kWaveforms[tag];
        ToggleButton* b = addSwitch(layer, QRectF(w.button, QSizeF(80, 16)), QStringLiteral(""));
        // wfButtonPushed() reads the waveform back from this tag, which lets all six buttons share
        // one handler.
        b->setTag(tag);
        b->label()->setAccessibilityLabel(QString::fromLatin1(w.accessibility));
        b->addTarget(page, ValueChanged, [this](Control* sender, ControlEvent) { wfButtonPushed(sender); });
        wfButtons[size_t(tag)] = b;
        auto* image = new ImageView(QRectF(w.image, QSizeF(32, 18)));
        layer->addSubview(image);
        wfImages[size_t(tag)] = image;
    }

    SectionKit::addCaption(layer, QRectF(367, 264, 100, 12), QStringLiteral("KEY SYNC"));
    keySyncSwButton = addSwitch(layer, QRectF(381, 302, 80, 16), disable);
    // Here the tag is a program parameter id, not an index: with firstId 30, key sync gets 32 and
    // tempo sync 33. The page's toggleButtonPushed() receives just the sender, so the tag is what
    // tells the two switches apart.
    keySyncSwButton->setTag(id(KeySync));
    SectionKit::addCaption(layer, QRectF(367, 342, 100, 12), QStringLiteral("INTENSITY"));
    mgIntensityKnob = SectionKit::addKnob(page, layer, QPointF(385, 366), id(Intensity), 0, 100);
    SectionKit::addCaption(layer, QRectF(367, 448, 100, 12), QStringLiteral("DELAY"));
    mgDelayKnob = SectionKit::addKnob(page, layer, QPointF(385, 472), id(Delay), 0, 100);

    Label* tempo = SectionKit::addCaption(layer, QRectF(472, 252, 100, 36), QStringLiteral("TEMPO\nSYNC"));
    tempo->setNumberOfLines(2);
    tempoSyncSwButton = addSwitch(layer, QRectF(486, 302, 80, 16), disable);
    tempoSyncSwButton->setTag(id(TempoSync));
    for (ToggleButton* b : {keySyncSwButton, tempoSyncSwButton})
        b->addTarget(page, ValueChanged,
                     [p = page](Control* sender, ControlEvent) { p->toggleButtonPushed(sender); });
    mgFrequencyLabel = SectionKit::addCaption(layer, QRectF(472, 342, 100, 12), QStringLiteral("FREQ"));
    // Both knobs are built once at the same point and with the same id, 35 when firstId is 30.
    // They differ in range, 0-99 against 0-15, and in formatter; updateMg() decides which one is
    // seen and touched.
    mgFrequencyKnob = SectionKit::addKnob(page, layer, QPointF(490, 366), id(Frequency), 0, 100);
    mgTimeKnob = SectionKit::addKnob(page, layer, QPointF(490, 366), id(Frequency), 0, 16,
                                     std::make_shared<TempoTimesKnobValueFormatter>());
    mgBaseNoteLabel = SectionKit::addCaption(layer, QRectF(472, 448, 100, 12), QStringLiteral("BASE NOTE"));
    mgBaseNoteKnob = SectionKit::addKnob(page, layer, QPointF(490, 472), id(BaseNote), 0, 10,
                                         std::make_shared<BaseNoteKnobValueFormatter>(), true);
}

// Without a host every parameter reads as 0, so a refresh then shows the triangle selected and all
// the switches disabled instead of failing.
int MgSection::value(int track, Offset offset) const {
    CV9Host* host = page->host();
    return host ? host->getProgramParameter(track, id(offset), 0, 0) : 0;
}

// Flips the bits in the value just read from the host, not in what the buttons show, so the other
// target keeps its state: 3 with mask 1 becomes 2. The buttons' texts change only when
// updateSwitch() runs.
void MgSection::writeTargets(int flipMask) {
    // value() would answer 0 without a host, and the mask alone would then be written as if both
    // targets had been off.
    if (!page->host()) return;
    page->setProgramSwitchParameter(id(Targets), value(page->currentTrack(), Targets) ^ flipMask);
}

void MgSection::firstSwButtonPushed() {
    writeTargets(1); // 0, 1, 2, 3 -> 1, 0, 3, 2
}

void MgSection::secondSwButtonPushed() {
    writeTargets(2); // 0, 1, 2, 3 -> 2, 3, 0, 1
}

// Writes the choice only. Switching the other five buttons off is left to updateWaveform().
void MgSection::wfButtonPushed(Control* sender) {
    page->setProgramSwitchParameter(id(Waveform), sender->tag());
}

// Bit 0 is the first target and bit 1 the second, matching the masks 1 and 2 of the handlers. A
// value outside 0-3 shows both as disabled.
void MgSection::updateSwitch(int track) {
    const int v = value(track, Targets);
    showState(firstSwButton, v == 1 || v == 3);
    showState(secondSwButton, v == 2 || v == 3);
}

// Makes the six buttons exclusive by setting each one from a single value. A value outside 0-5
// matches no tag and leaves them all off.
void MgSection::updateWaveform(int track) {
    const int w = value(track, Waveform);
    for (int tag = 0; tag < kWaveformCount; ++tag) {
        const bool on = tag == w;
        wfButtons[size_t(tag)]->setIsOn(on);
        // With w = 3, tag 3 loads "Waveform_Square_On" and tag 0 "Waveform_Triangle_Off". The
        // names must match the image resources exactly.
        wfImages[size_t(tag)]->setImage(
            Image::named(QStringLiteral("Waveform_%1_%2")
                             .arg(QString::fromLatin1(kWaveforms[tag].picture),
                                  on ? QStringLiteral("On") : QStringLiteral("Off"))));
    }
}

// Tempo sync decides what the shared Frequency parameter means, so this must run again after it
// changes; refreshing the value alone would leave the wrong knob in front.
void MgSection::updateMg(int track) {
    const bool keySync = value(track, KeySync) == 1;
    const bool tempoSync = value(track, TempoSync) == 1;
    mgFrequencyLabel->setText(tempoSync ? QStringLiteral("TIMES") : QStringLiteral("FREQ"));
    // The hidden one of the two knobs on the same place takes no touch, so only one writes.
    setActive(mgFrequencyKnob, !tempoSync, 0);
    // Takes the opposite flag to the frequency knob, so exactly one of the pair is active.
    setActive(mgTimeKnob, tempoSync, 0);
    mgBaseNoteLabel->setAlpha(tempoSync ? 1.0 : 0.2);
    setActive(mgBaseNoteKnob, tempoSync, 0.2);
    // The engine answers the times 0-15 while tempo sync is on, else the frequency 0-99.
    const int rate = value(track, Frequency);
    // Both knobs get the same number, including the hidden one, for which it may belong to the
    // other scale. That does not show, because each change of tempo sync seen here sets both
    // again.
    mgFrequencyKnob->setValue(rate);
    mgTimeKnob->setValue(rate);
    mgDelayKnob->setValue(value(track, Delay));
    mgIntensityKnob->setValue(value(track, Intensity));
    mgBaseNoteKnob->setValue(value(track, BaseNote));
    showState(keySyncSwButton, keySync);
    showState(tempoSyncSwButton, tempoSync);
}

// Pass the page's current track: the target buttons write to currentTrack(), so refreshing from
// another would show one track and edit a different one.
void MgSection::updateAll(int track) {
    updateSwitch(track);
    updateWaveform(track);
    updateMg(track);
}

// Changes only the background colour of the frames; the buttons and knobs keep their alpha and
// still take touches.
void MgSection::setFramesActive(bool active) {
    const QColor c =
        active ? V9UIFactory::transparentBackgroundColor() : V9UIFactory::subgroupDisableBackgroundColor();
    for (View* v : {mgTempoView, mgKeyView, mgWaveformView, mgView}) v->setBackgroundColor(c);
}

} // namespace zem::ui
