/*
 * Checks the browser's card carousel, from the fixed bank and pair tables up to taps in a running
 * browser. The carousel tests open a browser type, set a card and drain the queue so that pending
 * updates arrive before the views are read. Item numbers and bank numbers differ here: the strip
 * is filled pair by pair, upper card first, so when the full list is shown items 2i and 2i + 1 are
 * the two halves of pair i, and an empty half has bank -1.
 */
#include "ui/browsers/BrowserFixture.h"

#include "engine/host/CardBankTables.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/browsers/CardBankTable.h"
#include "ui/browsers/V9CardCell.h"
#include "ui/browsers/V9CardSelector.h"
#include "ui/browsers/V9SoundSelector.h"
#include "ui/controls/V9UIFactory.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zem::test {
namespace {

// Reaches the carousel and its strip through the browser and finds cells by item number, not by
// bank. The helpers scroll the strip, so a test that checks the scroll offset must not call them
// between the scroll and the check.
class CardCarouselTest : public BrowserTest {
protected:
    V9CardSelector& carousel() { return *dynamic_cast<V9CardSelector*>(browser->cardView); }
    ui::GridView& strip() { return *carousel().cardTable; }
    // The cell of an item, scrolled into view first.
    V9CardCell* cell(int index) {
        // The scroll is not animated and is settled before the lookup, so the cell is asked for at
        // its final place. The result can still be null, which the callers check.
        strip().scrollToItem(index, ui::ScrollPosition::Left, false);
        settle();
        return static_cast<V9CardCell*>(strip().cellForItemAt(index));
    }
    void tap(int index) {
        V9CardCell* c = cell(index);
        // A failed ASSERT leaves only this helper; the calling test goes on to its own
        // expectations.
        ASSERT_NE(c, nullptr);
        touches().tap(c, c->bounds().center(), now());
        settle();
    }
    // Visits the items one by one and returns the bank numbers of the dimmed cards, not their item
    // numbers. On the way it checks that a card is dimmed exactly when its cell takes no touches,
    // so looks and behaviour cannot drift apart.
    std::set<int> dimmedBanks() {
        std::set<int> dimmed;
        const int count = strip().itemCount();
        for (int i = 0; i < count; ++i) {
            V9CardCell* c = cell(i);
            // Empty halves must be skipped: their card view has alpha 0, which the test below
            // would count as dimmed.
            if (!c || c->cardIndex < 0) continue;
            // 0.5 only separates dimmed from normal; the exact alpha of a dimmed card is checked
            // further down.
            const bool dim = c->cardView->alpha() < 0.5;
            EXPECT_EQ(dim, !c->isUserInteractionEnabled()) << c->cardIndex;
            if (dim) {
                EXPECT_DOUBLE_EQ(c->cardView->alpha(), 0.2);
                dimmed.insert(c->cardIndex);
            }
        }
        return dimmed;
    }
};

TEST(CardBankTableTest, EveryRowAndColumnAsTheTableHasThem) {
    struct Row {
        const char *shortName, *title, *picture;
    };
    // The position in this array is the bank number, so a row inserted or moved shifts the
    // expected bank of those after it.
    const Row rows[42] = {
        {"V9 PRESETS", "SVB-00P\nV9 PRESETS", "V9Card_SVB-00P"},
        {"V9PL PRESETS", "SVB-0PL\nV9PL PRESETS", "V9Card_SVB-0PL"},
        {"MEMORY", "SVB-01\nMEMORY CARD", "V9Card_SVB01"},
        {"SYNTH 1", "SVB-02\nSYNTH 1", "V9Card_Synth1"},
        {"DRUMS 1", "SVB-03\nDRUMS 1", "V9Card_Drums1"},
        {"ORCHESTRA 1", "SVB-04\nORCHESTRA 1", "V9Card_Orchestra1"},
        {"PIANO", "SVB-05\nPIANO", "V9Card_Piano"},
        {"FRETTED 1", "SVB-06\nFRETTED INSTS 1", "V9Card_FrettedInsts1"},
        {"SYNTH 2", "SVB-07\nSYNTH 2", "V9Card_Synth2"},
        {"PERCUSSION", "SVB-08\nPERCUSSION", "V9Card_Percussion"},
        {"ORGAN", "SVB-09\nORGAN", "V9Card_Organ"},
        {"ETHNIC 1", "SVB-10\nETHNIC 1", "V9Card_Ethnic1"},
        {"BRASS", "SVB-011\nBRASS", "V9Card_Brass"},
        {"SYNTH 3", "SVB-012\nSYNTH 3", "V9Card_Synth3"},
        {"ETHNIC 2", "SVB-013\nETHNIC 2", "V9Card_Ethnic2"},
        {"SE", "SVB-014\nSOUND EFFECTS", "V9Card_SoundEffects"},
        {"DRUMS 2", "SVB-015\nDRUMS 2", "V9Card_Drums2"},
        {"ENV", "SVB-016\nENVIRONMENT", "V9Card_Environment"},
        {"PELLO", "SVB-11\nPELLO", "V9Card_Pello"},
        {"WORLD OMNI", "SVB-12\nWORLD OMNIBUS", "V9Card_WorldOmnibus"},
        {"DORSIK", "SVB-13\nDORSIK", "V9Card_Dorsik"},
        {"NWT", "OVRA\nBRENTALL", "V9Card_NWT"},
        {"USER 1", "SESSION\nUSER 1", "V9Card_User1"},
        {"USER 2", "SESSION\nUSER 2", "V9Card_User2"},
        {"USER 3", "SESSION\nUSER 3", "V9Card_User3"},
        {"USER 4", "SESSION\nUSER 4", "V9Card_User4"},
        {"R4 PRESETS", "LFQ-00PI\nR4 PRESETS", "R4Card_LFQ00PI"},
        {"R4 SYNTH", "LFQ-01\nR4 SYNTH", "R4Card_Synth"},
        {"R4 DRUMS", "LFQ-02\nR4 DRUMS", "R4Card_Drums"},
        {"R4 COMBI 1", "LFQ-03\nR4 COMBINATION 1", "R4Card_Combination1"},
        {"R4 COMBI 2", "LFQ-04\nR4 COMBINATION 2", "R4Card_Combination2"},
        {"R4 COMBI 3", "LFQ-05\nR4 COMBINATION 3", "R4Card_Combination3"},
        {"R4 FRETTED", "LFQ-06\nR4 FRETTED INSTS", "R4Card_FrettedInsts"},
        {"R4 ETHNIC", "LFQ-07\nR4 ETHNIC", "R4Card_Ethnic"},
        {"R4 SE", "LFQ-08\nR4 SOUND EFFECTS", "R4Card_SoundEffects"},
        {"R4 ENV", "LFQ-09\nR4 ENVIRONMENT", "R4Card_Environment"},
        {"R4 VOICE", "LFQ-10\nR4 VOICE", "R4Card_Voice"},
        {"LIBRARY 1", "GLOBAL\nLIBRARY 1", "V9Card_Library1"},
        {"LIBRARY 2", "GLOBAL\nLIBRARY 2", "V9Card_Library2"},
        {"Zem", "OVRA Zem\nBEST COLLECTION", "V9Card_Best"},
        {"LIBRARY 3", "GLOBAL\nLIBRARY 3", "V9Card_Library3"},
        {"LIBRARY 4", "GLOBAL\nLIBRARY 4", "V9Card_Library4"},
    };
    for (int bank = 0; bank < 42; ++bank) {
        SCOPED_TRACE(bank);
        // The expected names are C strings, so one side is made a std::string to compare
        // characters and not addresses.
        EXPECT_EQ(std::string(CardBankTable::shortName(bank)), rows[bank].shortName);
        EXPECT_EQ(std::string(CardBankTable::title(bank)), rows[bank].title);
        EXPECT_EQ(std::string(CardBankTable::pictureName(bank)), rows[bank].picture);
    }
    // The order of the pairs fixes the order of the strip's columns. The 42 banks appear once
    // each; with the two -1 entries they fill 22 x 2 = 44 places.
    const int pairs[22][2] = {{39, 21}, {0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},   {10, 11}, {12, 13},
                              {14, 15}, {16, 17}, {18, 19}, {20, -1}, {37, 38}, {40, 41}, {22, 23}, {24, 25},
                              {26, 27}, {28, 29}, {30, 31}, {32, 33}, {34, 35}, {36, -1}};
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(CardPairTable::kPairs[i].upper, pairs[i][0]) << i;
        EXPECT_EQ(CardPairTable::kPairs[i].lower, pairs[i][1]) << i;
    }
}

