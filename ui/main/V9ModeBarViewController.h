// The 1,024 x 60 bar at the top of the working screen: three lamp keys for the
// combination, multi and program modes, the settings, information and file keys, and
// the name display (the current combination's or track program's name over a
// transparent browse button, with sixteen MIDI-channel lights). It asks its delegate
// for mode changes; the main screen wires the menu keys and the browse button.
// Main thread.
#pragma once

#include "app/V9TimerObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace zem {
class AppEnvironment;
class CV9Host;
class MainQueue;
namespace ui {
class Button;
class Label;
} // namespace ui

class V9ModeBarViewController;

class V9ModeBarViewControllerDelegate {
public:
    virtual ~V9ModeBarViewControllerDelegate() = default;
    virtual void requestDspMode(V9ModeBarViewController* bar, int mode) = 0; // mode 0-2
};

class V9ModeBarViewController : public ui::ViewController, public V9TimerObjectDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 60;         // points
    static constexpr double kTimerInterval = 0.1; // seconds
    static constexpr double kTitleSeconds = 2.0;  // the start-up title's time
    static constexpr int kModeCount = 3;
    static constexpr int kChannelCount = 16;
    static constexpr double kLitAlpha = 1.0, kUnlitAlpha = 0.2;
    static constexpr char kStartTitle[] = "OVRA  Music Workstation  V9";

    // Frames in the bar's bounds.
    static QRectF modeButtonFrame(const QRectF& bar, int index);
    static QRectF menuButtonFrame(const QRectF& bar, int index);
    static QRectF nameDisplayFrame(const QRectF& bar);
    // Frames in the name display's bounds.
    static QRectF nameLabelFrame(const QRectF& display, bool indicatorsVisible);
    static QRectF midiIndicatorFrame(const QRectF& display, int channel);
    static QRectF midiLabelFrame(const QRectF& display, const QSizeF& labelSize);
    static QColor nameColor();      // RGB (227, 255, 158)
    static QColor indicatorColor(); // RGB (216, 255, 134)

    explicit V9ModeBarViewController(QObject* parent = nullptr);
    ~V9ModeBarViewController() override;

    void setEnvironment(AppEnvironment* environment);
    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }
    void setDelegate(V9ModeBarViewControllerDelegate* d) { barDelegate = d; }
    V9ModeBarViewControllerDelegate* delegate() const { return barDelegate; }
    // The queue of the start-up title's delay; default the Qt main queue.
    void setMainQueue(MainQueue* queue) { titleQueue = queue; }
    // Read when the name display is built and when the timer starts.
    void setMidiIndicatorVisible(bool visible) { indicatorsVisible = visible; }
    bool midiIndicatorVisible() const { return indicatorsVisible; }

    const std::vector<ui::Button*>& modeButtons() const { return modeKeys; }
    const std::vector<ui::Button*>& menuButtons() const { return menuKeys; }
    ui::Button* settingsButton() const { return menuKeys.size() > 0 ? menuKeys[0] : nullptr; }
    ui::Button* informationButton() const { return menuKeys.size() > 1 ? menuKeys[1] : nullptr; }
    ui::Button* fileButton() const { return menuKeys.size() > 2 ? menuKeys[2] : nullptr; }
    ui::Button* browserButton() const { return browseKey; }
    ui::View* nameBaseView() const { return nameBase; }
    ui::Label* nameLabel() const { return name; }
    ui::Label* startLabel() const { return start; }
    ui::Label* midiLabel() const { return midi; }
    const std::vector<ui::View*>& midiIndicators() const { return indicators; }
    V9TimerObject* midiInTimer() const { return timer.get(); }

    void modeButtonPushed(ui::Button* button);
    void setMode(int mode);
    int hostDspMode() const; // CV9Host::getMode; -1 without host
    void updateModeButtons();
    QString retrieveName() const;
    void updateName();
    void createTimer();
    void disposeTimer();
    void timerFiredFunction(MainThreadTimer* source, V9TimerObject* sender) override;
    void midiTimerFired();
    void startupAnimationFinished();

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupModeButtons();
    void setupMenuButtons();
    void setupProgramDisplay();
    void layoutMenuButtons();
    void layoutModeButtons();
    void layoutProgramDisplay();
    void addObserver();
    void removeObserver();
    void modeChanged();
    void releaseOutlets();

    AppEnvironment* appEnvironment = nullptr;               // not owned
    CV9Host* engineHost = nullptr;                          // not owned
    V9ModeBarViewControllerDelegate* barDelegate = nullptr; // not owned; outlives the bar
    MainQueue* titleQueue = nullptr;                        // null: the Qt main queue
    bool indicatorsVisible = true;
    bool titleScheduled = false;
    std::vector<ui::Button*> modeKeys;
    std::vector<ui::Button*> menuKeys;
    QPointer<ui::View> nameBase;
    ui::Label* name = nullptr;
    ui::Label* start = nullptr;
    ui::Button* browseKey = nullptr;
    ui::Label* midi = nullptr;
    std::vector<ui::View*> indicators;
    std::unique_ptr<V9TimerObject> timer;
    std::vector<ObserverToken> observers;
};

} // namespace zem
