// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"

#include "ui/main/V9ModeBarViewController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/controls/NameCharset.h"

#include <cmath>

namespace zem {

namespace {

constexpr double kModeKeyWidth = 48, kModeKeyHeight = 58; // points
// The right inset places the last key. On a 1,024-point bar the keys start at 707.5, 774 and
// 840.5, with 66.5 - 48 = 18.5 points between them.
constexpr double kModeKeyRightInset = 183.5, kModeKeyStep = 66.5, kModeKeyTop = 9;
// The step between menu keys is the key width, so they touch: x = 21, 74 and 127, ending at 180.
constexpr double kMenuKeyWidth = 53, kMenuKeyHeight = 30, kMenuKeyLeft = 21, kMenuKeyTop = 22;
constexpr double kDisplayRightInset = 754, kDisplayTop = 4, kDisplayWidth = 384, kDisplayHeight = 46;
// Takes the name label from 46 down to 40 points, the height at which the lights begin.
constexpr double kIndicatorBand = 6; // points below the name left to the lights
constexpr double kIndicatorTop = 40, kIndicatorStep = 10, kIndicatorWidth = 8, kIndicatorHeight = 4;
constexpr double kIndicatorOffset = 79; // the first light's distance left of the display's centre
constexpr double kMidiLabelGap = 5, kMidiLabelCentreY = 42;

// The index is the key's tag, which modeButtonPushed sends on as the mode and updateModeButtons
// compares with the engine's mode. The order therefore has to follow the engine's mode numbers.
const char* const kModeLabels[] = {"combi mode", "multi mode", "program mode"};
// Used both as the spoken label and as the start of the picture names, such as
// "SettingsButton_Off", so a change of wording also changes which pictures are looked up.
const char* const kMenuNames[] = {"Settings", "Info", "File"};

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

QRectF V9ModeBarViewController::modeButtonFrame(const QRectF& bar, int index) {
    const double x = bar.right() - kModeKeyRightInset - kModeKeyStep * (kModeCount - 1 - index);
    return QRectF(x, bar.top() + kModeKeyTop, kModeKeyWidth, kModeKeyHeight);
}

QRectF V9ModeBarViewController::menuButtonFrame(const QRectF& bar, int index) {
    return QRectF(bar.left() + kMenuKeyLeft + kMenuKeyWidth * index, bar.top() + kMenuKeyTop, kMenuKeyWidth,
                  kMenuKeyHeight);
}

// On a 1,024-point bar the display runs from x = 270 to 654.
QRectF V9ModeBarViewController::nameDisplayFrame(const QRectF& bar) {
    return QRectF(bar.right() - kDisplayRightInset, bar.top() + kDisplayTop, kDisplayWidth, kDisplayHeight);
}

// The result is in the display's own coordinates, starting at (0, 0), because the label is a
// subview of the display.
QRectF V9ModeBarViewController::nameLabelFrame(const QRectF& display, bool indicatorsVisible) {
    QRectF r(0, 0, display.width(), display.height());
    if (indicatorsVisible) r.setHeight(display.height() - kIndicatorBand);
    return r;
}

// With a 384-point display the centre is 192 and the first light starts at 192 - 79 = 113; channel
// 15 starts at 263 and ends at 271, as far right of the centre as the first is left of it. Expects
// the display's bounds, not its frame in the bar.
QRectF V9ModeBarViewController::midiIndicatorFrame(const QRectF& display, int channel) {
    const double first = std::trunc(display.center().x() - kIndicatorOffset);
    return QRectF(first + kIndicatorStep * channel, kIndicatorTop, kIndicatorWidth, kIndicatorHeight);
}

// Puts the label's right edge 5 points before the first light, at 108 for a 384-point display. Its
// centre, y = 42, is also the middle of the lights, which span 40 to 44.
QRectF V9ModeBarViewController::midiLabelFrame(const QRectF& display, const QSizeF& labelSize) {
    const double first = std::trunc(display.center().x() - kIndicatorOffset);
    return QRectF(first - kMidiLabelGap - labelSize.width(), kMidiLabelCentreY - labelSize.height() / 2,
                  labelSize.width(), labelSize.height());
}

QColor V9ModeBarViewController::nameColor() {
    return QColor(227, 255, 158);
}

QColor V9ModeBarViewController::indicatorColor() {
    return QColor(216, 255, 134);
}

V9ModeBarViewController::V9ModeBarViewController(QObject* parent) : ViewController(parent) {}

// The timer and the observers call back into this object, so they end before the controls they
// update are released.
V9ModeBarViewController::~V9ModeBarViewController() {
    disposeTimer();
    observers.clear();
    releaseOutlets();
}

// Does not refresh the bar; the keys and the name follow at the next appearance or engine event.
void V9ModeBarViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    engineHost = environment != nullptr ? environment->getHost() : nullptr;
}

void V9ModeBarViewController::loadView() {
    setView(new ui::View(QRectF(0, 0, 1024, kHeight)));
}

void V9ModeBarViewController::viewDidLoad() {
    view()->setBackgroundColor(Qt::transparent);
    setupModeButtons();
    setupMenuButtons();
    setupProgramDisplay();
}

// The selected state marks the engine's mode and the highlighted state a finger on the key. Both
// can hold at once, so that combination has its own picture.
void V9ModeBarViewController::setupModeButtons() {
    const ui::Image off = ui::Image::named(QStringLiteral("RedButton_Off"));
    const ui::Image on = ui::Image::named(QStringLiteral("RedButton_On"));
    const ui::Image offPressed = ui::Image::named(QStringLiteral("RedButton_Off_Highlighted"));
    const ui::Image onPressed = ui::Image::named(QStringLiteral("RedButton_On_Highlighted"));
    for (int i = 0; i < kModeCount; ++i) {
        auto* key = new ui::Button(modeButtonFrame(view()->bounds(), i));
        key->setTag(i);
        key->setImage(off, ui::StateNormal);
        key->setImage(on, ui::StateSelected);
        key->setImage(offPressed, ui::StateHighlighted);
        key->setImage(onPressed, ui::StateSelected | ui::StateHighlighted);
        key->setIsAccessibilityElement(true);
        key->setAccessibilityLabel(QString::fromLatin1(kModeLabels[i]));
        key->addTarget(this, ui::TouchDown,
                       [this, key](ui::Control*, ui::ControlEvent) { modeButtonPushed(key); });
        view()->addSubview(key);
        modeKeys.push_back(key);
    }
}

// No actions are attached here; the bar's owner adds them to the finished keys.
void V9ModeBarViewController::setupMenuButtons() {
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kMenuNames[i]);
        auto* key = new ui::Button(menuButtonFrame(view()->bounds(), i));
        key->setTag(i);
        key->setBackgroundImage(ui::Image::named(QStringLiteral("%1Button_Off").arg(name)), ui::StateNormal);
        key->setBackgroundImage(ui::Image::named(QStringLiteral("%1Button_On").arg(name)),
                                ui::StateHighlighted);
        key->setIsAccessibilityElement(true);
        key->setAccessibilityLabel(name);
        view()->addSubview(key);
        menuKeys.push_back(key);
    }
}

