/*
 * Checks the browser's filter panel: how presses turn into the instrument and character masks, how
 * the reset buttons clear them, which names each type offers and where the controls sit. Bit n of
 * a mask belongs to button n, and a button's place in the name list is its number. Tests open a
 * type and tab first, since names and layout depend on them, then press and compare. Those that go
 * through several types in one browser stop browsing before they open the next.
 */
#include "ui/browsers/BrowserFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9FilterSelector.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

#include <string>
#include <vector>

namespace zem::test {
namespace {

// Presses buttons by name or number and looks names up for the type the browser has at that
// moment, so open must come before press.
class FilterTest : public BrowserTest {
protected:
    V9FilterSelector* filter() { return dynamic_cast<V9FilterSelector*>(browser->filterView); }
    void tap(ui::View* view) {
        touches().tap(view, view->bounds().center(), now());
        // Drains the main queue as well as the view events, so masks can be read right after a
        // tap.
        drain();
    }
    // "Name" presses the instrument button of that name if there is one, else the
    // character button; "#n" presses instrument button n.
    void press(const std::string& step) {
        V9FilterSelector* f = filter();
        // The number form also reaches buttons that have no name in the current type, such as
        // "#15" for drum kits.
        if (step[0] == '#') return tap(f->instrumentButtons[std::stoi(step.substr(1))]);
        const QString name = QString::fromStdString(step);
        const QStringList instruments = V9FilterSelector::instrumentNames(browser->browserType());
        if (instruments.contains(name)) return tap(f->instrumentButtons[instruments.indexOf(name)]);
        const QStringList characters = V9FilterSelector::characterNames(browser->browserType());
        // Catches a misspelt name before indexOf returns -1 and is used as an index.
        ASSERT_TRUE(characters.contains(name)) << step;
        tap(f->characterButtons[characters.indexOf(name)]);
    }
};

TEST_F(FilterTest, PressesSetTheBrowsersMasks) {
    struct Case {
        int type;
        int tab;
        std::vector<std::string> presses;
        uint32_t instrument;
        uint32_t character;
    };
    // When browsing, a new instrument replaces the old one and a second press clears it.
    // Characters replace each other only within a group: Bright and Dark leave Dark, 0x0002, but
    // Dance (bit 12) and Acoustic (bit 8) stay together as 0x1100. When writing, each press
    // toggles its own bit, so Piano, Organ, Piano leaves Organ, 0x0004. Buttons without a name
    // change nothing.
    const Case cases[] = {
        {kBrowserProgram, 1, {"Piano", "Organ"}, 1u << 2, 0},
        {kBrowserProgram, 1, {"Piano", "Organ", "Organ"}, 0, 0},
        {kBrowserCombination, 2, {"Bright", "Dark"}, 0, 0x0002},
        {kBrowserProgram, 1, {"Acoustic", "Ethnic"}, 0, 0x0400},
        {kBrowserProgram, 1, {"Dance", "Acoustic"}, 0, 0x1100},
        {kBrowserProgram, 1, {"Fast", "Fast", "Soft", "Dance", "Dance"}, 0, 0x0020},
        {kBrowserWriteProgram, 3, {"Piano", "Organ", "Bright", "Dark", "Acoustic", "Ethnic"}, 0x0005, 0x0503},
        {kBrowserWriteCombination, 3, {"Piano", "Organ", "Piano", "Split", "Layer"}, 0x0004, 0x00C0},
        {kBrowserWriteDrumKit, 3, {"Acoustic Kit", "Electric Kit"}, 0x0003, 0},
        {kBrowserDrumKit, 1, {"#2", "#5", "#15"}, 0, 0},
        {kBrowserDrumKit, 1, {"Acoustic Kit", "Electric Kit", "#3"}, 0x0002, 0},
        {kBrowserOsc1Multisound, 1, {"Drums", "#12", "#15"}, 1u << 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", first press " << c.presses.front());
        // The cases share one browser, so the masks of the case before are cleared before the
        // panel opens.
        browser->setInstrument(0);
        browser->setCharacter(0);
        open(c.type, 0, c.tab);
        settle();
        for (const std::string& step : c.presses) press(step);
        EXPECT_EQ(browser->instrument(), c.instrument);
        EXPECT_EQ(browser->character(), c.character);
        // The panel keeps its own masks, which must agree with the browser's after the presses.
        EXPECT_EQ(filter()->instrument, c.instrument);
        EXPECT_EQ(filter()->character, c.character);
        for (int n = 0; n < 16; ++n) {
            // A mask of 1 << 2 lights button 2 alone. A lit button takes the highlighted text
            // colour as its background.
            const bool on = (c.instrument >> n) & 1u;
            EXPECT_EQ(filter()->instrumentButtons[n]->backgroundColor(),
                      on ? V9UIFactory::toggleButtonHighlightedTextColor()
                         : V9UIFactory::subgroupHeaderColor());
        }
        browser->stopBrowse();
        settle();
    }
}

TEST_F(FilterTest, AllClearActsOnlyWhenReleasedInside) {
    open(kBrowserProgram, 0, 1);
    settle();
    press("Piano");
    press("Bright");
    ToggleButton* reset = filter()->instrumentResetButton;
    // Released outside: only the switch goes back off.
    touches().mousePress(reset, reset->bounds().center(), now());
    // The point is converted to the outermost coordinates, as the touches expect, and lies well
    // left of the button. The later times keep the move and the release in order after the press.
    touches().mouseMove(reset->convertPointTo(QPointF(-200, 100), nullptr), now() + 0.05);
    touches().mouseRelease(now() + 0.1);
    drain();
    EXPECT_FALSE(reset->isOn());
    // Piano is bit 0 and is still set, so releasing outside cleared nothing.
    EXPECT_EQ(browser->instrument(), 1u);
    tap(reset);
    EXPECT_FALSE(reset->isOn());
    EXPECT_EQ(browser->instrument(), 0u);
    // The instrument reset leaves the character mask alone: Bright, bit 0, stays until the other
    // reset is tapped.
    EXPECT_EQ(browser->character(), 1u);
    tap(filter()->characterResetButton);
    EXPECT_FALSE(filter()->characterResetButton->isOn());
    EXPECT_EQ(browser->character(), 0u);
}

// The order of the names matters as much as their spelling, because it decides which mask bit a
// name stands for.
TEST_F(FilterTest, NameTablesByType) {
    const QStringList programs{"Piano",     "Keyboard",   "Organ",  "Bell/Mallet", "Strings",    "Woodwind",
                               "Brass",     "Vocal/Airy", "Guitar", "Bass",        "Synth Lead", "Synth Poly",
                               "Synth Pad", "Motion",     "SFX",    "Drums/Hit"};
    const QStringList multisounds{"Keyboard",   "Organ",       "Bell/Mallet", "Strings",
                                  "Orchestra",  "Vocal/Airy",  "Guitar",      "Bass",
                                  "Synth Wave", "Single Wave", "SE",          "Drums"};
    const QStringList drums{"AC BD",  "EL BD",  "AC SD", "EL SD", "Tom",   "Cymbal",
                            "Perc 1", "Perc 2", "Human", "SE",    "Scale", "Misc"};
    const QStringList kits{"Acoustic Kit", "Electric Kit"};
    const QStringList tail{"Acoustic", "Electric",  "Ethnic",    "Synthesized",
                           "Dance",    "Pops/Rock", "Jazz/Funk", "Orchestra"};
    const QStringList head{"Bright", "Dark", "Fast", "Slow", "Fat", "Soft"};
    // The two lists differ only in places 6 and 7, so those two bits mean Split and Layer for
    // combinations but Solo and Ensemble for programs.
    const QStringList combiChars = head + QStringList{"Split", "Layer"} + tail;
    const QStringList progChars = head + QStringList{"Solo", "Ensemble"} + tail;
    // Indexed by browser type, 0 to 8. Types with an empty character list offer instruments only.
    const QStringList instruments[9] = {programs, programs, multisounds, multisounds, drums,
                                        kits,     programs, programs,    kits};
    const QStringList characters[9] = {combiChars, progChars, {}, {}, {}, {}, combiChars, progChars, {}};
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(V9FilterSelector::instrumentNames(type), instruments[type]);
        EXPECT_EQ(V9FilterSelector::characterNames(type), characters[type]);
    }