// ---- Items ----

TEST_F(CardCarouselTest, ItemsAndDimmedBanksByType) {
    // Asked of the engine and not listed by hand, because the multisounds a bank has depend on
    // what the engine has loaded.
    std::set<int> noMultisounds;
    for (int bank = 0; bank < kCardBankCount; ++bank)
        if (engine().getBankEntryCount(bank) < 1) noMultisounds.insert(bank);
    // Makes sure the set is not empty, or the multisound case below would not show that anything
    // is dimmed.
    ASSERT_TRUE(noMultisounds.count(4));
    std::vector<int> all;
    // Flattens the pairs into item order and keeps the -1 entries, since empty halves are items
    // too.
    for (const CardPair& p : CardPairTable::kPairs) all.insert(all.end(), {p.upper, p.lower});
    struct Case {
        int type;
        std::vector<int> banks;
        std::set<int> dimmed;
    };
    // Browsing offers the full list and dims the banks with nothing of that type. Writing offers a
    // short list of banks with none dimmed; for drum kits it also leaves out 24 and 25, which are
    // dimmed when drum kits are browsed.
    const Case cases[] = {
        {kBrowserCombination, all, {39}},
        {kBrowserProgram, all, {}},
        {kBrowserDrumKit, all, {24, 25, 39}},
        {kBrowserOsc1Multisound, all, noMultisounds},
        {kBrowserWriteProgram, {37, 38, 40, 41, 22, 23, 24, 25}, {}},
        {kBrowserWriteCombination, {37, 38, 40, 41, 22, 23, 24, 25}, {}},
        {kBrowserWriteDrumKit, {37, 38, 40, 41, 22, 23}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type);
        // Brings the strip up to date with the type just opened, so that a case does not read the
        // items of the one before.
        carousel().updateUI();
        settle();
        EXPECT_EQ(strip().itemCount(), static_cast<int>(c.banks.size()));
        EXPECT_EQ(carousel().banks, c.banks);
        // Two rows hold the upper and lower card of a pair, so 44 items make 22 columns and 8
        // items make 4.
        EXPECT_EQ(strip().rowCount(), 2);
        EXPECT_EQ(dimmedBanks(), c.dimmed);
    }
}

