// The "zem://" alerts on the view layer: a host with a root controller, the
// application's presenter, fixture resources of our own, a temporary shared container
// and a manual main queue.
#include "app/ViewHostAlertPresenter.h"

#include "app/V9ErrorReporter.h"
#include "app/V9LocalizedMessage.h"
#include "app/V9URLScheme.h"
#include "harness/TemporaryHome.h"
#include "harness/UiTest.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"
#include "support/TestResourceFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

namespace zem {
namespace {

// A failed open leaves this helper only; the caller goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Catches what the desktop is asked to open for one scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QString& scheme) : scheme(scheme) {
        // The handler is found by the slot's name, so open() has to remain a slot that takes a
        // QUrl.
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The registration is static and holds this object, so it is withdrawn before the object goes.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme); }
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }

private:
    QString scheme;
};

// Runs the scheme with the application's real presenter and opener; only the main queue is
// replaced, so the test controls when the second has passed.
class ViewHostAlertPresenterTest : public test::UiTest {
protected:
    test::TemporaryHome home;
    QTemporaryDir resources;
    std::optional<test::ScopedResourceFolder> resourceFolder;
    ManualMainQueue queue;
    V9ErrorReporter::TestSink sink;
    const QString zem = home.data() + "/zem-shared/Zem";

    void SetUp() override {
        // The base class goes first, as host() is used further down.
        test::UiTest::SetUp();
        // Each file is its name's first letter a hundred times and then the name: "v9pl.dat" gives
        // 100 + 8 = 108 bytes. Four names begin with the same letter, and the name at the end
        // keeps their contents apart.
        for (const char* name : V9URLScheme::kSharedResourceFiles)
            writeFile(resources.path() + "/" + name, QByteArray(100, char(name[0])) + name);
        ASSERT_TRUE(QDir(resources.path()).mkpath("en.lproj"));
        writeFile(resources.path() + "/en.lproj/Localizable.strings",
                  "\"InstallPellamTitle\" = \"Installing Pellam\";\n"
                  "\"InstallPellamDesc\" = \"Copying the wave data\";\n"
                  "\"RemovePellamTitle\" = \"Removing Pellam\";\n"
                  "\"RemovePellamDesc\" = \"Deleting the wave data\";\n");
        resourceFolder.emplace(resources.path().toStdString());
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-US"});
        host().setRootViewController(new ui::ViewController);
        ViewHostAlertPresenter::install();
        // Read back after install(), so the presenter and URL opener it has just set are kept and
        // only the queue and the sibling are changed.
        V9URLScheme::Services services = V9URLScheme::services();
        services.mainQueue = &queue;
        services.siblingAppBundleIdentifier = QStringLiteral("org.example.vortel");
        V9URLScheme::setServices(std::move(services));
    }

    void TearDown() override {
        // The services still point to this fixture's queue, so they are reset before its members
        // are destroyed.
        V9URLScheme::setServices({});
        V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt);
        test::UiTest::TearDown();
    }

    // Only visible alerts count, because a closed one can remain a child of the host until its
    // deferred deletion has run.
    std::vector<ui::Alert*> openAlerts() {
        std::vector<ui::Alert*> open;
        for (ui::Alert* alert : host().findChildren<ui::Alert*>())
            if (alert->isVisible()) open.push_back(alert);
        return open;
    }
    int installedCount() const {
        int count = 0;
        for (const char* name : V9URLScheme::kSharedResourceFiles) count += QFile::exists(zem + "/" + name);
        return count;
    }
    // The drain shows the alert and handles the files; the closing waits for advance().
    void install(const std::optional<QString>& sender = std::nullopt) {
        V9URLScheme::installSharedResources(sender);
        queue.drain();
    }
};