    open(kBrowserOsc1Multisound, 0, 1);
    settle();
    // Multisounds have 12 names for 16 buttons. The last four must lose their title, be disabled
    // and be left out of accessibility; with no character names, that whole half is hidden.
    for (int n = 0; n < 16; ++n) {
        ui::Button* b = filter()->instrumentButtons[n];
        EXPECT_EQ(b->currentTitle(), n < 12 ? multisounds[n] : QString());
        EXPECT_EQ(b->isEnabled(), n < 12);
        EXPECT_EQ(b->isAccessibilityElement(), n < 12);
        EXPECT_TRUE(filter()->characterButtons[n]->isHidden());
    }
    EXPECT_EQ(filter()->instrumentButtons[4]->accessibilityLabel(), QStringLiteral("Orchestra"));
}

TEST_F(FilterTest, LayoutByWidthAndPosition) {
    open(kBrowserProgram, 0, 1);
    settle();
    // Fetched once and used for all three openings, so the same view has to lay itself out again
    // for each width.
    V9FilterSelector* f = filter();
    ASSERT_EQ(f->frame().width(), 938);
    // Each half is 466 points wide with 6 between them: 466 + 6 + 466 = 938. Four buttons of 112
    // with gaps of 6 fill a half.
    EXPECT_EQ(f->instrumentLabel->frame(), QRectF(0, 1.5, 466, 22));
    EXPECT_EQ(f->characterLabel->frame(), QRectF(472, 1.5, 466, 22));
    EXPECT_EQ(f->instrumentLabel->text(), QStringLiteral("INSTRUMENTS"));
    EXPECT_EQ(f->characterLabel->text(), QStringLiteral("CHARACTER"));
    EXPECT_EQ(f->instrumentResetButton->frame(), QRectF(382, 3.5, 80, 18));
    EXPECT_EQ(f->characterResetButton->frame(), QRectF(854, 3.5, 80, 18));
    const double rows[4] = {28, 62, 96, 130};
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        // Button 6 is in column 2 of row 1, so its frame starts at x = 236, y = 62.
        EXPECT_EQ(f->instrumentButtons[n]->frame(), QRectF(118 * (n % 4), rows[n / 4], 112, 28));
        EXPECT_EQ(f->characterButtons[n]->frame(), QRectF(472 + 118 * (n % 4), rows[n / 4], 112, 28));
        EXPECT_EQ(f->instrumentButtons[n]->tag(), n);
    }
    // Boxes bridge the gaps inside the pairs and the two groups of four.
    std::vector<QRectF> boxes;
    for (ui::View* box : f->boxViews) {
        EXPECT_FALSE(box->isHidden());
        boxes.push_back(box->frame());
    }
    // The boxes fill the 6-point gaps between buttons. 472 + 112 = 584 lies between columns 0 and
    // 1, 702 between 1 and 2, and 820 between 2 and 3. The middle gap is bridged only in the two
    // lower rows, where four buttons form one group; the upper rows hold pairs. y = 40 is 28 + 12,
    // which centres a height of 4 on a button of 28.
    const std::vector<QRectF> expected{{584, 40, 6, 4},  {584, 74, 6, 4},  {584, 108, 6, 4}, {584, 142, 6, 4},
                                       {702, 108, 6, 4}, {702, 142, 6, 4}, {820, 40, 6, 4},  {820, 74, 6, 4},
                                       {820, 108, 6, 4}, {820, 142, 6, 4}};
    EXPECT_EQ(boxes, expected);
    browser->stopBrowse();
    settle();

