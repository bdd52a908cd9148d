/*
 * Creates the panel's controls once, then moves, hides and relabels them by mode instead of
 * rebuilding them. Data runs both ways: updateUI copies the stored properties to the controls, and
 * a user's change is written to its property before send tells the delegate which one changed. A
 * new mode goes through setMode to layoutSubviews, which ends in updateUI. The handlers for the FX
 * buttons, bus buttons and on switches do not refresh the display themselves, so new titles and
 * styles wait for the owner's updateUI.
 */
#include "ui/editors/FxRouter.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxRouterBg.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/FxRouterLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zem {

namespace {

using F = V9UIFactory;

constexpr double kTitleHeight = 28;    // points
constexpr double kCornerRadius = 6;    // points
constexpr double kLeftViewWidth = 160; // points

// The side views follow the panel's width: x = scale x (W - anchor) with the scale in
// single precision, written as its two terms.
constexpr double kLeftScale = 0.15000000596046448; // 0.15 in single precision
constexpr double kLeftOffset = 116.5500046312809;  // 777 x kLeftScale
constexpr double kRightScale = 0.6499999761581421; // 0.65 in single precision
constexpr double kRightOffset = 466.0499829053879; // 717 x kRightScale
constexpr double kRightShift = 4;                  // points
// Half of 717, the anchor width behind kRightOffset, so the insert position also crosses zero
// (before its shift) at a panel 717 points wide.
constexpr double kInsertRightOffset = 358.5;       // points, after halving the width
constexpr double kInsertRightShift = 51;           // points

// Caption frames are in the right view's coordinates. The background's long lines start at the
// same x = 178; the first caption ends at y = 69, above the line at 72, and the second starts at
// 221, below the one at 217.
constexpr QRectF kInput1Frame(178, 57, 80, 12);
constexpr QRectF kInput2Frame(178, 221, 80, 12);
// Modes 0-1 end the lines in captions right-aligned at the line ends; the others put
// the captions centred over the bus buttons.
constexpr QRectF kCombiOutput1Frame(634, 57, 80, 12);
constexpr QRectF kCombiOutput2Frame(634, 221, 80, 12);
// 648 + 66 and 634 + 80 both give 714, so the two sets of captions share their right edge.
constexpr QRectF kBusOutput1Frame(648, 46, 66, 12);
constexpr QRectF kBusOutput2Frame(648, 184, 66, 12);

constexpr double kBusFontSize = 16; // points

// The resolution counts positions rather than naming the top value: 101 positions from 1 end at
// 101, and 100 from 0 end at 99.
constexpr int kPanMinimum = 1;
constexpr int kPanResolution = 101; // 1-101
constexpr int kPanCentre = 51;
constexpr int kLevelResolution = 100; // 0-99

struct ModeText {
    const char* title;
    const char* input1;
    const char* input2;
};

// Indexed directly by mode, so the rows must keep the order of the mode numbers. A row left out
// would still compile and leave null texts for the last mode.
const ModeText kModeTexts[kFxRouterModeCount] = {
    {"MASTER FX COMBI", "MFX MAIN", "MFX SUB"},
    {"MASTER FX COMBI", "MFX MAIN", "MFX SUB"},
    {"MASTER FX MULTI", "SEND 1", "SEND 2"},
    {"MASTER FX MULTI", "SEND 1", "SEND 2"},
    {"INSERT FX", "LEFT", "RIGHT"},
    {"INSERT FX -DRUMS-", "IFX MAIN", "IFX SUB"},
    {"INSERT FX -DRUMS-", "IFX MAIN", "IFX SUB"},
};

// The mode the SERIAL and PARALLEL switches lead to from each mode; mode 4 has no choice.
constexpr int kSerialMode[kFxRouterModeCount] = {0, 0, 2, 2, 4, 5, 5};
// Entries stay within their own family of modes: from mode 2 the serial table gives 2 and this one
// gives 3. A push on the routing already in use leads back to the same mode.
constexpr int kParallelMode[kFxRouterModeCount] = {1, 1, 3, 3, 4, 6, 6};

bool isCombination(int mode) {
    return mode == kFxRouterModeCombiSerial || mode == kFxRouterModeCombiParallel;
}
bool isMulti(int mode) {
    return mode == kFxRouterModeMultiSerial || mode == kFxRouterModeMultiParallel;
}
// Mode 4 also gives false, which makes layoutSubviews set the parallel switch on; both switches
// are hidden in that mode.
bool isSerial(int mode) {
    return mode == kFxRouterModeCombiSerial || mode == kFxRouterModeMultiSerial ||
           mode == kFxRouterModeDrumSerial;
}

// A caption whose spoken label follows its text.
void setCaption(ui::Label* label, const QString& text) {
    label->setText(text);
    label->setAccessibilityLabel(text);
}

// Bus 0 is part of the nextBus cycle, so the dashes are a normal choice for the user and not just
// a fallback.
QString busTitle(int bus) {
    if (bus == 1) return QStringLiteral("Main");
    if (bus == 2) return QStringLiteral("Sub");
    return QStringLiteral("----");
}

// The range, hint and formatter belong to the inner knob; the returned outer view is what gets
// placed and hidden.
SmallRotaryKnob* panKnob(const QRectF& frame) {
    auto* small = new SmallRotaryKnob(frame);
    RotaryKnob* knob = small->knob();
    knob->setMinValue(kPanMinimum);
    knob->setKnobResolution(kPanResolution);
    knob->setHintValue(kPanCentre);
    knob->setFormatter(std::make_shared<ComplexPanKnobValueFormatter>());
    knob->setKnobTipColor(F::knobTipColor());
    return small;
}

// Sets no minimum, so the 0-99 range rests on the knob's own default.
SmallRotaryKnob* levelKnob(const QRectF& frame) {
    auto* small = new SmallRotaryKnob(frame);
    small->knob()->setKnobResolution(kLevelResolution);
    return small;
}

} // namespace

