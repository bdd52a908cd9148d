/*
 * Drives install and remove requests of a URL scheme against a shared container in a temporary
 * home, and checks the files, the reported codes, the alerts and the URLs opened. A request first
 * posts a block to the main queue; draining the manual queue runs that block, which shows the
 * alert and handles the files. Closing the alert and opening the sibling app wait for one second
 * of queue time, which the tests step through with advance(). The fixture passes its fake window,
 * URL opener and queue in through V9URLScheme::setServices(), which is static state and has to be
 * reset after each test. The last test runs the same path on the real thread pool and Qt event
 * loop.
 */
#include "app/V9URLScheme.h"

#include "app/V9ErrorReporter.h"
#include "app/V9LocalizedMessage.h"
#include "harness/TemporaryHome.h"
#include "platform/foundation/MainQueue.h"
#include "support/TestResourceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace zem {

namespace {

using Codes = std::vector<int>;

// Serves both as the sender of a request and as the configured sibling; an install opens the
// sibling only when the two match.
const QString kSibling = QStringLiteral("org.example.vortel");

// A controller of the fake window: what it presents, and whether it is an alert.
struct FakeController {
    bool isAlert = false;
    QString title;
    QString message;
    // Both links are non-owning. popupAlert() sets them as a pair and Shown::close() clears them
    // as a pair.
    FakeController* presented = nullptr;
    FakeController* presenter = nullptr;
};

// This and isAlert() are handed to the scheme's walk as accessors, so the walk can be tested on
// these plain structs.
FakeController* presentedOf(FakeController* controller) {
    return controller->presented;
}
bool isAlert(FakeController* controller) {
    return controller->isAlert;
}

// A window of fake controllers that shows alerts the way the view layer does: from
// the controller the scheme's walk answers.
class FakeWindow final : public URLSchemeAlertPresenter {
public:
    // The handle the scheme keeps for closing the alert later. It only points to the alert, which
    // stays in the window's list.
    struct Shown final : ShownAlert {
        FakeController* alert;
        explicit Shown(FakeController* shown) : alert(shown) {}
        void close() override {
            // A missing presenter means the alert is already closed, so closing twice does
            // nothing.
            if (alert->presenter == nullptr) return;
            alert->presenter->presented = nullptr;
            alert->presenter = nullptr;
        }
    };

    std::unique_ptr<FakeController> root = std::make_unique<FakeController>(); // null: no window
    // Closed alerts stay in the list, so its size counts every alert of the test and the pointers
    // held by Shown remain valid. Growth of the vector moves the unique_ptrs, not the controllers.
    std::vector<std::unique_ptr<FakeController>> alerts;                       // every one shown
    std::function<void()> onPopup;

    std::shared_ptr<ShownAlert> popupAlert(const QString& title, const QString& message) override {
        FakeController* from = V9URLScheme::controllerForPresentingAlert(root.get(), presentedOf, isAlert);
        // Without a controller to present from, no alert is made and the caller gets a null
        // handle; the file work goes on regardless.
        if (from == nullptr) return nullptr;
        auto alert = std::make_unique<FakeController>(FakeController{true, title, message});
        // Linked before the move below, which leaves the local pointer empty.
        from->presented = alert.get();
        alert->presenter = from;
        alerts.push_back(std::move(alert));
        // Called with the alert already linked but before the handle is returned, so a hook sees
        // the container as it is at the moment the alert appears.
        if (onPopup) onPopup();
        return std::make_shared<Shown>(alerts.back().get());
    }