    open(kBrowserDrumSound, 1, 1);
    settle();
    ASSERT_EQ(f->frame().width(), 469);
    EXPECT_EQ(f->instrumentLabel->frame(), QRectF(0, 1.5, 469, 22));
    EXPECT_TRUE(f->characterLabel->isHidden());
    EXPECT_TRUE(f->characterResetButton->isHidden());
    for (ui::View* box : f->boxViews) EXPECT_TRUE(box->isHidden());
    // At half width the gaps are 6, 7 and 7 points, so the places are listed and not computed from
    // a fixed step. The last button ends at 356 + 112 = 468.
    const double xs[4] = {0, 118, 237, 356};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(f->instrumentButtons[n]->frame(), QRectF(xs[n], 28, 112, 28));
    browser->stopBrowse();
    settle();

    open(kBrowserWriteDrumKit, 0, 3);
    settle();
    ASSERT_EQ(f->frame().width(), 309);
    // At this width two columns of 151 points replace the four of 112, and the second ends at 157
    // + 151 = 308.
    EXPECT_EQ(f->instrumentButtons[0]->frame(), QRectF(0, 28, 151, 28));
    EXPECT_EQ(f->instrumentButtons[1]->frame(), QRectF(157, 28, 151, 28));
    // Bit 1 of the number is set for columns 2 and 3 of each row of four, so 2, 3, 6, 7 and so on
    // are hidden while 0, 1, 4 and 5 stay.
    for (int n = 0; n < 16; ++n) EXPECT_EQ(f->instrumentButtons[n]->isHidden(), (n & 2) != 0) << n;
}

} // namespace
} // namespace zem::test