// The lights, both labels and the browse key are subviews of the display and use its coordinates.
// The title and the name share one frame, and the name stays hidden until startupAnimationFinished
// swaps them.
void V9ModeBarViewController::setupProgramDisplay() {
    nameBase = new ui::View(nameDisplayFrame(view()->bounds()));
    nameBase->setBackgroundColor(Qt::transparent);
    nameBase->setClipsToBounds(true);
    view()->addSubview(nameBase);
    const QRectF display = nameBase->bounds();

    // When the lights are off, midi stays null and the list of indicators stays empty; the layout,
    // the timer and the name label's height take account of that.
    if (indicatorsVisible) {
        midi = new ui::Label(QRectF(), QStringLiteral("MIDI"));
        midi->setFont(ui::font(QStringLiteral("Futura"), 6));
        midi->setTextColor(withAlpha(indicatorColor(), 0.4));
        midi->setBackgroundColor(Qt::transparent);
        midi->setTextAlignment(Qt::AlignLeft);
        // The label has to be measured first, because midiLabelFrame places it by its width and
        // height.
        midi->sizeToFit();
        midi->setFrame(midiLabelFrame(display, midi->bounds().size()));
        nameBase->addSubview(midi);
        // The lights are given their colour by midiTimerFired, not here.
        for (int n = 0; n < kChannelCount; ++n) {
            auto* light = new ui::View(midiIndicatorFrame(display, n));
            nameBase->addSubview(light);
            indicators.push_back(light);
        }
    }

    const QColor text = nameColor();
    const auto styled = [&](ui::Label* label) {
        label->setFont(ui::font(QStringLiteral("Futura"), 23));
        label->setTextColor(text);
        label->setBackgroundColor(Qt::transparent);
        label->setTextAlignment(Qt::AlignHCenter);
        // With no offset, the shadow spreads evenly around the letters and looks like a glow in
        // the text colour.
        label->setShadow(withAlpha(text, 0.8), 1.0, QPointF(0, 0), 8);
        nameBase->addSubview(label);
        return label;
    };
    name = styled(new ui::Label(nameLabelFrame(display, indicatorsVisible)));
    name->setHidden(true);
    start =
        styled(new ui::Label(nameLabelFrame(display, indicatorsVisible), QString::fromLatin1(kStartTitle)));

    // Added last and as large as the display, so it lies over the labels and a press anywhere on
    // the name reaches it.
    browseKey = new ui::Button(display);
    browseKey->setIsAccessibilityElement(true);
    browseKey->setAccessibilityLabel(QStringLiteral("%1, tap to change").arg(QString()));
    nameBase->addSubview(browseKey);
}