    // Looks only one level below the root, which is where an alert sits when nothing else is
    // presented.
    bool alertOpen() const { return root && root->presented != nullptr && root->presented->isAlert; }
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fatal assertion needs a void function, and it leaves only this helper: the calling test
// continues with a recorded failure.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Identifies the file behind a path, so a test can tell an untouched copy from one replaced by an
// equal file. A missing file gives 0.
ino_t inodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A resource folder of five small files of our own and an English text table, a
// temporary home holding the shared container, a manual main queue, the fake window
// and a URL opener that records what it is asked to open.
class V9URLSchemeTest : public ::testing::Test {
protected:
    test::TemporaryHome home;
    QTemporaryDir resources;
    // Optional because the folder is switched only in SetUp, once its files have been written.
    std::optional<test::ScopedResourceFolder> resourceFolder;
    ManualMainQueue queue;
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    std::vector<QUrl> opened; // by the URL opener
    V9ErrorReporter::TestSink sink;
    // The folder the requests fill, inside the container. Initialised from home, so it has to stay
    // declared after it.
    const QString zem = home.data() + "/zem-shared/Zem";

    void SetUp() override {
        for (const char* name : V9URLScheme::kSharedResourceFiles) writeFile(source(name), contentOf(name));
        ASSERT_TRUE(QDir(resources.path()).mkpath("en.lproj"));
        writeFile(resources.path() + "/en.lproj/Localizable.strings",
                  "\"InstallPellamTitle\" = \"Install title\";\n"
                  "\"InstallPellamDesc\" = \"Install message\";\n"
                  "\"RemovePellamTitle\" = \"Remove title\";\n"
                  "\"RemovePellamDesc\" = \"Remove message\";\n");
        // Comes after the files and the text table are in place, and before any request reads
        // them.
        resourceFolder.emplace(resources.path().toStdString());
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-US"});
        useServices(window, &queue, std::nullopt, kSibling);
    }

    void TearDown() override {
        // A request still running on the pool would use the services and the queue, so the pool is
        // emptied before either goes away.
        QThreadPool::globalInstance()->waitForDone();
        // The installed URL opener captures the fixture, so it must not remain in the static
        // services once the fixture is destroyed.
        V9URLScheme::setServices({});
        V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt);
    }

    // Replaces the whole set of services at once, so each call has to name everything the test
    // needs. With std::nullopt as the container the files land under the temporary home.
    void useServices(std::shared_ptr<URLSchemeAlertPresenter> presenter, MainQueue* mainQueue,
                     std::optional<AppGroupContainer> container, const QString& siblingSetting) {
        V9URLScheme::setServices({std::move(presenter), [this](const QUrl& url) { opened.push_back(url); },
                                  mainQueue, std::move(container), siblingSetting});
    }

    // Distinct bytes of distinct lengths, none of them all zero.
    static QByteArray contentOf(const QString& name) {
        // Length and values both follow from the name's length: "v9pl.dat" has 8 characters,
        // giving 64 + 16 * 8 = 192 bytes that start with (0 + 8) % 251 + 1 = 9. The + 1 keeps each
        // value between 1 and 251, so no byte is zero.
        QByteArray bytes;
        for (int i = 0; i < 64 + 16 * name.size(); ++i) bytes.append(char((i * 7 + name.size()) % 251 + 1));
        return bytes;
    }
    QString source(const QString& name) const { return resources.path() + "/" + name; }
    QString installed(const QString& name) const { return zem + "/" + name; }
    bool isCurrent(const QString& name) const {
        return QFile::exists(installed(name)) && readFile(installed(name)) == contentOf(name);
    }
    // Sets up a complete container without going through a request, so no code is reported and no
    // alert shown. QFile::copy() refuses to overwrite, so none of the five may be there
    // beforehand.
    void installAllByHand() {
        ASSERT_TRUE(QDir().mkpath(zem));
        for (const char* name : V9URLScheme::kSharedResourceFiles)
            ASSERT_TRUE(QFile::copy(source(name), installed(name)));
    }
    // Counts what exists under the five names, whatever its content; isCurrent() is the check for
    // the bytes.
    int installedCount() const {
        int count = 0;
        for (const char* name : V9URLScheme::kSharedResourceFiles) count += QFile::exists(installed(name));
        return count;
    }

    // One request as the background queue starts it, then its main-queue block.
    void install(const std::optional<QString>& sender = std::nullopt) {
        // Called on the test's own thread, so the block is already queued when drain() runs. The
        // steps due one second later stay pending until a test advances the queue.
        V9URLScheme::installSharedResources(sender);
        queue.drain();
    }
    void remove() {
        V9URLScheme::removeSharedResource();
        queue.drain();
    }
    // What openURL started on the global pool has handed its block to the main queue.
    void waitForBackground() { ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)); }
};