// The views must be built here because the other methods use their pointers without a null check.
// No layout is run, so the mode's captions and hidden states are applied later, by layoutSubviews.
FxRouter::FxRouter(const QRectF& frame)
    : ui::Control(frame), onColour(QColor::fromRgbF(191.0f / 255.0f, 1.0f, 0.0f, 1.0f)),
      offColour(F::subgroupHeaderColor()) {
    setBackgroundColor(Qt::transparent);
    setupOutlets();
}

// Runs once, from the constructor, while routerMode is still 0; the frames taken from that layout
// are replaced whenever layoutSubviews runs. The order of the addSubview calls sets what lies on
// top.
void FxRouter::setupOutlets() {
    const QRectF b = bounds();
    const FxRouterLayout& layout = FxRouterLayout::forMode(routerMode);

    base = F::generateSubgroupFrameAt(b);
    base->setClipsToBounds(true);
    base->setCornerRadius(kCornerRadius);
    addSubview(base);
    title = F::generateSubgroupTitleAt(QRectF(b.x(), b.y(), b.width(), kTitleHeight),
                                       QStringLiteral("INSERT FX"));
    base->addSubview(title);

    // The side views are children of the panel and not of base, so base's clipping does not apply
    // to them. Moving one of them shifts its controls as a block, with their own frames unchanged.
    right = new ui::View(rightViewFrame());
    addSubview(right);
    left = new ui::View(leftViewFrame());
    addSubview(left);
    // Goes in before the other children of the right view, which keeps the lines behind the
    // controls.
    background = new FxRouterBg(b);
    background->setBackgroundColor(Qt::transparent);
    right->addSubview(background);

    // Labels first, so that the knobs drawn over them take the touches.
    panLabel1 = F::generateFunctionLabelAt(layout.pan1Label, QStringLiteral("PAN"));
    panLabel2 = F::generateFunctionLabelAt(layout.pan2Label, QStringLiteral("PAN"));
    levelLabel1 = F::generateFunctionLabelAt(layout.level1Label, QStringLiteral("LEVEL"));
    levelLabel2 = F::generateFunctionLabelAt(layout.level2Label, QStringLiteral("LEVEL"));
    // These texts and the right alignment are starting values; layoutSubviews and updateUI put the
    // mode's own in their place.
    inputLabel1 = F::generateFunctionLabelAt(kInput1Frame, QStringLiteral("SEND 1"));
    inputLabel2 = F::generateFunctionLabelAt(kInput2Frame, QStringLiteral("SEND 2"));
    outputLabel1 = F::generateFunctionLabelAt(kCombiOutput1Frame, QStringLiteral("OUTPUT"), Qt::AlignRight);
    outputLabel2 = F::generateFunctionLabelAt(kCombiOutput2Frame, QStringLiteral("OUTPUT"), Qt::AlignRight);
    for (ui::Label* l : {panLabel1, panLabel2, levelLabel1, levelLabel2, inputLabel1, inputLabel2,
                         outputLabel1, outputLabel2})
        right->addSubview(l);

    fxButton1 = F::generateFxButtonAt(layout.fx1Button, QStringLiteral("FX 1"));
    fxButton2 = F::generateFxButtonAt(layout.fx2Button, QStringLiteral("FX 2"));
    busButton1 = F::generateTitledButtonAt(layout.bus1Button, QStringLiteral("Main"), kBusFontSize);
    busButton2 = F::generateTitledButtonAt(layout.bus2Button, QStringLiteral("Main"), kBusFontSize);
    for (ui::Button* button : {fxButton1, fxButton2, busButton1, busButton2}) right->addSubview(button);

    fxSwitch1 = F::generateToggleButtonAt(layout.fx1Switch, QStringLiteral("OFF"), 2);
    fxSwitch2 = F::generateToggleButtonAt(layout.fx2Switch, QStringLiteral("OFF"), 2);
    panSwitch1 = F::generateToggleButtonAt(layout.pan1Switch, QString());
    panSwitch2 = F::generateToggleButtonAt(layout.pan2Switch, QString());
    for (ToggleButton* toggle : {fxSwitch1, fxSwitch2, panSwitch1, panSwitch2}) right->addSubview(toggle);

    panKnob1 = panKnob(layout.pan1Knob);
    panKnob2 = panKnob(layout.pan2Knob);
    levelKnob1 = levelKnob(layout.level1Knob);
    levelKnob2 = levelKnob(layout.level2Knob);
    for (SmallRotaryKnob* knob : {panKnob1, panKnob2, levelKnob1, levelKnob2}) right->addSubview(knob);

    routing =
        F::generateFunctionLabelAt(kFxRouterRoutingLabelFrame, QStringLiteral("ROUTING TYPE"), Qt::AlignLeft);
    serial = F::generateToggleButtonAt(kFxRouterSerialSwitchFrame, QStringLiteral("SERIAL"), 2);
    parallel = F::generateToggleButtonAt(kFxRouterParallelSwitchFrame, QStringLiteral("PARALLEL"), 2);
    left->addSubview(routing);
    left->addSubview(serial);
    left->addSubview(parallel);

    // Adapts a handler without parameters to the target callback, dropping the control and event,
    // so the table below can name plain member functions.
    auto on = [this](ui::Control* control, unsigned event, void (FxRouter::*action)()) {
        control->addTarget(this, event,
                           [this, action](ui::Control*, ui::ControlEvent) { (this->*action)(); });
    };
    on(serial, ui::TouchDown, &FxRouter::serialSwitchPushed);
    on(parallel, ui::TouchDown, &FxRouter::parallelSwitchPushed);
    on(fxButton1, ui::TouchDown, &FxRouter::fx1ButtonPushed);
    on(fxButton2, ui::TouchDown, &FxRouter::fx2ButtonPushed);
    on(busButton1, ui::TouchDown, &FxRouter::bus1ButtonPushed);
    on(busButton2, ui::TouchDown, &FxRouter::bus2ButtonPushed);
    on(fxSwitch1, ui::ValueChanged, &FxRouter::fx1SwitchPushed);
    on(fxSwitch2, ui::ValueChanged, &FxRouter::fx2SwitchPushed);
    on(panSwitch1, ui::ValueChanged, &FxRouter::pan1SwitchPushed);
    on(panSwitch2, ui::ValueChanged, &FxRouter::pan2SwitchPushed);
    // Registered on the inner knob, since that is where the value events come from.
    on(panKnob1->knob(), ui::ValueChanged, &FxRouter::pan1KnobValueChanged);
    on(panKnob2->knob(), ui::ValueChanged, &FxRouter::pan2KnobValueChanged);
    on(levelKnob1->knob(), ui::ValueChanged, &FxRouter::level1KnobValueChanged);
    on(levelKnob2->knob(), ui::ValueChanged, &FxRouter::level2KnobValueChanged);
}

