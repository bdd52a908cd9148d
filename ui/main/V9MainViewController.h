// The window's root controller, a stand-in until the main screen: a black view over
// the whole window; it keeps the environment and its engine host. Main thread.
#pragma once

#include "platform/ui/ViewController.h"

namespace zem {
class AppEnvironment;
class CV9Host;
} // namespace zem

namespace zem::ui {

class V9MainViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kTabletIdiom = 1;

    // Takes the tablet idiom (no scrolling), at its start-up position, before its
    // first appearance, with the full keyboard page off.
    V9MainViewController();

    // Not owned; fetches the engine host (null when there is none).
    void setEnvironment(AppEnvironment* environment);
    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }

    int uiIdiom() const { return idiom; }
    bool scrollable() const { return scrollingEnabled; }
    bool atStartUpPosition() const { return startUpPosition; }
    bool isBeforeFirstAppearance() const { return beforeFirstAppearance; }
    bool fullKeyboardShown() const { return fullKeyboard; }

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    int idiom = kTabletIdiom;
    bool scrollingEnabled = false;
    bool startUpPosition = true;
    bool beforeFirstAppearance = true;
    bool fullKeyboard = false;
    AppEnvironment* appEnvironment = nullptr; // not owned
    CV9Host* engineHost = nullptr;            // not owned
};

} // namespace zem::ui