TEST_F(V9URLSchemeTest, OnlyTheTwoExactURLsStartAnActionAndEveryURLAnswersNo) {
    // Each entry is close to a valid request but differs in case, a slash, white space, a query or
    // its spelling. The match is on the exact text: "%49" stands for "I" in a URL and is refused
    // all the same.
    for (const QString url :
         {"zem://installsharedresource", "zem://InstallSharedResource/", "ZEM://InstallSharedResource",
          " zem://InstallSharedResource", "zem://InstallSharedResource?x=1", "zem://InstallSharedResource\n",
          "zem://removesharedresource", "zem://RemoveSharedResource/", "zem:InstallSharedResource",
          "zem://%49nstallSharedResource", "vortel://", "", "/home/user/a.zemall"}) {
        // The answer is false for accepted URLs too, so only the queue shows whether a request was
        // started.
        EXPECT_FALSE(V9URLScheme::openURL(url, kSibling)) << url.toStdString();
        // Without this wait a block posted late from the pool would be missed by the count below.
        waitForBackground();
        EXPECT_EQ(queue.pendingCount(), 0u) << url.toStdString();
    }
    queue.drain();
    // Goes well past the one-second steps, so a delayed alert close or URL would have had its
    // turn.
    queue.advance(2.0);
    EXPECT_FALSE(QFileInfo::exists(zem));
    EXPECT_TRUE(window->alerts.empty());
    EXPECT_TRUE(opened.empty());

    EXPECT_FALSE(V9URLScheme::openURL("zem://InstallSharedResource", kSibling));
    waitForBackground();
    // One request posts exactly one block, and the five files are handled inside it.
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(installedCount(), 5);
    queue.advance(1.0);
    EXPECT_EQ(opened.size(), 1u);

    EXPECT_FALSE(V9URLScheme::openURL("zem://RemoveSharedResource", kSibling));
    waitForBackground();
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(installedCount(), 0);
    EXPECT_TRUE(sink.codes().empty());
}

