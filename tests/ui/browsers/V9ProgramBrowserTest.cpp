/*
 * Tests the sound browser as a whole: its types, positions and tabs, what it exchanges with the
 * engine, the notifications it hears, the calls it makes to its parts, writing and renaming, the
 * fade and the layout. The usual path is to open a type at a position and tab, act through methods
 * or touches, and compare the browser, the engine and the stored status record; stopBrowse() ends
 * a round so that the next can start. Where calls or failures have to be seen, recording parts or
 * a blocked file path take the place of the normal ones.
 */
#include "ui/browsers/BrowserFixture.h"

#include "app/V9LocalizedMessage.h"
#include "app/bridge/HostEventNames.h"
#include "engine/host/HostMode.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserDelegate.h"
#include "ui/controls/ComplementShadowView.h"
#include "ui/controls/V9UIFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

namespace zem::test {
namespace {

using Browser = V9ProgramBrowserViewController;

// ---- Types, positions and tabs ----

TEST_F(BrowserTest, TypesForcePositionsAndHaveWriteTwins) {
    // Position 0 is the full width, 1 the left half and 2 the right half. The twin is the type
    // that toggleWriting() switches to.
    struct Case {
        int type, positionBefore, position, twin;
    };
    // Types 0, 1, 6 and 7 are forced to the full width. The others need a half: 0 becomes 1, while
    // 1 and 2 are kept. The twins pair 0 with 6, 1 with 7 and 5 with 8, and types 2 to 4 stay what
    // they are.
    const Case cases[] = {
        {0, 2, 0, 6}, {1, 1, 0, 7}, {2, 0, 1, 2}, {3, 2, 2, 3}, {4, 1, 1, 4},
        {5, 0, 1, 8}, {6, 2, 0, 0}, {7, 1, 0, 1}, {8, 2, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        browser->setBrowserPosition(c.positionBefore);
        browser->setBrowserType(c.type);
        EXPECT_EQ(browser->browserPosition(), c.position);
        browser->startBrowse();
        browser->toggleWriting();
        EXPECT_EQ(browser->browserType(), c.twin);
        EXPECT_TRUE(browser->isActive());
        browser->stopBrowse();
        settle();
    }
}

TEST_F(BrowserTest, StartingTwiceCloses) {
    open(kBrowserCombination);
    EXPECT_TRUE(browser->isActive());
    // A start while active acts as a stop. The browser is inactive at once, but its view is hidden
    // only after the fade, hence the settle() before the last check.
    browser->startBrowse();
    EXPECT_FALSE(browser->isActive());
    settle();
    EXPECT_TRUE(browser->view()->isHidden());
}

TEST_F(BrowserTest, OpeningTabRules) {
    struct Case {
        int type, position, tab, opened;
    };
    // The tabs are 0 for CARD, 1 for SEARCH, 2 for popular and 3 for WRITE. A tab that the type or
    // width cannot show falls back to 0, so type 5 in half width asked for tab 2 opens on tab 0.
    const Case cases[] = {
        {7, 0, 3, 3},               // a write type keeps WRITE
        {0, 0, 3, 0},               // WRITE left over falls back to CARD
        {1, 0, 3, 0}, {0, 0, 2, 2}, // popular in full width
        {5, 1, 2, 0},               // never popular in half width
        {2, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, c.position, c.tab);
        EXPECT_EQ(browser->browserTab(), c.opened);
        browser->stopBrowse();
    }
}

TEST_F(BrowserTest, WriteModeReturnsToTheTabItCameFrom) {
    for (int from : {Browser::kTabCard, Browser::kTabSearch}) {
        SCOPED_TRACE(from);
        open(kBrowserProgram, 0, from);
        browser->toggleWriting();
        EXPECT_EQ(browser->browserType(), kBrowserWriteProgram);
        EXPECT_EQ(browser->browserTab(), Browser::kTabWrite);
        // The tab left behind is remembered apart from the current one, so switching back does not
        // end on CARD every time.
        EXPECT_EQ(browser->readBrowserTab(), from);
        browser->toggleWriting();
        EXPECT_EQ(browser->browserType(), kBrowserProgram);
        EXPECT_EQ(browser->browserTab(), from);
        browser->stopBrowse();
    }
}

TEST_F(BrowserTest, WriteTypesOpenOnCard22EvenWithAStoredCard) {
    tagV9BrowserStatus stored{};
    // The flag marks the card field as filled in. The stored 24 is thus a real candidate that the
    // write types have to pass over in favour of 22.
    stored.setU32(tagV9BrowserStatus::kFlags, tagV9BrowserStatus::kHasCard);
    stored.setI32(tagV9BrowserStatus::kCard, 24);
    for (int type : {6, 7, 8}) {
        SCOPED_TRACE(type);
        engine().writeBrowserStatus(type, &stored);
        open(type, 0, 3);
        EXPECT_EQ(browser->cardIndex(), 22);
        browser->stopBrowse();
    }
}

TEST_F(BrowserTest, TabPressInAWriteTypeFirstLeavesWriteMode) {
    open(kBrowserDrumKit, 2);
    browser->toggleWriting();
    ASSERT_EQ(browser->browserType(), kBrowserWriteDrumKit);
    // Two things happen in one press: the type goes back from writing to reading, and the pressed
    // tab is shown instead of the tab remembered from before writing.
    touches().tap(browser->searchButton, browser->searchButton->bounds().center(), now());
    EXPECT_EQ(browser->browserType(), kBrowserDrumKit);
    EXPECT_EQ(browser->browserTab(), Browser::kTabSearch);
    EXPECT_TRUE(browser->isActive());
}

TEST_F(BrowserTest, MultisoundAndDrumSoundTypesHaveNoWriteButton) {
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        open(type, 1);
        // Types 2 to 4 are their own twins, so there is no write type for the button to lead to.
        const bool none = type >= 2 && type <= 4;
        EXPECT_EQ(browser->writeButton->isHidden(), none);
        EXPECT_EQ(browser->writeButton->isEnabled(), !none);
        browser->stopBrowse();
    }
}

// ---- Engine exchange ----

TEST_F(BrowserTest, BrowseTakesTheSoundInUseAndEndsInTheEngine) {
    // The mode and track are set and drained before the table below is built, because its expected
    // values are read from the engine at that moment.
    engine().setMode(kHostModeCombination, 1);
    engine().setCurrentTrack(2);
    drain();
    struct Case {
        int type, card, index;
    };
    // The table is filled once, before the first browse. Each round must therefore leave the sound
    // in use unchanged, or the later rows would no longer match. The write types do not follow the
    // sound in use and start at card 22, index 0.
    const Case cases[] = {
        {0, engine().getCurrentCombinationBank(), engine().getCurrentCombinationIndex()},
        {1, engine().getTrackProgramBank(2), engine().getTrackProgramIndex(2)},
        {2, engine().getTrackOsc1SoundBank(2), engine().getTrackOsc1SoundIndex(2)},
        {3, engine().getTrackOsc2SoundBank(2), engine().getTrackOsc2SoundIndex(2)},
        {4, engine().getTrackDrumKeySoundBank(2), engine().getTrackDrumKeySoundIndex(2)},
        {5, engine().getTrackDrumKitBank(2), engine().getTrackDrumKitIndex(2)},
        {6, 22, 0},
        {7, 22, 0},
        {8, 22, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, 1);
        EXPECT_EQ(browser->track(), 2);
        EXPECT_EQ(browser->cardIndex(), c.card);
        EXPECT_EQ(browser->soundIndex(), c.index);
        EXPECT_EQ(engine().getBrowserType(), c.type);
        // For types 2 and 3 opening alone already starts an audition, and stopBrowse() has to end
        // it again.
        if (c.type == 2 || c.type == 3) {
            EXPECT_TRUE(AuditionState::on(engine().auditionState().multisoundAudition));
        }
        browser->stopBrowse();
        EXPECT_FALSE(engine().auditionState().anyAudition());
        EXPECT_EQ(engine().getBrowserType(), kBrowserNone);
        EXPECT_EQ(browser->track(), -1);
        tagV9BrowserStatus stored{};
        // Closing saves the card under the browser's own type, with the flag that marks it as
        // present.
        ASSERT_TRUE(engine().copyBrowserStatus(c.type, &stored));
        EXPECT_TRUE(stored.u32(tagV9BrowserStatus::kFlags) & tagV9BrowserStatus::kHasCard);
        EXPECT_EQ(stored.i32(tagV9BrowserStatus::kCard), c.card);
    }
}

TEST_F(BrowserTest, AnAuditionedProgramGivesTheTrackBackAtTheEnd) {
    engine().setMode(kHostModeCombination, 1);
    open(kBrowserProgram);
    const int track = browser->track();
    const bool wasOff = engine().isTrackOff(track);
    engine().previewProgram(track, 22, 3); // the grid's first tap
    EXPECT_TRUE(AuditionState::on(engine().auditionState().programAudition));
    browser->stopBrowse();
    EXPECT_FALSE(AuditionState::on(engine().auditionState().programAudition));
    // isTrackOff() gives a number, so it is compared with zero before it is set against the bool.
    // The track must be as it was before the preview, whether that was on or off.
    EXPECT_EQ(engine().isTrackOff(track) != 0, wasOff);
}

TEST_F(BrowserTest, TypeNoneWritesNoRecordAndStillEndsTheBrowse) {
    tagV9BrowserStatus before[kBrowserTypeCount];
    // Copies every type's record beforehand, so that a write to any of them would show in the
    // comparison at the end.
    for (int t = 0; t < kBrowserTypeCount; ++t) engine().copyBrowserStatus(t, &before[t]);
    engine().readBrowserStatus(kBrowserProgram, nullptr); // a browse left selected in the engine
    open(kBrowserNone);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(browser->status()->bytes[i], 0);
    browser->stopBrowse();
    // The engine still had a type selected when this browse began, so the end must clear it
    // although the browser itself has no type.
    EXPECT_EQ(engine().getBrowserType(), kBrowserNone);
    for (int t = 0; t < kBrowserTypeCount; ++t) {
        tagV9BrowserStatus after{};
        engine().copyBrowserStatus(t, &after);
        EXPECT_EQ(0, memcmp(after.bytes, before[t].bytes, 32)) << t;
    }
}

TEST_F(BrowserTest, WithoutHostNothingReachesAnEngine) {
    Browser alone;
    alone.view()->setFrame(QRectF(0, 0, 938, 542));
    alone.setBrowserType(kBrowserWriteProgram);
    alone.startBrowse();
    EXPECT_TRUE(alone.isActive());
    EXPECT_EQ(alone.track(), -1);
    // Even a write type stays at card 0 here, while the same type with a host opens on card 22.
    EXPECT_EQ(alone.cardIndex(), 0);
    alone.startRename(22, 0);
    alone.programRenamed(nullptr, QStringLiteral("Name"), true);
    EXPECT_FALSE(alone.renameState().IsActive);
    alone.stopBrowse();
    // Lets whatever stopBrowse() started finish while the local browser still exists.
    settle();
}

// ---- Notifications ----

class RecordingDelegate : public V9ProgramBrowserDelegate {
public:
    void requestTrackChange(V9ProgramBrowserViewController* b) override { requests.push_back(b); }
    std::vector<V9ProgramBrowserViewController*> requests;
};

TEST_F(BrowserTest, SessionAndTrackChangesStopOrAskTheDelegate) {
    engine().setMode(kHostModeCombination, 1);
    drain();
    open(kBrowserProgram);
    // A new session closes the browser. A new track closes it too when no delegate is set; with
    // one, the browser stays open and passes the decision on.
    NotificationCenter::defaultCenter().post(V9HostEventSessionDidChange);
    EXPECT_FALSE(browser->isActive());

    open(kBrowserProgram);
    engine().setCurrentTrack(3);
    drain();
    EXPECT_FALSE(browser->isActive());

    RecordingDelegate pageDelegate;
    browser->setDelegate(&pageDelegate);
    open(kBrowserProgram);
    // The track has to differ from the 3 set above, so that there is a change to announce.
    engine().setCurrentTrack(4);
    drain();
    EXPECT_TRUE(browser->isActive());
    ASSERT_EQ(pageDelegate.requests.size(), 1u);
    EXPECT_EQ(pageDelegate.requests[0], browser.get());
    // The switch also means that the browser holds no pointer to the local delegate when the test
    // ends.
    browser->toggleWriting(); // the delegate is lost on every switch
    EXPECT_EQ(browser->delegate(), nullptr);
}

TEST_F(BrowserTest, NotificationsAreHeardOnlyWhileInTheWindow) {
    // The count comes from the shared centre, so exactly 1 also says that nothing else has
    // registered for this event.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(V9HostEventSyxImport), 1u);
    browser->view()->removeFromSuperview();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(V9HostEventSyxImport), 0u);
    add(browser->view());
}

// ---- Parts ----

// A part that records the browser's calls.
class RecordingPart : public ui::View, public V9BrowserPart {
public:
    // The parts write to one common log that belongs to the browser, and the name in front of each
    // line tells them apart. In log(log) the member is bound to the parameter of the same name.
    RecordingPart(const QRectF& frame, std::vector<std::string>& log, std::string name)
        : ui::View(frame), log(log), name(std::move(name)) {}
    void updateUI() override { log.push_back(name + " updateUI"); }
    void resetScrollPosition() override { log.push_back(name + " resetScrollPosition"); }
    void setIsDisplay3D(bool on) override { log.push_back(name + " 3D " + std::to_string(on)); }
    void startEdit(const QString& text) override { log.push_back(name + " startEdit " + text.toStdString()); }
    void stopEdit() override { log.push_back(name + " stopEdit"); }
    void setIsLibraryMode(bool on) override { log.push_back(name + " library " + std::to_string(on)); }
    std::vector<std::string>& log;
    std::string name;
};

class RecordingCard : public ui::ViewController, public V9BrowserPart {
public:
    explicit RecordingCard(std::vector<std::string>& log) : log(log) {}
    void startUpdate() override { log.push_back("3D startUpdate"); }
    void stopUpdate() override { log.push_back("3D stopUpdate"); }
    std::vector<std::string>& log;
};

// Replaces the real parts by overriding the factory methods. That works because the parts are made
// after construction; a base class constructor would not reach these overrides.
class PartsBrowser : public V9ProgramBrowserViewController {
public:
    std::vector<std::string> log;

protected:
    ui::View* createCardView(const QRectF& f) override { return new RecordingPart(f, log, "card"); }
    ui::View* createSoundView(const QRectF& f) override { return new RecordingPart(f, log, "grid"); }
    ui::View* createRenameView(const QRectF& f) override { return new RecordingPart(f, log, "rename"); }
    ui::ViewController* createGLCardViewController() override { return new RecordingCard(log); }
};

// Looks for an exact line anywhere in the log and ignores order and repeats. The test clears the
// log between steps, so that an old line cannot satisfy a later check.
bool contains(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(BrowserTest, PartsHearTheBrowsersCalls) {
    engine().setMode(kHostModeCombination, 1);
    engine().setCombinationName("Yen \x5C"); // the instrument's yen sign
    drain();
    PartsBrowser parts;
    parts.setEnvironment(environment.get());
    parts.view()->setFrame(QRectF(0, 0, 938, 542));
    // The view starts hidden because showing it is the job of startBrowse().
    parts.view()->setHidden(true);
    add(parts.view());
    parts.setBrowserType(kBrowserCombination);
    parts.startBrowse();
    EXPECT_TRUE(contains(parts.log, "card 3D 1"));
    EXPECT_TRUE(contains(parts.log, "card resetScrollPosition"));
    EXPECT_TRUE(contains(parts.log, "grid resetScrollPosition"));
    EXPECT_TRUE(contains(parts.log, "3D startUpdate"));

    parts.log.clear();
    NotificationCenter::defaultCenter().post(V9HostEventSyxImport);
    EXPECT_TRUE(contains(parts.log, "card updateUI"));
    EXPECT_TRUE(contains(parts.log, "grid updateUI"));

    parts.toggleWriting();
    parts.log.clear();
    // Bank 37 belongs to a library, which is why the rename view is told to use library mode. The
    // text it receives is the engine's name with the byte 0x5C turned into a yen sign.
    parts.startRename(37, 0);
    EXPECT_TRUE(contains(parts.log, "rename library 1"));
    EXPECT_TRUE(contains(parts.log, "rename startEdit Yen ¥"));
    // The cards are locked while a name is being entered and unlocked again on cancelling. The
    // rename view itself is hidden only after its fade.
    EXPECT_FALSE(parts.cardView->isUserInteractionEnabled());
    parts.cancelRename();
    EXPECT_TRUE(contains(parts.log, "rename stopEdit"));
    EXPECT_TRUE(parts.cardView->isUserInteractionEnabled());
    settle();
    EXPECT_TRUE(parts.renameView->isHidden());

    parts.log.clear();
    parts.stopBrowse();
    EXPECT_FALSE(contains(parts.log, "3D stopUpdate")); // only once the fade ends
    settle();
    EXPECT_TRUE(contains(parts.log, "3D stopUpdate"));
    // The browser is a local object, so it is taken out of the window before it goes out of scope.
    parts.view()->removeFromSuperview();
}

// ---- Writing ----

TEST_F(BrowserTest, CombinationWriteStoresNameEntryAndCategories) {
    // writeCurrentSoundTo() only opens the rename. The entry is stored when programRenamed()
    // arrives with true, together with the instrument and character chosen beforehand.
    engine().setMode(kHostModeCombination, 1);
    open(kBrowserWriteCombination, 0, 3);
    browser->setInstrument(0x0012);
    browser->setCharacter(0x0300);
    browser->writeCurrentSoundTo(22, 5);
    EXPECT_TRUE(browser->renameState().IsActive);
    browser->programRenamed(browser->renameView, QString::fromUtf8("Split ¥Bass"), true);
    // The name has 11 characters in the engine, where the yen sign is the single byte 0x5C. The
    // literal is split after \x5C because the B and a of Bass are hex digits and would otherwise
    // become part of the escape.
    EXPECT_EQ(engine().getCombinationName().substr(0, 11), "Split \x5C"
                                                           "Bass");
    EXPECT_EQ(engine().getCombinationNameOfBank(22, 5).substr(0, 11), "Split \x5C"
                                                                      "Bass");
    EXPECT_EQ(engine().getCombinationInstrument(22, 5), 0x0012);
    EXPECT_EQ(engine().getCombinationCharacter(22, 5), 0x0300);
    EXPECT_FALSE(browser->renameState().IsActive);
    // After the write, the current combination is in the bank that was written to.
    EXPECT_EQ(engine().getCurrentCombinationBank(), 22);
}

TEST_F(BrowserTest, OnlyALibraryWriteSavesTheLibraryFile) {
    engine().setMode(kHostModeProgram, 1);
    const QString library = V9EditBuffer::sharedInstance()->libraryPath1();
    // Removed first, so that a file found later can only come from this test's own write.
    QFile::remove(library);
    open(kBrowserWriteProgram, 0, 3);
    browser->startRename(22, 1);
    browser->programRenamed(nullptr, QStringLiteral("User Lead"), true);
    EXPECT_EQ(engine().getProgramNameOfBank(22, 1).substr(0, 9), "User Lead");
    // Bank 22 is no library: the name has reached the engine, but no file may appear. Bank 37
    // below takes the same path and does create it.
    EXPECT_FALSE(QFileInfo::exists(library));

    browser->startRename(37, 2);
    browser->programRenamed(nullptr, QStringLiteral("Lib Lead"), true);
    EXPECT_EQ(engine().getProgramNameOfBank(37, 2).substr(0, 8), "Lib Lead");
    EXPECT_TRUE(QFileInfo(library).isFile());
    EXPECT_EQ(host().openAlert(), nullptr);
}

TEST_F(BrowserTest, WritesOutsideTheTypesBanksOrWithoutANameWriteNothing) {
    engine().setMode(kHostModeCombination, 1);
    // These names are taken before any attempt and compared after each one, so a single wrong
    // write is noticed in the round that caused it.
    const std::string before22 = engine().getCombinationNameOfBank(22, 0);
    const std::string kit24 = engine().getDrumKitNameOfBank(24, 0);
    const std::string name = engine().getCombinationName();
    // The flag set is what programRenamed() receives, false meaning dismissed, and open tells
    // whether startRename() comes before it.
    struct Case {
        int type, card;
        QString text;
        bool set, open;
    };
    const Case cases[] = {
        {8, 24, "Kit", true, true},                            // a drum kit only into 22, 23 or a library
        {6, 3, "Card", true, true},                            // an instrument card
        {7, 3, "Card", true, true},   {6, 22, "", true, true}, // empty name
        {6, 22, "Name", false, true},                          // dismissed
        {6, 22, "Name", true, false},                          // no open rename
    };
    for (const Case& c : cases) {
        // Joins type and card into one number for the failure message: type 8 with card 24 gives
        // 824.
        SCOPED_TRACE(c.type * 100 + c.card);
        open(c.type, 0, 3);
        if (c.open) browser->startRename(c.card, 0);
        browser->programRenamed(nullptr, c.text, c.set);
        EXPECT_FALSE(browser->renameState().IsActive);
        EXPECT_EQ(engine().getCombinationNameOfBank(22, 0), before22);
        EXPECT_EQ(engine().getDrumKitNameOfBank(24, 0), kit24);
        EXPECT_EQ(engine().getCombinationName(), name);
        browser->stopBrowse();
    }
}

TEST_F(BrowserTest, AFailedLibrarySaveIsToldAndKeepsTheEntry) {
    engine().setMode(kHostModeProgram, 1);
    const QString library = V9EditBuffer::sharedInstance()->libraryPath1();
    // A file with this name would keep mkpath() from making the folder, so it has to go first.
    QFile::remove(library);
    ASSERT_TRUE(QDir().mkpath(library)); // a folder where the file goes
    open(kBrowserWriteProgram, 0, 3);
    browser->setInstrument(0x0040);
    browser->startRename(37, 4);
    browser->programRenamed(nullptr, QStringLiteral("Kept"), true);
    ui::Alert* alert = host().openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    // The failed save must neither replace the folder nor leave a file inside it.
    EXPECT_TRUE(QFileInfo(library).isDir());
    EXPECT_TRUE(QDir(library).isEmpty());
    // The engine keeps the new name and category although the file could not be saved, and the
    // rename is closed as after a success.
    EXPECT_EQ(engine().getProgramNameOfBank(37, 4).substr(0, 4), "Kept");
    EXPECT_EQ(engine().getProgramInstrument(37, 4), 0x0040);
    EXPECT_FALSE(browser->renameState().IsActive);
    ASSERT_NE(alert->button("OK"), nullptr);
    alert->button("OK")->click();
    settle();
    EXPECT_EQ(host().openAlert(), nullptr);
}

// ---- Fade ----

TEST_F(BrowserTest, AStartDuringTheFadeOutKeepsTheBrowserShown) {
    // The pauses are shorter than the fade, so that the checks fall in the middle of it, and
    // settle() runs it to the end.
    open(kBrowserCombination);
    advance(0.15);
    EXPECT_GT(browser->baseView->shownAlpha(), 0.05); // fading in
    EXPECT_LT(browser->baseView->shownAlpha(), 0.95);
    settle();
    EXPECT_DOUBLE_EQ(browser->baseView->shownAlpha(), 1.0);
    browser->stopBrowse();
    advance(0.1);
    // The browser is already inactive here, so this call starts it again instead of closing it.
    // The half second that follows is long enough for the interrupted fade-out to have ended, and
    // its end must not hide the view.
    browser->startBrowse();
    advance(0.5);
    EXPECT_TRUE(browser->isActive());
    EXPECT_FALSE(browser->view()->isHidden());
    EXPECT_DOUBLE_EQ(browser->view()->alpha(), 1.0);

    browser->stopBrowse();
    // The fade-out takes more than 0.2 and at most 0.4 seconds, so the view is still visible at
    // the first check and hidden at the second.
    advance(0.2);
    EXPECT_FALSE(browser->view()->isHidden());
    advance(0.2);
    EXPECT_TRUE(browser->view()->isHidden());
}

// ---- Layout ----

TEST_F(BrowserTest, LayoutPerPositionAndType) {
    struct Case {
        int type, position;
        QRectF base;
        const char* title;
        QRectF card, filter;
        bool cardShown, filterShown;
    };
    // H is half of the full width: 938 / 2 = 469. It is also the left edge of the right half.
    const double W = 938, H = 469;
    // For types 0 to 5 the card and filter views share one frame and only the cards are shown. The
    // write types place them side by side: 160 + 778 = 938 in full width, 160 + 309 = 469 in half
    // width.
    const Case cases[] = {
        {0, 0, {0, 0, W, 542}, "COMBI", {0, 38, W, 160}, {0, 38, W, 160}, true, false},
        {1, 0, {0, 0, W, 542}, "PROG", {0, 38, W, 160}, {0, 38, W, 160}, true, false},
        {5, 1, {0, 0, H, 542}, "PROG", {0, 38, H, 160}, {0, 38, H, 160}, true, false},
        {2, 2, {469, 0, H, 542}, "PROG", {0, 38, H, 160}, {0, 38, H, 160}, true, false},
        {6, 0, {0, 0, W, 542}, "COMBI", {0, 38, 160, 160}, {160, 38, 778, 160}, true, true},
        {7, 0, {0, 0, W, 542}, "PROG", {0, 38, 160, 160}, {160, 38, 778, 160}, true, true},
        {8, 2, {469, 0, H, 542}, "PROG", {0, 38, 160, 160}, {160, 38, 309, 160}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.position);
        // The write types are opened on tab 3 and the others on tab 0, so that each is laid out
        // with a tab it can keep.
        open(c.type, c.position, c.type >= 6 ? 3 : 0);
        const double w = c.position ? H : W;
        EXPECT_EQ(browser->baseView->frame(), c.base);
        EXPECT_EQ(browser->backView->isHidden(), c.position == 0);
        if (c.position) {
            EXPECT_EQ(browser->backView->contentFrame(), c.base);
        }
        EXPECT_EQ(browser->titleView->frame(), QRectF(0, 0, w, 36));
        EXPECT_EQ(browser->titleLabel->text(), QString(c.title));
        // In half width the card button starts at x 0, where the title would be, so the label is
        // hidden although its text is still set.
        EXPECT_EQ(browser->titleLabel->isHidden(), c.position != 0);
        EXPECT_EQ(browser->cardView->frame(), c.card);
        EXPECT_EQ(browser->filterView->frame(), c.filter);
        // The sound list reaches down to the bottom edge: 207 + 335 = 542.
        EXPECT_EQ(browser->soundView->frame(), QRectF(0, 207, w, 335));
        EXPECT_EQ(!browser->cardView->isHidden(), c.cardShown);
        EXPECT_EQ(!browser->filterView->isHidden(), c.filterShown);
        EXPECT_EQ(browser->popularButton->isHidden(), c.position != 0);
        const bool half = c.position != 0;
        // The half width leaves out the popular button and closes up the others; the last one ends
        // exactly at the edge, 357 + 112 = 469.
        const std::pair<ui::Button*, double> buttons[] = {{browser->cardButton, half ? 0 : 168},
                                                          {browser->searchButton, half ? 120 : 300},
                                                          {browser->writeButton, half ? 240 : 558},
                                                          {browser->closeButton, half ? 357 : 820}};
        for (const auto& [button, x] : buttons) EXPECT_EQ(button->frame(), QRectF(x, 4.5, 112, 24));
        if (!half) {
            EXPECT_EQ(browser->popularButton->frame(), QRectF(428, 4.5, 112, 24));
        }
        browser->stopBrowse();
    }
}

TEST_F(BrowserTest, TheMarkedButtonAndTheSearchPanel) {
    open(kBrowserCombination, 0, 1);
    // The search panel takes the place of the cards, so exactly one of the two is visible for a
    // reading type.
    EXPECT_TRUE(browser->cardView->isHidden());
    EXPECT_FALSE(browser->filterView->isHidden());
    const QColor marked = V9UIFactory::toggleButtonHighlightedTextColor();
    EXPECT_EQ(browser->searchButton->titleLabel()->textColor(), marked);
    EXPECT_NE(browser->cardButton->titleLabel()->textColor(), marked);
    EXPECT_EQ(browser->popularButton->titleLabel()->text(), V9LocalizedMessage::getText(kMessageMiscRanking));
    // Pressing WRITE changes the type as well as the tab, and the mark has to move from the search
    // button to the write button.
    touches().tap(browser->writeButton, browser->writeButton->bounds().center(), now());
    EXPECT_EQ(browser->browserType(), kBrowserWriteCombination);
    EXPECT_EQ(browser->writeButton->titleLabel()->textColor(), marked);
    EXPECT_NE(browser->searchButton->titleLabel()->textColor(), marked);
    touches().tap(browser->closeButton, browser->closeButton->bounds().center(), now());
    EXPECT_FALSE(browser->isActive());
}

TEST_F(BrowserTest, ATouchOnTheBackPlateCloses) {
    open(kBrowserDrumSound, 2);
    settle();
    // In position 2 the browser begins at x 469, so x 100 touches only the plate. The settle()
    // before it lets the fade-in finish first.
    touches().tap(browser->backView, QPointF(100, 300), now()); // the left half, outside the browser
    EXPECT_FALSE(browser->isActive());
}

} // namespace
} // namespace zem::test