TEST_F(CardCarouselTest, EmptyItemsAreInvisibleAndATapOnThemChangesNothing) {
    open(kBrowserCombination);
    // Starts from a real card other than -1, so that a tap which took over the empty item's index
    // would show.
    browser->setCardIndex(2);
    drain();
    EXPECT_EQ(strip().columnCount(), 22);
    // These are the lower halves of pairs 11 and 21, {20, -1} and {36, -1}: 2 x 11 + 1 = 23 and 2
    // x 21 + 1 = 43.
    for (int item : {23, 43}) {
        V9CardCell* c = cell(item);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->cardIndex, -1);
        EXPECT_EQ(c->cardView->alpha(), 0.0);
        tap(item);
        EXPECT_EQ(browser->cardIndex(), 2);
    }
}

// ---- Cells ----

TEST_F(CardCarouselTest, CellLayoutAndTheCurrentCardsPlate) {
    open(kBrowserProgram);
    browser->setCardIndex(3);
    drain();
    carousel().updateUI();
    for (int item = 0; item < 44; ++item) {
        V9CardCell* c = cell(item);
        ASSERT_NE(c, nullptr);
        const int bank = c->cardIndex;
        if (bank < 0) continue;
        SCOPED_TRACE(bank);
        // Banks 26 to 36 have a wider picture, 54 points against 36. Both are centred on x = 39.5,
        // like the title: 12.5 + 27, 21.5 + 18 and 2 + 37.5.
        const bool later = bank >= 26 && bank <= 36;
        EXPECT_EQ(c->cardImage->frame(), later ? QRectF(12.5, 5, 54, 56) : QRectF(21.5, 5, 36, 56));
        EXPECT_EQ(c->titleLabel->frame(), QRectF(2, 62, 75, 17));
        EXPECT_EQ(c->titleLabel->text(), QString::fromUtf8(CardBankTable::shortName(bank)));
        // Only the cell of the current card has the plate and the highlighted title; the others
        // must be transparent, including cells that may have been shown for another item before.
        const bool current = bank == 3;
        EXPECT_EQ(c->backgroundColor(),
                  current ? V9UIFactory::transparentBackgroundColor() : QColor(Qt::transparent));
        EXPECT_EQ(c->titleLabel->textColor(), current ? V9UIFactory::toggleButtonHighlightedTextColor()
                                                      : QColor::fromRgbF(0.9, 0.9, 0.9));
    }
}