// The position crosses zero at a width of 777 and moves 0.15 point per point of width. At 1024 it
// is 153.6 - 116.55 = 37.05, cut to 37; narrower panels than 777 push the view off the left edge.
QRectF FxRouter::leftViewFrame() const {
    const QRectF b = bounds();
    const double x = std::trunc(kLeftScale * b.width() - kLeftOffset);
    return QRectF(x, b.y(), kLeftViewWidth, b.height());
}

// The fraction is cut before the shift is taken off, which keeps x whole. At a width of 1024, mode
// 4 gives 153.5, then 153 - 51 = 102; the other modes give 199.55, then 199 - 4 = 195. The view
// keeps the panel's full width wherever it stands.
QRectF FxRouter::rightViewFrame() const {
    const QRectF b = bounds();
    const double w = b.width();
    const double x = routerMode == kFxRouterModeInsert
                         ? double(int(0.5 * w - kInsertRightOffset)) - kInsertRightShift
                         : double(int(kRightScale * w - kRightOffset)) - kRightShift;
    return QRectF(x, b.y(), w, b.height());
}

// The range check protects the tables that are indexed by routerMode without a check of their own.
// Setting the current mode again is not skipped: it lays out and refreshes everything once more.
void FxRouter::setMode(int mode) {
    if (mode < 0 || mode >= kFxRouterModeCount) return;
    routerMode = mode;
    setNeedsLayout();
    layoutIfNeeded();
}