void V9ModeBarViewController::viewWillLayoutSubviews() {
    layoutMenuButtons();
    layoutModeButtons();
    layoutProgramDisplay();
}

void V9ModeBarViewController::layoutMenuButtons() {
    for (size_t i = 0; i < menuKeys.size(); ++i)
        menuKeys[i]->setFrame(menuButtonFrame(view()->bounds(), int(i)));
}

void V9ModeBarViewController::layoutModeButtons() {
    for (size_t i = 0; i < modeKeys.size(); ++i)
        modeKeys[i]->setFrame(modeButtonFrame(view()->bounds(), int(i)));
}

void V9ModeBarViewController::layoutProgramDisplay() {
    // There is no display before the view has loaded or after releaseOutlets, and the labels below
    // are used without a check of their own.
    if (!nameBase) return;
    nameBase->setFrame(nameDisplayFrame(view()->bounds()));
    const QRectF display = nameBase->bounds();
    if (midi) midi->setFrame(midiLabelFrame(display, midi->bounds().size()));
    for (size_t n = 0; n < indicators.size(); ++n)
        indicators[n]->setFrame(midiIndicatorFrame(display, int(n)));
    name->setFrame(nameLabelFrame(display, indicatorsVisible));
    start->setFrame(nameLabelFrame(display, indicatorsVisible));
    browseKey->setFrame(display);
}

// The bar has no observers while it is off screen, so the keys and the name are read afresh here.
// Registering before reading means that a change in between is not lost.
void V9ModeBarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    createTimer();
    addObserver();
    updateModeButtons();
    updateName();
}

void V9ModeBarViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The title gives way once, 2 s after the bar is first shown.
    if (titleScheduled) return;
    // Set when the delay is posted, not when it ends, so showing the bar again during the wait
    // does not post a second one.
    titleScheduled = true;
    MainQueue& queue = titleQueue != nullptr ? *titleQueue : MainQueue::shared();
    // The QPointer is null if the bar is deleted during the wait, and the call is then dropped.
    queue.postAfter(kTitleSeconds, [bar = QPointer<V9ModeBarViewController>(this)] {
        if (bar) bar->startupAnimationFinished();
    });
}

// Undoes viewWillAppear, so a hidden bar neither polls for MIDI activity nor reacts to engine
// events.
void V9ModeBarViewController::viewWillDisappear(bool animated) {
    disposeTimer();
    removeObserver();
    ViewController::viewWillDisappear(animated);
}

void V9ModeBarViewController::addObserver() {
    // Clears earlier registrations, so repeated appearances do not make a handler run twice for
    // one event.
    removeObserver();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The notification's content is ignored; the handlers read the current state from the engine.
    const auto observe = [&](std::string_view event, void (V9ModeBarViewController::*handler)()) {
        observers.push_back(
            center.addObserver(event, [this, handler](const Notification&) { (this->*handler)(); }));
    };
    observe(V9HostEventModeDidChange, &V9ModeBarViewController::modeChanged);
    observe(V9HostEventCurrentCombinationNameDidChange, &V9ModeBarViewController::updateName);
    observe(V9HostEventProgramNameDidChange, &V9ModeBarViewController::updateName);
    // In multi and program mode the name is that of the current track's program, so a change of
    // track changes it as well.
    observe(V9HostEventCurrentTrackNumberDidChange, &V9ModeBarViewController::updateName);
}