TEST_F(CardCarouselTest, ResetScrollPutsTheCardInTheSecondColumn) {
    open(kBrowserProgram);
    struct Case {
        int card;
        double x; // the strip's offset: item max(i - 2, 0) at the left edge, 80 points a column
    };
    // Card 5 is item 7, so item 5 goes to the left edge; with two items a column that is column 2,
    // at 160. Card 12 is item 14, so item 12 in column 6 gives 480. Card 21 is item 1, and the
    // maximum with 0 keeps the offset at 0.
    const Case cases[] = {{39, 0}, {0, 0}, {1, 0}, {2, 80}, {5, 160}, {12, 480}, {21, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        browser->setCardIndex(c.card);
        drain();
        carousel().resetScrollPosition();
        // The item number serves only the failure message; the expected offset comes from the
        // table.
        const auto item =
            std::find(carousel().banks.begin(), carousel().banks.end(), c.card) - carousel().banks.begin();
        EXPECT_DOUBLE_EQ(strip().contentOffset().x(), c.x) << item;
    }
}

TEST_F(CardCarouselTest, TheStripMakesRoomForThe3DCard) {
    open(kBrowserProgram);
    browser->setCardIndex(7);
    drain();
    // Read before the switch to 3D and used for both layouts, so the test also notices if the
    // strip does not get its full width back.
    const double width = carousel().bounds().width();
    carousel().setIsDisplay3D(true);
    carousel().updateUI();
    // The strip gives up 160 points on the left, and its right edge stays where it was.
    EXPECT_EQ(strip().frame(), QRectF(160, 0, width - 160, carousel().bounds().height()));
    EXPECT_FALSE(carousel().glBaseView->isHidden());
    EXPECT_EQ(carousel().cardLabel->frame(), QRectF(20, 108, 140, 40));
    EXPECT_EQ(carousel().cardLabel->text(), QStringLiteral("SVB-06\nFRETTED INSTS 1"));
    EXPECT_EQ(carousel().cardLabel->accessibilityLabel(), QStringLiteral("SVB-06\nFRETTED INSTS 1"));
    // No updateUI follows, so switching 3D off has to restore the strip and hide the 3D view and
    // label by itself.
    carousel().setIsDisplay3D(false);
    EXPECT_EQ(strip().frame(), QRectF(0, 0, width, carousel().bounds().height()));
    EXPECT_TRUE(carousel().glBaseView->isHidden());
    EXPECT_TRUE(carousel().cardLabel->isHidden());
}

// ---- Selection ----

TEST_F(CardCarouselTest, ATapOnACardMakesItTheBrowsersCardAndTheGridListsIt) {
    open(kBrowserProgram);
    browser->setCardIndex(0);
    drain();
    tap(7); // bank 5
    EXPECT_EQ(browser->cardIndex(), 5);
    auto& grid = *dynamic_cast<V9SoundSelector*>(browser->soundView);
    // Without this check an empty grid would pass the loop below without comparing anything.
    ASSERT_FALSE(grid.info.empty());
    for (const SoundInfo& s : grid.info) EXPECT_EQ(s.CardIndex, 5);
}

TEST_F(CardCarouselTest, ADimmedCardCannotBePicked) {
    open(kBrowserCombination);
    // Card 0 has combinations and differs from bank 39, so a pick that got through would change
    // the index.
    browser->setCardIndex(0);
    drain();
    tap(0); // bank 39, no combinations
    EXPECT_EQ(browser->cardIndex(), 0);
}

} // namespace
} // namespace zem::test