// Starts from the bounds and the mode alone, so it can run repeatedly. Each property that depends
// on the mode is set in both directions, because the same views serve all seven modes.
void FxRouter::layoutSubviews() {
    const QRectF b = bounds();
    const int m = routerMode;
    base->setFrame(b);
    background->setFrame(b);
    title->setFrame(QRectF(b.x(), b.y(), b.width(), kTitleHeight));
    left->setFrame(leftViewFrame());
    right->setFrame(rightViewFrame());

    const ModeText& text = kModeTexts[m];
    title->setText(QString::fromLatin1(text.title));
    title->setAccessibilityLabel(QStringLiteral("%1 section").arg(QString::fromLatin1(text.title)));
    setCaption(inputLabel1, QString::fromLatin1(text.input1));
    setCaption(inputLabel2, QString::fromLatin1(text.input2));

    const bool insert = m == kFxRouterModeInsert;
    serial->setHidden(insert);
    parallel->setHidden(insert);
    routing->setHidden(insert);
    // Set from the mode and not from the touch, so that exactly one of the two is on after a
    // layout.
    serial->setIsOn(isSerial(m));
    parallel->setIsOn(!isSerial(m));
    // The casts give the list one element type; knob and label pointers mixed in one braced list
    // would not compile.
    for (ui::View* v : {static_cast<ui::View*>(levelKnob1), static_cast<ui::View*>(levelKnob2),
                        static_cast<ui::View*>(levelLabel1), static_cast<ui::View*>(levelLabel2)})
        v->setHidden(!isMulti(m));

    const bool combination = isCombination(m);
    outputLabel1->setFrame(combination ? kCombiOutput1Frame : kBusOutput1Frame);
    outputLabel2->setFrame(combination ? kCombiOutput2Frame : kBusOutput2Frame);
    outputLabel1->setTextAlignment(combination ? Qt::AlignRight : Qt::AlignHCenter);
    outputLabel2->setTextAlignment(combination ? Qt::AlignRight : Qt::AlignHCenter);
    busButton1->setHidden(combination);
    // Mode 4 has a single output, so it keeps the first caption and bus button and loses the
    // second pair. The combination modes have no bus buttons but show both captions.
    outputLabel2->setHidden(combination || insert);
    busButton2->setHidden(combination || insert);

    // Fetched again for the current mode; these frames are relative to the right view, placed
    // above.
    const FxRouterLayout& layout = FxRouterLayout::forMode(m);
    fxButton1->setFrame(layout.fx1Button);
    fxButton2->setFrame(layout.fx2Button);
    fxSwitch1->setFrame(layout.fx1Switch);
    fxSwitch2->setFrame(layout.fx2Switch);
    panSwitch1->setFrame(layout.pan1Switch);
    panSwitch2->setFrame(layout.pan2Switch);
    panKnob1->setFrame(layout.pan1Knob);
    panKnob2->setFrame(layout.pan2Knob);
    panLabel1->setFrame(layout.pan1Label);
    panLabel2->setFrame(layout.pan2Label);
    levelKnob1->setFrame(layout.level1Knob);
    levelKnob2->setFrame(layout.level2Knob);
    levelLabel1->setFrame(layout.level1Label);
    levelLabel2->setFrame(layout.level2Label);
    busButton1->setFrame(layout.bus1Button);
    busButton2->setFrame(layout.bus2Button);
    serial->setFrame(kFxRouterSerialSwitchFrame);
    parallel->setFrame(kFxRouterParallelSwitchFrame);
    routing->setFrame(kFxRouterRoutingLabelFrame);

    // Values stored by setters before this layout become visible here, and the background learns
    // the new mode.
    updateUI();
}

