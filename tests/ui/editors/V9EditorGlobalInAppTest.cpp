// The global page in the started application (offline audio, a fake MIDI system, a
// temporary HOME): the mode bar's settings key shows it and its "OPEN" opens the
// Preferences dialog over the window.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "app/V9AppDelegate.h"
#include "app/V9MainWindow.h"
#include "app/V9PreferencesDialog.h"
#include "app/audio/AudioIO.h"
#include "app/midi/MidiDeviceManager.h"
#include "engine/host/HostMode.h"
#include "harness/TemporaryHome.h"
#include "platform/audio/OfflineAudioDriver.h"
#include "platform/foundation/DesktopSession.h"
#include "platform/ui/Button.h"
#include "support/FakeMidiSystem.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/editors/V9EditorGlobalViewController.h"
#include "ui/main/V9ContainerViewController.h"
#include "ui/main/V9MainViewController.h"
#include "ui/main/V9ModeBarViewController.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace zem {
namespace {

// Swallows the idle-timer calls, so the started application can make them without reaching the
// real desktop session.
class QuietDesktop : public DesktopSession {
public:
    void setIdleTimerDisabled(bool) override {}
};

class GlobalPageInTheApp : public ::testing::Test {
protected:
    // The services are filled in completely before the delegate is built, because it takes them
    // over by move. The events posted during the launch run here, so a test starts from a settled
    // window.
    void SetUp() override {
        V9AppDelegate::Services services;
        services.audioBackend = std::make_unique<OfflineAudioDriver>();
        services.midiSystem = std::make_unique<test::FakeMidiSystem>();
        services.alert = [](const QString&) {};
        // A plain pointer: `desktop` is declared before `delegate` and so outlives it.
        services.desktop = &desktop;
        delegate = std::make_unique<V9AppDelegate>(std::move(services));
        ASSERT_TRUE(delegate->didFinishLaunching());
        QApplication::processEvents();
    }
    void TearDown() override {
        // The delegate goes first, before the audio and MIDI state is reset under it; the two
        // resets then clear what would otherwise last into the next test of the process.
        delegate.reset();
        AudioIO::resetForTesting();
        resetMidiDeviceManagerForTesting();
    }
    ui::V9PageViewController* shownPage() {
        return delegate->viewController()->containerViewController()->currentPageViewController();
    }

    // Built first and destroyed last, so the temporary HOME is in place before the application
    // starts.
    test::TemporaryHome home;
    QuietDesktop desktop;
    std::unique_ptr<V9AppDelegate> delegate;
};

TEST_F(GlobalPageInTheApp, TheSettingsKeyShowsThePageWhoseOpenButtonOpensPreferences) {
    ui::V9MainViewController* main = delegate->viewController();
    ASSERT_NE(main, nullptr);
    CV9Host* host = delegate->environment()->getHost();
    // This key acts on touch down, while the page's "OPEN" button below acts on touch up inside.
    main->modeBarViewController()->settingsButton()->sendActions(ui::TouchDown);
    QApplication::processEvents();
    ASSERT_EQ(host->getModeField(), kHostModeGlobal);
    // The cast gives null for a page of another class, so the next check also proves which page is
    // shown.
    auto* page = qobject_cast<ui::V9EditorGlobalViewController*>(shownPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->host(), host);

    // Master tune written from the page reaches the engine that plays.
    page->masterTuneButton->applyValue(44200);
    // The value counts hundredths of a hertz: 44200 is 442.00 Hz.
    EXPECT_EQ(host->getGlobalParameter(8, 0, 0), 44200);

    page->otherSettingsButton->sendActions(ui::TouchUpInside);
    QApplication::processEvents();
    // Searching the window's children proves that the dialog belongs to the window, and the size
    // check that one push opens one dialog.
    const QList<V9PreferencesDialog*> dialogs = delegate->window()->findChildren<V9PreferencesDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front()->isVisible());
    EXPECT_EQ(shownPage(), page) << "the page stays under the dialog";
    dialogs.front()->reject();
    QApplication::processEvents();
    EXPECT_FALSE(dialogs.front()->isVisible());

    // The key again leaves mode 3 for the playing mode.
    main->modeBarViewController()->settingsButton()->sendActions(ui::TouchDown);
    QApplication::processEvents();
    EXPECT_NE(host->getModeField(), kHostModeGlobal);
    EXPECT_EQ(qobject_cast<ui::V9EditorGlobalViewController*>(shownPage()), nullptr);
}

} // namespace
} // namespace zem