TEST_F(V9URLSchemeTest, InstallReplacesStaleOrDamagedCopiesAndReportsWhy) {
    const QString best = "preset_best.cards";
    QByteArray oneByteChanged = contentOf(best);
    // Flips a single bit and keeps the length: byte 17 goes from 137 to 201. Only a comparison of
    // the contents can notice this.
    oneByteChanged[17] = char(oneByteChanged[17] ^ 0x40);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        Codes codes;
    };
    // A copy that is simply absent is installed without a report. A damaged one gives 18 and then
    // a code for the damage: 19 for an empty file or a folder, 20 for a wrong length, 21 for the
    // right length with only zeros, 22 for other differing bytes.
    const std::vector<Case> cases = {
        {"an empty container", [] {}, {}},
        {"one byte changed",
         [&] {
             installAllByHand();
             QFile::remove(installed(best));
             writeFile(installed(best), oneByteChanged);
         },
         {18, 22}},
        {"all zero, right length",
         [&] {
             installAllByHand();
             QFile::remove(installed(best));
             writeFile(installed(best), QByteArray(contentOf(best).size(), '\0'));
         },
         {18, 21}},
        {"another length",
         [&] {
             installAllByHand();
             QFile::remove(installed("v9pl.dat"));
             // Ten of the 192 bytes, as an interrupted copy might leave.
             writeFile(installed("v9pl.dat"), contentOf("v9pl.dat").left(10));
         },
         {18, 20}},
        {"empty",
         [&] {
             installAllByHand();
             QFile::remove(installed("preset_combi.bin"));
             writeFile(installed("preset_combi.bin"), QByteArray());
         },
         {18, 19}},
        {"a folder in place of the copy",
         [&] {
             installAllByHand();
             QFile::remove(installed(best));
             // The inner folder makes this one non-empty, so a call that removes only empty
             // directories would not clear the way for the file.
             ASSERT_TRUE(QDir().mkpath(installed(best) + "/inner"));
         },
         {18, 19}},
        {"two damaged, reported in file order",
         [&] {
             installAllByHand();
             QFile::remove(installed(best));
             writeFile(installed(best), QByteArray());
             QFile::remove(installed("preset_prog.bin"));
             // Three zero bytes give 20 and not 21, so the length is judged before the zeros. This
             // file is damaged second but reported first, as the codes follow the order of the
             // file list.
             writeFile(installed("preset_prog.bin"), QByteArray(3, '\0'));
         },
         {18, 20, 18, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a container, because installAllByHand() cannot copy over files
        // left by the case before.
        QDir(home.data() + "/zem-shared").removeRecursively();
        c.prepare();
        // A new sink for each case, so the codes do not add up over the loop.
        V9ErrorReporter::TestSink codes;
        install();
        EXPECT_EQ(codes.codes(), c.codes);
        for (const char* name : V9URLScheme::kSharedResourceFiles) EXPECT_TRUE(isCurrent(name)) << name;
    }
}

TEST_F(V9URLSchemeTest, CurrentCopiesAreLeftUntouched) {
    installAllByHand();
    std::map<QString, ino_t> inodes;
    for (const char* name : V9URLScheme::kSharedResourceFiles) inodes[name] = inodeOf(installed(name));
    // Not one of the five names, so the install has to leave it as it is.
    writeFile(zem + "/library.cards", "ours");
    install();
    EXPECT_TRUE(sink.codes().empty());
    for (const char* name : V9URLScheme::kSharedResourceFiles) {
        // The same inode shows that the copy was not swapped for a new file, which equal contents
        // alone could not prove.
        EXPECT_EQ(inodeOf(installed(name)), inodes[name]) << name;
        EXPECT_TRUE(isCurrent(name)) << name;
    }
    EXPECT_EQ(readFile(zem + "/library.cards"), "ours");
}

TEST_F(V9URLSchemeTest, MissingSourcesAndAnUnavailableContainerAreReported) {
    // A source missing from the resource folder, or a folder in its place: 11, the
    // others are installed.
    ASSERT_TRUE(QFile::remove(source("v9pl.dat")));
    ASSERT_TRUE(QFile::remove(source("preset_drumkit.bin")));
    // The path exists but is no file, so a mere existence check on the source would let it
    // through.
    ASSERT_TRUE(QDir().mkpath(source("preset_drumkit.bin")));
    install();
    EXPECT_EQ(sink.codes(), (Codes{11, 11}));
    EXPECT_FALSE(QFileInfo::exists(installed("v9pl.dat")));
    EXPECT_FALSE(QFileInfo::exists(installed("preset_drumkit.bin")));
    for (const char* name : {"preset_prog.bin", "preset_combi.bin", "preset_best.cards"})
        EXPECT_TRUE(isCurrent(name)) << name;
    // Lets the first alert close; while it is open the next request could not show its own, and
    // two are expected below.
    queue.advance(1.0);

    // An unavailable container: 12 for each file the resource folder holds; the alert
    // still shows and the sibling is still opened.
    useServices(window, &queue, AppGroupContainer("zem-shared", [](const QString&) { return QString(); }),
                kSibling);
    V9ErrorReporter::TestSink unavailable;
    // This source is back, but the drumkit one is still a folder. That is why the fourth code
    // below is 11 while the others are 12: the source is checked before the container.
    writeFile(source("v9pl.dat"), contentOf("v9pl.dat"));
    install(kSibling);
    EXPECT_EQ(unavailable.codes(), (Codes{12, 12, 12, 11, 12}));
    queue.advance(1.0);
    EXPECT_EQ(window->alerts.size(), 2u);
    // Only the second install named the sibling as its sender, so one URL is opened.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(V9URLSchemeTest, AnExceptionOnOneFileIsReportedAndTheOthersAreHandled) {
    // The container's root lookup raises once, while the first file is handled.
    int lookups = 0;
    const QString root = home.data() + "/zem-shared";
    const auto raisingOnce = [&](const QString&) -> QString {
        // The counter goes up on each lookup and only the first one throws, so exactly one file is
        // affected.
        if (lookups++ == 0) throw std::runtime_error("container lookup failed");
        return root;
    };
    useServices(window, &queue, AppGroupContainer("zem-shared", raisingOnce), kSibling);
    install(kSibling);
    // One exception costs one file and one code; the remaining four are still installed.
    EXPECT_EQ(sink.codes(), Codes{16});
    EXPECT_FALSE(QFileInfo::exists(installed("v9pl.dat")));
    EXPECT_EQ(installedCount(), 4);
    queue.advance(1.0);
    EXPECT_EQ(opened.size(), 1u);

    // Makes the first lookup of the removal raise again. The file skipped by it is the one that
    // was never installed, so the count still ends at zero.
    lookups = 0;
    remove();
    // The sink covers the whole test: 16 is left from the install, 17 is the removal's code for
    // the same event.
    EXPECT_EQ(sink.codes(), (Codes{16, 17}));
    EXPECT_EQ(installedCount(), 0);
}

TEST_F(V9URLSchemeTest, RemoveTakesOnlyTheFiveFiles) {
    remove(); // nothing there: nothing reported, nothing made
    EXPECT_TRUE(sink.codes().empty());
    EXPECT_FALSE(QFileInfo::exists(zem));

    installAllByHand();
    // These share the folder with the five files and have to survive, which rules out deleting the
    // folder as a whole.
    writeFile(zem + "/library.cards", "cards");
    writeFile(zem + "/library2.cards", "cards 2");
    remove();
    EXPECT_TRUE(sink.codes().empty());
    EXPECT_EQ(installedCount(), 0);
    EXPECT_EQ(QDir(zem).entryList(QDir::Files), (QStringList{"library.cards", "library2.cards"}));
}

TEST_F(V9URLSchemeTest, TheSiblingIsOpenedOneSecondAfterAnInstallItAskedFor) {
    struct Case {
        std::optional<QString> sender;
        QString siblingSetting;
        bool returns; // "vortel://" is opened
    };
    // The sender has to equal the configured sibling exactly. A missing sender, another app and
    // even the same identifier in upper case open nothing.
    const std::vector<Case> cases = {
        {kSibling, kSibling, true},         {QString("org.example.other"), kSibling, false},
        {std::nullopt, kSibling, false},    {kSibling.toUpper(), kSibling, false},
        {QString(""), QString(""), false}, // no sibling set at build time
        {std::nullopt, QString(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender.value_or("nil").toStdString() + " / " + c.siblingSetting.toStdString());
        opened.clear();
        useServices(window, &queue, std::nullopt, c.siblingSetting);
        install(c.sender);
        // The pair of steps brackets the delay: nothing at 0.99 seconds, the URL at 1.00.
        queue.advance(0.99);
        EXPECT_TRUE(opened.empty());
        queue.advance(0.01);
        // Fatal on purpose, as front() below must not be called on an empty list.
        ASSERT_EQ(opened.size(), c.returns ? 1u : 0u);
        if (c.returns) {
            EXPECT_EQ(opened.front(), QUrl("vortel://"));
        }
    }

    // Never after a removal, whoever asked.
    opened.clear();
    useServices(window, &queue, std::nullopt, kSibling);
    // The sender is the sibling itself here, so it is the kind of request and not the sender that
    // keeps the URL from being opened.
    EXPECT_FALSE(V9URLScheme::openURL("zem://RemoveSharedResource", kSibling));
    waitForBackground();
    queue.drain();
    queue.advance(2.0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(V9URLSchemeTest, TheAlertShowsItsTextsDuringTheFileWorkAndClosesAfterOneSecond) {
    // Starts at -1, so a hook that was never called cannot pass for a count of zero.
    int installedAtPopup = -1;
    window->onPopup = [&] { installedAtPopup = installedCount(); };
    install();
    ASSERT_EQ(window->alerts.size(), 1u);
    EXPECT_EQ(window->alerts[0]->title, "Install title");
    EXPECT_EQ(window->alerts[0]->message, "Install message");
    // The alert comes up before the first file is copied, and the same block then installs all
    // five.
    EXPECT_EQ(installedAtPopup, 0);
    EXPECT_EQ(installedCount(), 5);
    queue.advance(0.99);
    EXPECT_TRUE(window->alertOpen());
    queue.advance(0.01);
    EXPECT_FALSE(window->alertOpen());

    remove();
    ASSERT_EQ(window->alerts.size(), 2u);
    EXPECT_EQ(window->alerts[1]->title, "Remove title");
    EXPECT_EQ(window->alerts[1]->message, "Remove message");
    // Likewise for the removal: the five files are still in place when its alert appears.
    EXPECT_EQ(installedAtPopup, 5);
    EXPECT_TRUE(window->alertOpen());
    queue.advance(1.0);
    EXPECT_FALSE(window->alertOpen());
}

TEST_F(V9URLSchemeTest, NoSecondAlertOverTheRootAndNoWindowAtAllStillHandleTheFiles) {
    install();
    ASSERT_TRUE(window->alertOpen());
    // A second request while the first alert shows: no alert stacked on it, the
    // damaged file is replaced all the same.
    QFile::remove(installed("preset_best.cards"));
    // Right length but only zeros, so the codes show that the second request really inspected and
    // replaced the file.
    writeFile(installed("preset_best.cards"), QByteArray(contentOf("preset_best.cards").size(), '\0'));
    install();
    EXPECT_EQ(window->alerts.size(), 1u);
    EXPECT_EQ(sink.codes(), (Codes{18, 21}));
    EXPECT_TRUE(isCurrent("preset_best.cards"));
    // The alert has to be closed before the root is destroyed below, since an open one keeps a
    // plain pointer to its presenter that close() writes through.
    queue.advance(1.0);
    EXPECT_FALSE(window->alertOpen());

    // No window yet: nothing shows, the files go.
    window->root.reset();
    remove();
    EXPECT_EQ(window->alerts.size(), 1u);
    EXPECT_EQ(installedCount(), 0);

    // No presenter (the view layer has installed none): likewise.
    useServices(nullptr, &queue, std::nullopt, kSibling);
    install(kSibling);
    EXPECT_EQ(installedCount(), 5);
    queue.advance(1.0);
    // The earlier installs in this test named no sender, so this single URL belongs to the request
    // made without a presenter.
    EXPECT_EQ(opened.size(), 1u);
}

// Run under ThreadSanitizer too (suites named ...RaceTest): plain threads start the
// requests, as the global pool does, while the main thread drains the manual queue.
using V9URLSchemeRaceTest = V9URLSchemeTest;

TEST_F(V9URLSchemeRaceTest, RequestsFromSeveralThreadsAreHandledInTurnOnTheMainQueue) {
    constexpr int kRequests = 4;
    std::vector<std::thread> senders;
    for (int i = 0; i < kRequests; ++i)
        senders.emplace_back([] { V9URLScheme::installSharedResources(kSibling); });
    // The threads may still be posting when draining starts, so one drain can run from none to all
    // four blocks; the sum tells when they are through.
    std::size_t ran = 0;
    while (ran < kRequests) ran += queue.drain();
    // Has to happen before the vector is destroyed, as destroying a joinable std::thread ends the
    // program.
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(ran, std::size_t(kRequests));
    EXPECT_EQ(window->alerts.size(), 1u); // the others found it over the root
    EXPECT_EQ(installedCount(), 5);
    queue.advance(1.0);
    // Each request opens the sibling for itself, even those that found an alert already open and
    // showed none.
    EXPECT_EQ(opened.size(), std::size_t(kRequests));
    EXPECT_FALSE(window->alertOpen());
    EXPECT_TRUE(sink.codes().empty());
}

TEST(V9URLScheme, TheAlertComesFromTheEndOfThePresentationChainButNeverOverAnAlertOnTheRoot) {
    FakeController root, popover, nested, alert;
    alert.isAlert = true;
    const auto walk = [&](FakeController* from) {
        return V9URLScheme::controllerForPresentingAlert(from, presentedOf, isAlert);
    };
    // Clears the old links of the given controllers and then joins each to the next: {root,
    // popover, nested} makes root present popover and popover present nested.
    const auto chain = [](std::vector<FakeController*> controllers) {
        for (FakeController* c : controllers) c->presented = nullptr;
        for (size_t i = 0; i + 1 < controllers.size(); ++i) controllers[i]->presented = controllers[i + 1];
    };
    EXPECT_EQ(walk(nullptr), nullptr); // no window
    chain({&root});
    EXPECT_EQ(walk(&root), &root);
    chain({&root, &popover});
    EXPECT_EQ(walk(&root), &popover);
    chain({&root, &popover, &nested});
    EXPECT_EQ(walk(&root), &nested);
    chain({&root, &alert});
    // An alert directly on the root blocks a new one, so the walk answers null.
    EXPECT_EQ(walk(&root), nullptr);
    chain({&root, &popover, &alert});
    // An alert further up does not block: the walk stops at the controller below it and answers
    // the popover.
    EXPECT_EQ(walk(&root), &popover);
}

TEST(V9URLScheme, SameFileComparesDigestsAndBlankMeansEmptyOrAllZero) {
    const QByteArray empty;
    const QByteArray zeros(32, '\0');
    const QByteArray bytes("abcdefgh");
    QByteArray lastByteChanged = bytes;
    // Only the last of the eight bytes differs, so a comparison that stops early would call the
    // two equal.
    lastByteChanged[7] = 'i';
    QByteArray oneNonZero = zeros;
    // The one non-zero byte is the last, so the blank check has to read all 32.
    oneNonZero[31] = 1;

    EXPECT_TRUE(V9URLScheme::isSameFile(empty, empty));
    EXPECT_TRUE(V9URLScheme::isSameFile(zeros, QByteArray(32, '\0')));
    EXPECT_TRUE(V9URLScheme::isSameFile(bytes, QByteArray("abcdefgh")));
    // Both sides count as blank, yet their lengths differ, so they are not the same file.
    EXPECT_FALSE(V9URLScheme::isSameFile(empty, QByteArray(1, '\0')));
    EXPECT_FALSE(V9URLScheme::isSameFile(zeros, QByteArray(31, '\0')));
    EXPECT_FALSE(V9URLScheme::isSameFile(bytes, lastByteChanged));
    EXPECT_FALSE(V9URLScheme::isSameFile(zeros, oneNonZero));

    EXPECT_TRUE(V9URLScheme::isBlankFile(empty));
    EXPECT_TRUE(V9URLScheme::isBlankFile(zeros));
    EXPECT_FALSE(V9URLScheme::isBlankFile(oneNonZero));
    // 0x80 is negative where char is signed, so a test for values above zero would wrongly call
    // this byte blank.
    EXPECT_FALSE(V9URLScheme::isBlankFile(QByteArray(1, '\x80')));
    EXPECT_FALSE(V9URLScheme::isBlankFile(bytes));
}

// The application's own queues: the global pool, then the Qt event loop with its
// one-second timer.
TEST_F(V9URLSchemeTest, OnTheEventLoopAnInstallFillsTheContainerAndReturnsToTheSibling) {
    // With no queue given, the scheme uses the application's own main queue, so the one-second
    // delay here is real time.
    useServices(window, nullptr, std::nullopt, kSibling);
    EXPECT_FALSE(V9URLScheme::openURL("zem://InstallSharedResource", kSibling));
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the URL is opened. The ten-second limit only keeps a failing run from
    // looping for ever.
    while (opened.empty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(installedCount(), 5);
    EXPECT_EQ(window->alerts.size(), 1u);
    // The loop stopped at the opening of the URL, so the alert must have been closed by that
    // point.
    EXPECT_FALSE(window->alertOpen());
    EXPECT_TRUE(sink.codes().empty());
}

} // namespace
} // namespace zem