// Copies properties to controls without placing or hiding anything; a change of mode needs
// layoutSubviews.
void FxRouter::updateUI() {
    background->setMode(routerMode);
    fxSwitch1->setIsOn(fx1On);
    fxSwitch2->setIsOn(fx2On);
    const QString onText = QStringLiteral("ON"), offText = QStringLiteral("OFF");
    for (auto [toggle, on] : {std::pair{fxSwitch1, fx1On}, std::pair{fxSwitch2, fx2On}}) {
        toggle->label()->setText(on ? onText : offText);
        toggle->setAccessibilityLabel(on ? onText : offText);
    }
    panSwitch1->setIsOn(pan1On);
    panSwitch2->setIsOn(pan2On);
    panKnob1->knob()->setValue(panValue1);
    panKnob2->knob()->setValue(panValue2);
    levelKnob1->knob()->setValue(levelValue1);
    levelKnob2->knob()->setValue(levelValue2);
    const QString output = masterOut ? QStringLiteral("MASTER") : QStringLiteral("MIXER");
    setCaption(outputLabel1, output);
    setCaption(outputLabel2, output);
    // The spoken label is set along with the title, otherwise it would go on naming the previous
    // bus.
    for (auto [button, bus] : {std::pair{busButton1, busValue1}, std::pair{busButton2, busValue2}}) {
        button->setTitle(busTitle(bus), ui::StateNormal);
        button->setAccessibilityLabel(busTitle(bus));
    }
    // Needed because the background's setMode just stores the number and asks for no drawing.
    background->setNeedsDisplay();
    updateButtonStyle(fxButton1, fx1On, fx1Selected);
    updateButtonStyle(fxButton2, fx2On, fx2Selected);
}

// Both branches set the same four properties, since a button moves between the two styles and a
// property left out would keep its old value. A selected effect that is off is filled with
// offColour under a black title.
void FxRouter::updateButtonStyle(ui::Button* button, bool on, bool selected) const {
    const QColor colour = on ? onColour : offColour;
    if (selected) {
        button->setBackgroundColor(colour);
        button->setTitleColor(Qt::black, ui::StateNormal);
        button->setBorderColor(Qt::transparent);
        button->setBorderWidth(0);
    } else {
        button->setBackgroundColor(Qt::transparent);
        button->setTitleColor(colour, ui::StateNormal);
        button->setBorderColor(colour);
        button->setBorderWidth(1);
    }
}