void V9ModeBarViewController::removeObserver() {
    observers.clear();
}

void V9ModeBarViewController::modeChanged() {
    updateModeButtons();
    updateName();
}

// The selection is read back from the engine after the request. If the mode did not change, the
// old key stays selected.
void V9ModeBarViewController::modeButtonPushed(ui::Button* button) {
    setMode(button->tag());
    updateModeButtons();
}

// The bar does not change the engine itself. Without a delegate the press has no effect on the
// mode.
void V9ModeBarViewController::setMode(int mode) {
    if (barDelegate != nullptr) barDelegate->requestDspMode(this, mode);
}

int V9ModeBarViewController::hostDspMode() const {
    return engineHost != nullptr ? engineHost->getMode() : -1;
}

// Compares with the playing mode, so that mode's key stays selected while the engine is in its
// global mode. Without a host the mode is -1, which matches no tag, and no key is selected.
void V9ModeBarViewController::updateModeButtons() {
    const int mode = hostDspMode();
    for (ui::Button* key : modeKeys) key->setSelected(key->tag() == mode);
}

// Picks the name by playing mode: the current track's program in multi and program mode, the
// combination's own name in combination mode. Without a host, or in another mode, the name is
// empty.
QString V9ModeBarViewController::retrieveName() const {
    if (engineHost == nullptr) return QString();
    std::string stored;
    switch (hostDspMode()) {
    case kHostModeMulti:
    case kHostModeProgram:
        stored = engineHost->getTrackProgramName(engineHost->getCurrentTrack());
        break;
    case kHostModeCombination:
        stored = engineHost->getCombinationName();
        break;
    default:
        return QString();
    }
    // The stored bytes go through the display character set first, because fromUtf8 expects UTF-8.
    return QString::fromUtf8(toDisplayCharset(stored));
}

// Also keeps the browse key's spoken label in step, since that key covers the text. The checks
// allow a call before the controls exist.
void V9ModeBarViewController::updateName() {
    const QString shown = retrieveName();
    if (name) name->setText(shown);
    if (browseKey) browseKey->setAccessibilityLabel(QStringLiteral("%1, tap to change").arg(shown));
}

// Starts afresh by dropping a running timer first. Without indicators no timer is made, as there
// would be nothing to update.
void V9ModeBarViewController::createTimer() {
    disposeTimer();
    if (!indicatorsVisible || timer) return;
    timer = std::make_unique<V9TimerObject>();
    timer->setDelegate(this);
    timer->startWithInterval(kTimerInterval);
}

void V9ModeBarViewController::disposeTimer() {
    if (!timer) return;
    // Stopped before it is destroyed, so no tick is left to arrive from a deleted timer.
    timer->stop();
    timer.reset();
}

// A tick counts only if it comes from the timer now held; one from a replaced timer is ignored.
// The null check matters because timer.get() is also null when there is none.
void V9ModeBarViewController::timerFiredFunction(MainThreadTimer*, V9TimerObject* sender) {
    if (sender != nullptr && sender == timer.get()) midiTimerFired();
}

// Bit n of the mask belongs to light n. A mask of 5 (binary 101) gives lights 0 and 2 the lit
// alpha and the rest the unlit one, so one tick both lights and dims.
void V9ModeBarViewController::midiTimerFired() {
    if (appEnvironment == nullptr) return;
    const uint16_t mask = appEnvironment->takeMidiActivity();
    for (size_t n = 0; n < indicators.size(); ++n)
        indicators[n]->setBackgroundColor(
            withAlpha(indicatorColor(), (mask >> n) & 1u ? kLitAlpha : kUnlitAlpha));
}

void V9ModeBarViewController::startupAnimationFinished() {
    if (start) start->setHidden(true);
    if (name) name->setHidden(false);
}

// Deleting the display takes its subviews along, so the labels, lights and browse key are just
// forgotten below. The menu and mode keys sit directly on the bar's view and are deleted one by
// one.
void V9ModeBarViewController::releaseOutlets() {
    // A view tree that went first took the controls with it.
    if (isViewLoaded()) {
        delete nameBase.data();
        for (ui::Button* key : menuKeys) delete key;
        for (ui::Button* key : modeKeys) delete key;
    }
    // Emptied in either case, so no pointer to a deleted control remains.
    menuKeys.clear();
    modeKeys.clear();
    indicators.clear();
    name = start = midi = nullptr;
    browseKey = nullptr;
}

} // namespace zem