TEST_F(ViewHostAlertPresenterTest, AnInstallShowsItsAlertDuringTheWorkAndClosesItASecondLater) {
    // Registered before the install, so the "vortel" URL ends up here and is not passed on to the
    // real desktop.
    UrlCatcher sibling(QStringLiteral("vortel"));
    install(QStringLiteral("org.example.vortel"));
    std::vector<ui::Alert*> shown = openAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Installing Pellam");
    EXPECT_EQ(shown[0]->message(), "Copying the wave data");
    // Ties the shown text to the message key as well, not just to the literal in the fixture's
    // table.
    EXPECT_EQ(shown[0]->title(), V9LocalizedMessage::getText(kMessageInstallPellamTitle));
    EXPECT_EQ(shown[0]->message(), V9LocalizedMessage::getText(kMessageInstallPellamDesc));
    EXPECT_EQ(host().openAlert(), shown[0]);
    EXPECT_EQ(installedCount(), 5);
    EXPECT_TRUE(sibling.opened.empty());

    // A QPointer turns null when its object is destroyed, which lets the test tell a deleted alert
    // from a hidden one.
    QPointer<ui::Alert> alert = shown[0];
    queue.advance(0.99);
    EXPECT_TRUE(alert && alert->isVisible());
    queue.advance(0.01);
    // Deferred deletions wait for an event loop; this delivers them directly, so the check for a
    // destroyed alert can follow at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_TRUE(alert.isNull()); // closed and gone
    // The view layer's opener hands the sibling's URL to the desktop.
    ASSERT_EQ(sibling.opened.size(), 1u);
    EXPECT_EQ(sibling.opened[0], QUrl("vortel://"));

    // The removal's texts, the same way.
    V9URLScheme::removeSharedResource();
    queue.drain();
    shown = openAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Removing Pellam");
    EXPECT_EQ(shown[0]->message(), "Deleting the wave data");
    EXPECT_EQ(installedCount(), 0);
    queue.advance(1.0);
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_TRUE(sink.codes().empty());
}

TEST_F(ViewHostAlertPresenterTest, NoSecondAlertOverAnOpenOneAndTheFilesAreHandledAllTheSame) {
    // An alert already open over the window, from the install before or another owner.
    for (const bool ownAlert : {true, false}) {
        SCOPED_TRACE(ownAlert);
        QPointer<ui::Alert> first;
        if (ownAlert) {
            install();
            ASSERT_EQ(openAlerts().size(), 1u);
            first = openAlerts()[0];
        } else {
            // An alert the scheme did not open, so the scheme has no handle with which to close
            // it.
            first = new ui::Alert(&host(), "OVRA Zem", "Another");
            first->addAction("OK", ui::AlertActionStyle::Default);
            first->open();
        }
        // Gives the install something to do; the count of five afterwards shows it worked although
        // no alert of its own appeared.
        QFile::remove(zem + "/preset_best.cards");
        install();
        EXPECT_EQ(openAlerts(), std::vector<ui::Alert*>{first.data()});
        EXPECT_EQ(installedCount(), 5);
        // Closes the alert in the first round, when it belongs to the scheme. The other owner's
        // alert stays open and needs the click below.
        queue.advance(1.0);
        if (!ownAlert) first->button("OK")->click();
        EXPECT_TRUE(openAlerts().empty());
    }

    // A presented controller on the root: the alert still shows, over it.
    auto* presented = new ui::ViewController;
    ui::PresentationOptions options;
    options.style = ui::PresentationStyle::FullScreen;
    host().rootViewController()->present(presented, options, false);
    settle();
    // The rest only means something if the controller really is on top, so the test stops here
    // otherwise.
    ASSERT_EQ(host().topPresentedController(), presented);
    install();
    EXPECT_EQ(openAlerts().size(), 1u);
    // The first alert now sits over the presented controller and not directly on the root, and it
    // still keeps a second one away.
    install(); // and only one
    EXPECT_EQ(openAlerts().size(), 1u);
    queue.advance(1.0);
    EXPECT_TRUE(openAlerts().empty());
    // Takes the controller down again, so the host is back to its plain root before teardown.
    host().rootViewController()->dismiss(false);
    settle();
}

TEST_F(ViewHostAlertPresenterTest, WithoutARootControllerNothingShowsAndTheFilesAreInstalled) {
    // A host without a root (the main window not yet rooted) is passed over.
    ui::ViewHost bare;
    // Now neither this host nor the bare one has a root, so the lookup finds nothing to present
    // from.
    host().setRootViewController(nullptr);
    EXPECT_EQ(V9URLScheme::retrieveRootViewController(), nullptr);
    install();
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_TRUE(bare.findChildren<ui::Alert*>().empty());
    EXPECT_EQ(installedCount(), 5);
    // Runs the step still due after one second, which has to cope with an install that never
    // showed an alert.
    queue.advance(1.0);
}

} // namespace
} // namespace zem

#include "ViewHostAlertPresenterTest.moc"