// Passes the code but not the value, so the delegate reads the value from the router it is handed.
// Handlers must therefore store before they call this. Without a delegate the change is still
// stored.
void FxRouter::send(int code) {
    if (routerDelegate) routerDelegate->fxParameterChanged(this, code);
}

int FxRouter::nextBus(int bus) const {
    // A negative count would make the cycle empty (a division by zero): it cycles
    // through bus 0 alone, as a count of 0 does. The result stays in 0..busCount.
    const int cycle = std::max(buses, 0) + 1;
    // Taking the remainder first keeps the addition from overflowing for a huge bus number. With
    // two buses the cycle is 3, so 2 goes to 0; a stored -5 gives -2 + 1 = -1, which the next line
    // turns into 2.
    const int next = (bus % cycle + 1) % cycle;
    return next < 0 ? next + cycle : next;
}

// The mode changes before the code is sent, so the delegate finds the new one in mode(). In mode 4
// the mode stays, yet the code is still sent.
void FxRouter::serialSwitchPushed() {
    if (routerMode != kFxRouterModeInsert) setMode(kSerialMode[routerMode]);
    send(kFxRouterCodeRouting);
}

void FxRouter::parallelSwitchPushed() {
    if (routerMode != kFxRouterModeInsert) setMode(kParallelMode[routerMode]);
    send(kFxRouterCodeRouting);
}

// Both flags change before the first code goes out, so a delegate that reads the pair during
// either call sees exactly one effect selected. Pushing the effect already selected sends both
// codes again.
void FxRouter::fx1ButtonPushed() {
    fx1Selected = true;
    fx2Selected = false;
    send(kFxRouterCodeFx1Selected);
    send(kFxRouterCodeFx2Selected);
}

void FxRouter::fx2ButtonPushed() {
    fx1Selected = false;
    fx2Selected = true;
    send(kFxRouterCodeFx1Selected);
    send(kFxRouterCodeFx2Selected);
}

// With the default count of 1 this alternates between bus 1 and bus 0, "Main" and the dashes.
void FxRouter::bus1ButtonPushed() {
    busValue1 = nextBus(busValue1);
    send(kFxRouterCodeBus1);
}

void FxRouter::bus2ButtonPushed() {
    busValue2 = nextBus(busValue2);
    send(kFxRouterCodeBus2);
}

// Takes the state the toggle has already reached. Its ON or OFF text and the FX button's colour
// follow at the next updateUI.
void FxRouter::fx1SwitchPushed() {
    fx1On = fxSwitch1->isOn();
    send(kFxRouterCodeFx1On);
}

void FxRouter::fx2SwitchPushed() {
    fx2On = fxSwitch2->isOn();
    send(kFxRouterCodeFx2On);
}

void FxRouter::pan1SwitchPushed() {
    pan1On = panSwitch1->isOn();
    send(kFxRouterCodePan1On);
}

void FxRouter::pan2SwitchPushed() {
    pan2On = panSwitch2->isOn();
    send(kFxRouterCodePan2On);
}

// Stores the knob's value unchanged, in the same 1-101 scale that setPan1 takes, so no conversion
// is needed on the way back.
void FxRouter::pan1KnobValueChanged() {
    panValue1 = panKnob1->knob()->value();
    send(kFxRouterCodePan1);
}

void FxRouter::pan2KnobValueChanged() {
    panValue2 = panKnob2->knob()->value();
    send(kFxRouterCodePan2);
}

// The level knobs are shown in modes 2 and 3; in the other modes the stored level is kept and
// shows again on return.
void FxRouter::level1KnobValueChanged() {
    levelValue1 = levelKnob1->knob()->value();
    send(kFxRouterCodeLevel1);
}

void FxRouter::level2KnobValueChanged() {
    levelValue2 = levelKnob2->knob()->value();
    send(kFxRouterCodeLevel2);
}

} // namespace zem
