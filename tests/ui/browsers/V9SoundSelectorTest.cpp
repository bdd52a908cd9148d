/*
 * Checks how the sound grid turns the browser's type, tab, card and filter masks into its `info`
 * list, and how taps on the resulting cells act on the browser and the engine. A typical test
 * changes browser state, calls updateUI() to rebuild the list and settle() before it reads cells,
 * since a cell is fetched from the laid-out table. Popular lists are covered twice: as raw bytes
 * given to the parser, and as ranked rows in the grid. The tap tests rely on order, because a
 * second tap on the same cell means something else than the first.
 */
#include "ui/browsers/BrowserFixture.h"

#include "app/V9LocalizedMessage.h"
#include "engine/host/CardBankTables.h"
#include "engine/host/HostMode.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "ui/browsers/CardColorTable.h"
#include "ui/browsers/V9SoundCell.h"
#include "ui/browsers/V9SoundSelector.h"

#include <string>
#include <vector>

namespace zem::test {
namespace {

using Browser = V9ProgramBrowserViewController;

class SoundGridTest : public BrowserTest {
protected:
    V9SoundSelector& grid() { return *dynamic_cast<V9SoundSelector*>(browser->soundView); }
    // The result can be null when the table has no cell for the index, so callers assert it before
    // use.
    V9SoundCell* cell(int index) {
        return static_cast<V9SoundCell*>(grid().programTable->cellForItemAt(index));
    }
    void tap(int index) {
        V9SoundCell* c = cell(index);
        ASSERT_NE(c, nullptr);
        touches().tap(c, c->bounds().center(), now());
    }
    // The order matters: the tab decides what updateUI() lists, and settle() must come last so
    // that cells and hidden flags match the new list.
    void show(int tab) {
        browser->setBrowserTab(tab);
        grid().updateUI();
        settle();
    }
};

// Writes the lowest byte first: 0x0105 becomes 05 01 00 00. The cast to unsigned makes -1 come out
// as four FF bytes without shifting a negative number.
std::string le32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return s;
}

// Builds the bytes of a popular file: a count, then card and index for each entry, four bytes
// each, so one entry makes 12 bytes. The count is passed separately from the entries so that a
// case can make the two disagree.
std::string pairs(int32_t count, std::vector<std::pair<int32_t, int32_t>> entries) {
    std::string s = le32(count);
    for (auto [card, index] : entries) s += le32(card) + le32(index);
    return s;
}

// ---- Counts and lists ----

TEST_F(SoundGridTest, CardListsCountTheBankOfTheType) {
    struct Case {
        int type, bank, count;
    };
    // Types 6, 7 and 8 count the same banks as 0, 1 and 5, but are opened on the write tab. A bank
    // can hold one kind and not another: 39 has programs and no combinations.
    const Case cases[] = {
        {0, 0, CardBankTables::kCombinationCount[0]},
        {0, 39, 0},
        {1, 39, CardBankTables::kProgramCount[39]},
        {2, 0, CardBankTables::kMultisoundCount[0]},
        {3, 4, 0},
        {4, 21, CardBankTables::kDrumSoundCount[21]},
        {5, 24, 0},
        {5, 21, CardBankTables::kDrumKitCount[21]},
        {6, 22, CardBankTables::kCombinationCount[22]},
        {7, 25, CardBankTables::kProgramCount[25]},
        {8, 25, 0},
        {8, 22, CardBankTables::kDrumKitCount[22]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.bank);
        open(c.type, 0, c.type >= 6 ? Browser::kTabWrite : Browser::kTabCard);
        browser->setCardIndex(c.bank);
        grid().updateUI();
        ASSERT_EQ(int(grid().info.size()), c.count);
        for (size_t i = 0; i < grid().info.size(); ++i) {
            EXPECT_EQ(grid().info[i].CardIndex, c.bank);
            // A card list is unfiltered and in bank order, so an entry's position is also its
            // sound index.
            EXPECT_EQ(grid().info[i].SoundIndex, int(i));
            EXPECT_FALSE(grid().info[i].IsRankMode);
        }
        EXPECT_EQ(grid().programTable->itemCount(), c.count);
        // Each case closes the browser before the next one opens it with another type.
        browser->stopBrowse();
        settle();
    }
}

TEST_F(SoundGridTest, ACardOutsideTheBanksListsNothing) {
    open(kBrowserProgram);
    // Banks run from 0 to 41, so 42 is the first number past the end.
    for (int card : {-1, 42, 200}) {
        browser->setCardIndex(card);
        grid().updateUI();
        EXPECT_TRUE(grid().info.empty()) << card;
    }
}

TEST_F(SoundGridTest, SearchWithoutFiltersListsEveryCardInSearchOrder) {
    open(kBrowserProgram);
    browser->setInstrument(0);
    browser->setCharacter(0);
    show(Browser::kTabSearch);
    std::vector<int> banks;
    size_t total = 0;
    // The expected order is not numeric: 39 and 21 come first, then 0 to 20, 37, 38, 40, 41, and
    // last 22 to 36. Each of the 42 banks appears once.
    for (int b : {39, 21, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                  19, 20, 37, 38, 40, 41, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}) {
        banks.push_back(b);
        total += size_t(CardBankTables::kProgramCount[b]);
    }
    ASSERT_EQ(grid().info.size(), total);
    std::vector<int> seen;
    // Records a bank whenever it differs from the one before. A bank split into two runs would
    // therefore appear twice and fail the comparison, as would a bank without entries.
    for (const SoundInfo& s : grid().info)
        if (seen.empty() || seen.back() != s.CardIndex) seen.push_back(s.CardIndex);
    EXPECT_EQ(seen, banks);
    EXPECT_EQ(grid().info.front().SoundIndex, 0);
}

// A program passes when it has every bit that is asked for; extra bits do no harm. The stored
// instrument 0x0005 has bits 0 and 2, so mask 0x0001 passes, while 0x0003 fails on bit 1. Types 2,
// 4 and 5 pass even with character 0x8000, so that mask does not filter them. Type 7 fails on
// 0x0001 and 0x0010 although the stored program has both bits, and passes with both masks zero.
TEST_F(SoundGridTest, AcceptanceNeedsEveryBitOfBothMasks) {
    engine().setProgramInstrument(22, 0, 0x0005);
    engine().setProgramCharacter(22, 0, 0x0030);
    struct Case {
        int type;
        uint32_t instrument, character;
        bool accepted;
    };
    const Case cases[] = {
        {1, 0, 0, true},       {1, 0x0001, 0, true},      {1, 0x0005, 0x0010, true}, {1, 0x0003, 0, false},
        {1, 0, 0x0040, false}, {1, 0x0004, 0x0030, true}, {4, 0, 0x8000, true},      {5, 0, 0x8000, true},
        {2, 0, 0x8000, true},  {7, 0, 0, true},           {7, 0x0001, 0, false},     {7, 0, 0x0010, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.instrument << " " << c.character);
        open(c.type, 0, Browser::kTabCard);
        browser->setInstrument(c.instrument);
        browser->setCharacter(c.character);
        EXPECT_EQ(grid().testAcceptance(22, 0), c.accepted);
        browser->stopBrowse();
        settle();
    }
}

// ---- Popular lists ----

TEST_F(SoundGridTest, PopularFilesAreBoundedByTheirBytes) {
    using List = PopularList;
    struct Case {
        const char* what;
        std::string bytes;
        List programs;
    };
    // The parser reads no more pairs than the count says and no more than the bytes hold, so a
    // count of 1000 over two pairs yields two. A bad entry is skipped without ending the list:
    // card 200 goes, and the pair after it stays. Only the low byte of the card counts, and it is
    // taken before the range check: 0x0105 is 261, yet it is kept as card 5. Literals with zero
    // bytes need an explicit length, or the string would end at the first zero.
    const Case cases[] = {
        {"empty", "", {}},
        {"three bytes", std::string("\x01\x00\x00", 3), {}},
        {"negative count", pairs(-1, {{1, 2}}), {}},
        {"count beyond the pairs", pairs(1000, {{1, 2}, {3, 4}}), {{1, 2}, {3, 4}}},
        {"half a pair", pairs(2, {{1, 2}}) + std::string("\x03\x00\x00\x00", 4), {{1, 2}}},
        {"card 200", pairs(2, {{200, 0}, {5, 1}}), {{5, 1}}},
        {"card 0x0105", pairs(1, {{0x0105, 7}}), {{5, 7}}},
        {"index past a 100-program bank", pairs(2, {{0, 150}, {0, 99}}), {{0, 99}}},
        {"negative index", pairs(1, {{0, -1}}), {}},
        {"count below the pairs", pairs(1, {{1, 2}, {3, 4}}), {{1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(V9SoundSelector::parsePopularList(c.bytes, true), c.programs);
    }
    // Bank 39 holds programs but no combinations.
    EXPECT_EQ(V9SoundSelector::parsePopularList(pairs(1, {{39, 0}}), false), List{});
    // The flag selects whose bank sizes limit the index: programs when true, combinations when
    // false.
    EXPECT_EQ(V9SoundSelector::parsePopularList(pairs(1, {{39, 0}}), true), (List{{39, 0}}));
}

TEST_F(SoundGridTest, FilteredPopularEntriesTakeNoRank) {
    // Only sound 2 lacks bit 0, so it is the one that the filter below removes.
    for (int i = 0; i < 4; ++i) engine().setProgramInstrument(22, i, i == 2 ? 0x0002 : 0x0001);
    open(kBrowserProgram);
    // Set before show(), because the rebuild there reads this list.
    grid().popularPrograms = {{22, 0}, {22, 1}, {22, 2}, {22, 3}};
    browser->setInstrument(0x0001);
    show(Browser::kTabPopular);
    ASSERT_EQ(grid().info.size(), 3u);
    // Ranks stay consecutive over the gap: sound 3 is fourth in the popular list but gets rank 3.
    const int indexes[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(grid().info[size_t(i)].IsRankMode);
        EXPECT_EQ(grid().info[size_t(i)].Rank, i + 1);
        EXPECT_EQ(grid().info[size_t(i)].SoundIndex, indexes[i]);
    }
    EXPECT_EQ(cell(2)->indexLabel->text(), QStringLiteral("3"));
    EXPECT_FALSE(grid().programTable->isHidden());
    EXPECT_TRUE(grid().infoView->isHidden());
}

TEST_F(SoundGridTest, BothListsEmptyShowTheMessageOnThePopularTab) {
    open(kBrowserCombination);
    grid().popularPrograms.clear();
    grid().popularCombinations.clear();
    show(Browser::kTabPopular);
    EXPECT_TRUE(grid().programTable->isHidden());
    EXPECT_FALSE(grid().infoView->isHidden());
    EXPECT_EQ(grid().infoLabel->text(), V9LocalizedMessage::getText(kMessageBrowserPopularNotDownloaded));
    // Leaving the tab must bring the table back although both lists are still empty.
    show(Browser::kTabCard);
    EXPECT_FALSE(grid().programTable->isHidden());
    EXPECT_TRUE(grid().infoView->isHidden());
}

TEST_F(SoundGridTest, TheBuildWritesOurPopularLists) {
    // The links must exist before the selector is constructed, since its constructor is what loads
    // the lists. For the same reason the test builds its own selector instead of using the
    // browser's.
    QFile::link(QStringLiteral(ZEM_RESOURCE_DIR "/popular.program"), banks.filePath("popular.program"));
    QFile::link(QStringLiteral(ZEM_RESOURCE_DIR "/popular.combination"),
                banks.filePath("popular.combination"));
    V9SoundSelector loaded(QRectF(0, 0, 938, 335));
    EXPECT_GE(loaded.popularPrograms.size(), 20u);
    EXPECT_GE(loaded.popularCombinations.size(), 10u);
    EXPECT_TRUE(loaded.isPopularProgramFetched());
}

// ---- Taps ----

TEST_F(SoundGridTest, FirstTapAuditionsSecondTapTakesAndCloses) {
    engine().setMode(kHostModeCombination, 1);
    drain();
    open(kBrowserProgram);
    const int track = browser->track();
    browser->setCardIndex(0);
    grid().updateUI();
    settle();
    // Read before the first tap, so the checks below can show that auditioning leaves the track's
    // program alone.
    const int bank = engine().getTrackProgramBank(track), index = engine().getTrackProgramIndex(track);
    tap(3);
    EXPECT_TRUE(AuditionState::on(engine().auditionState().programAudition));
    EXPECT_TRUE(cell(3)->isLastSelected);
    // A tap on another cell moves the selection and counts as a first tap again, so the browser
    // stays open and nothing is taken.
    tap(5);
    EXPECT_FALSE(cell(3)->isLastSelected);
    EXPECT_TRUE(browser->isActive());
    EXPECT_EQ(engine().getTrackProgramBank(track), bank);
    EXPECT_EQ(engine().getTrackProgramIndex(track), index);
    tap(5);
    EXPECT_EQ(engine().getTrackProgramBank(track), 0);
    EXPECT_EQ(engine().getTrackProgramIndex(track), 5);
    EXPECT_FALSE(browser->isActive());
    // The browser is inactive as soon as the sound is taken; its view is expected to be hidden
    // only once this time has passed.
    advance(0.31);
    settle();
    EXPECT_TRUE(browser->view()->isHidden());
}

// In a write type the first tap only selects, without an audition. The second hands the chosen
// card and slot to the rename state.
TEST_F(SoundGridTest, SecondTapInAWriteTypeStartsTheRename) {
    open(kBrowserWriteProgram, 0, Browser::kTabWrite);
    browser->setCardIndex(22);
    grid().updateUI();
    settle();
    tap(4);
    EXPECT_FALSE(engine().auditionState().anyAudition());
    EXPECT_FALSE(browser->renameState().IsActive);
    tap(4);
    EXPECT_TRUE(browser->renameState().IsActive);
    EXPECT_EQ(browser->renameState().Card, 22);
    EXPECT_EQ(browser->renameState().Index, 4);
}

// ---- Cells ----

TEST_F(SoundGridTest, CellsShowIndexNameColourAndSelection) {
    engine().setMode(kHostModeCombination, 1);
    drain();
    open(kBrowserProgram);
    const int track = browser->track();
    // Gives slot 1 of bank 22 a known name by writing the track's program there. This has to
    // happen before updateUI(), which rebuilds the list.
    engine().setTrackProgramName(track, "Up~Down");
    engine().writeTrackProgramToBank(track, 22, 1);
    browser->setCardIndex(22);
    grid().updateUI();
    settle();
    V9SoundCell* c = cell(1);
    ASSERT_NE(c, nullptr);
    // The engine's '~' is displayed as an arrow, in the title and in the accessibility label
    // alike.
    EXPECT_EQ(c->titleLabel->text(), QString::fromUtf8("Up→Down"));
    EXPECT_EQ(c->indexLabel->text(), QStringLiteral("1"));
    EXPECT_FALSE(c->indexLabel->isHidden());
    EXPECT_DOUBLE_EQ(c->titleLabel->frame().x(), 40);
    EXPECT_EQ(c->hitView->accessibilityLabel(), QString::fromUtf8("1, Up→Down"));
    EXPECT_EQ(c->colorEmblem->backgroundColor(), QColor(51, 53, 119));
    EXPECT_DOUBLE_EQ(c->colorEmblem->alpha(), 0.2);
    // QColor keeps its channels as integers, so 0.7 does not come back exactly. Passing the
    // expected value through QColor rounds it in the same way.
    EXPECT_DOUBLE_EQ(c->titleLabel->textColor().alphaF(), QColor::fromRgbF(1, 1, 1, 0.7).alphaF());
    tap(1);
    EXPECT_DOUBLE_EQ(c->colorEmblem->alpha(), 0.7);
    EXPECT_EQ(c->titleLabel->textColor(), QColor::fromRgbF(1, 1, 1, 0.9));

    // Search rows have no index, so the title moves from 40 to 8 and the accessibility label is
    // the title alone.
    show(Browser::kTabSearch);
    V9SoundCell* first = cell(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->indexLabel->isHidden());
    EXPECT_DOUBLE_EQ(first->titleLabel->frame().x(), 8);
    EXPECT_EQ(first->hitView->accessibilityLabel(), first->titleLabel->text());
}

// A table entry may exceed 255: red is 293 for bank 34 and is limited to 255 when the colour is
// made.
TEST_F(SoundGridTest, CardColoursClampAboveFullScale) {
    EXPECT_EQ(cardBankColor(34), QColor(255, 66, 51));
    EXPECT_EQ(cardBankColor(39), QColor(189, 235, 54));
    EXPECT_EQ(cardBankColor(0), QColor(230, 230, 230));
    EXPECT_EQ(kCardColors[34].red, 293); // the table keeps its value
}

TEST_F(SoundGridTest, ResetScrollPositionSelectsTheSoundInUse) {
    engine().setMode(kHostModeCombination, 1);
    drain();
    open(kBrowserProgram);
    engine().selectProgram(browser->track(), 0, 30, 0);
    // The browser takes its card and sound from the track when it opens, so it has to be closed
    // and opened again to pick up program 30.
    browser->stopBrowse();
    settle();
    open(kBrowserProgram);
    ASSERT_EQ(browser->cardIndex(), 0);
    ASSERT_EQ(browser->soundIndex(), 30);
    // The list must be rebuilt first, so that item 30 exists when the scroll position is computed.
    grid().updateUI();
    grid().resetScrollPosition();
    settle();
    EXPECT_EQ(grid().programTable->selectedItem(), 30);
    // The selected item's left edge ends up at the left edge of the visible area.
    EXPECT_DOUBLE_EQ(grid().programTable->contentOffset().x(), grid().programTable->itemRect(30).x());
}

} // namespace
} // namespace zem::test
