/*
 * Lays out and runs two grids of 16 toggle buttons, where button n stands for bit n of a 32-bit
 * mask, one mask for instruments and one for characters. updateUI() copies both masks from the
 * browser, then places, names and paints the buttons for the browser's type and position. A push
 * changes the local copy and hands the whole mask back to the browser; the push handlers do not
 * repaint, so the new state shows at the next updateUI(). The protocol has to be set before
 * updateUI() or a push has any effect.
 */
#include "ui/browsers/V9FilterSelector.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserProtocol.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

#include <cmath>

namespace zem {

namespace {

// Rows are 34 points apart: 28 for the button and 6 for the gap, the same gap as between columns.
constexpr double kRowY[4] = {28, 62, 96, 130};
constexpr double kRowHeight = 28;
constexpr double kTitleY = 1.5;
constexpr double kTitleHeight = 22;
constexpr double kResetWidth = 80;
constexpr double kResetHeight = 18;
constexpr int kWriteCombination = 6;
constexpr int kWriteDrumKit = 8;

// Types 6 to 8 are the write types; 7 lies inside the range though it has no constant of its own.
bool isWriteType(int type) {
    return type >= kWriteCombination && type <= kWriteDrumKit;
}
bool hasCharacters(int type) {
    return type == 0 || type == 1 || type == 6 || type == 7;
}

// The boxes bridge the gaps of character buttons in one group: (row, left column).
constexpr int kBoxes[10][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 1},
                               {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};

} // namespace

V9FilterSelector::V9FilterSelector(const QRectF& frame) : ui::View(frame) {
    setupOutlets();
}

void V9FilterSelector::setProtocol(V9ProgramBrowserProtocol* browser) {
    protocol = browser;
}

// The position in a list is the bit number in the instrument mask, so reordering names would
// change what a mask means. The lists have 16, 12, 12 and 2 entries.
QStringList V9FilterSelector::instrumentNames(int type) {
    switch (type) {
    case 0:
    case 1:
    case 6:
    case 7:
        return {"Piano",     "Keyboard",   "Organ",  "Bell/Mallet", "Strings",    "Woodwind",
                "Brass",     "Vocal/Airy", "Guitar", "Bass",        "Synth Lead", "Synth Poly",
                "Synth Pad", "Motion",     "SFX",    "Drums/Hit"};
    case 2:
    case 3:
        return {"Keyboard", "Organ", "Bell/Mallet", "Strings",     "Orchestra", "Vocal/Airy",
                "Guitar",   "Bass",  "Synth Wave",  "Single Wave", "SE",        "Drums"};
    case 4:
        return {"AC BD",  "EL BD",  "AC SD", "EL SD", "Tom",   "Cymbal",
                "Perc 1", "Perc 2", "Human", "SE",    "Scale", "Misc"};
    case 5:
    case 8:
        return {"Acoustic Kit", "Electric Kit"};
    default:
        return {};
    }
}

QStringList V9FilterSelector::characterNames(int type) {
    if (!hasCharacters(type)) return {};
    // Only entries 6 and 7 depend on the type: Solo and Ensemble for types 1 and 7, Split and
    // Layer for 0 and 6. The order also carries the grouping used by characterButtonPushed():
    // entries 0 to 7 form pairs, 8 to 11 and 12 to 15 form groups of four.
    const bool programs = type == 1 || type == 7;
    QStringList names{"Bright", "Dark", "Fast", "Slow", "Fat", "Soft"};
    names += programs ? QStringList{"Solo", "Ensemble"} : QStringList{"Split", "Layer"};
    names +=
        {"Acoustic", "Electric", "Ethnic", "Synthesized", "Dance", "Pops/Rock", "Jazz/Funk", "Orchestra"};
    return names;
}

void V9FilterSelector::setupOutlets() {
    instrumentLabel = V9UIFactory::generateSubgroupTitleAt(QRectF(), QStringLiteral("INSTRUMENTS"));
    characterLabel = V9UIFactory::generateSubgroupTitleAt(QRectF(), QStringLiteral("CHARACTER"));
    addSubview(instrumentLabel);
    addSubview(characterLabel);
    for (auto& box : boxViews) {
        box = new ui::View(QRectF(0, 0, 6, 4));
        box->setBackgroundColor(V9UIFactory::subgroupHeaderColor());
        addSubview(box);
    }
    for (int n = 0; n < kButtonCount; ++n) {
        for (int kind = 0; kind < 2; ++kind) {
            ui::Button* button = V9UIFactory::generateTitledButtonAt(QRectF(), QString(), 14);
            // The tag is the bit number that the push handlers shift by, so it has to stay within
            // 0 to 15.
            button->setTag(n);
            button->setAccessibilityLanguage(QStringLiteral("en-US"));
            if (kind == 0) {
                instrumentButtons[n] = button;
                button->addTarget(this, ui::TouchUpInside, [this, button](ui::Control*, ui::ControlEvent) {
                    instrumentButtonPushed(button);
                });
            } else {
                characterButtons[n] = button;
                button->addTarget(this, ui::TouchUpInside, [this, button](ui::Control*, ui::ControlEvent) {
                    characterButtonPushed(button);
                });
            }
            addSubview(button);
        }
    }
    instrumentResetButton = V9UIFactory::generateTinySwitchButtonAt(QRectF(), QStringLiteral("ALL CLEAR"));
    characterResetButton = V9UIFactory::generateTinySwitchButtonAt(QRectF(), QStringLiteral("ALL CLEAR"));
    instrumentResetButton->addTarget(this, ui::TouchUpInside, [this](ui::Control*, ui::ControlEvent) {
        instrumentResetButtonTouchedInside();
    });
    // A release outside clears nothing but still switches the button off, so it does not stay lit
    // after an abandoned press.
    instrumentResetButton->addTarget(this, ui::TouchUpOutside, [this](ui::Control*, ui::ControlEvent) {
        instrumentResetButtonTouchedOutside();
    });
    characterResetButton->addTarget(this, ui::TouchUpInside, [this](ui::Control*, ui::ControlEvent) {
        characterResetButtonTouchedInside();
    });
    characterResetButton->addTarget(this, ui::TouchUpOutside, [this](ui::Control*, ui::ControlEvent) {
        characterResetButtonTouchedOutside();
    });
    addSubview(instrumentResetButton);
    addSubview(characterResetButton);
}

void V9FilterSelector::paint(ui::Button* button, bool on) {
    button->setBackgroundColor(on ? V9UIFactory::toggleButtonHighlightedTextColor()
                                  : V9UIFactory::subgroupHeaderColor());
    button->setTitleColor(on ? QColor(Qt::black) : V9UIFactory::titleLabelColor(), ui::StateNormal);
}

void V9FilterSelector::updateUI() {
    if (!protocol) return;
    // The push handlers build on these copies, so they are refreshed whenever the panel is drawn.
    instrument = protocol->instrument();
    character = protocol->character();
    const int type = protocol->browserType();
    const bool full = protocol->browserPosition() == 0;
    const double W = frame().width();
    // At position 0 each grid gets half the width, with 6 points between them. For W = 800, half
    // is 397: instruments run from 0 to 397 and characters start at 403.
    const double half = W / 2 - 3;
    const double area = full ? half : W;

    instrumentLabel->setFrame(QRectF(0, kTitleY, area, kTitleHeight));
    characterLabel->setFrame(QRectF(W / 2 + 3, kTitleY, half, kTitleHeight));
    const auto resetFrame = [](const QRectF& title) {
        // The button ends 4 points before the title's right edge: a title ending at 397 puts it at
        // x = 313.
        return QRectF(title.right() - 4 - kResetWidth, title.top() + 2, kResetWidth, kResetHeight);
    };
    instrumentResetButton->setFrame(resetFrame(instrumentLabel->frame()));
    characterResetButton->setFrame(resetFrame(characterLabel->frame()));
    characterLabel->setHidden(!full);
    characterResetButton->setHidden(!full);

    // Four columns and three 6-point gaps fill the half: (W / 2 - 3 - 18) / 4 = W / 8 - 5.25. For
    // W = 800 the width is 94 and the columns start at 403, 503, 604 and 705.
    const double charWidth = std::trunc(W / 8 - 5.25);
    const auto charX = [W](int column) { return std::trunc(W / 2 + 3 + column * (W / 8 + 0.75)); };
    for (int i = 0; i < kBoxCount; ++i) {
        const int row = kBoxes[i][0];
        const int column = kBoxes[i][1];
        const double left = charX(column) + charWidth;
        // Truncation makes the gaps uneven, so each is measured. At W = 800 the first is 6 points
        // and the second 7, where the 6-point box is centred with half a point on each side.
        const double gap = charX(column + 1) - left;
        boxViews[i]->setFrame(QRectF(left + (gap - 6) / 2, kRowY[row] + kRowHeight / 2 - 2, 6, 4));
        boxViews[i]->setHidden(!full);
    }

    const bool kits = type == kWriteDrumKit;
    // Two columns share one 6-point gap, four share three of them (18 / 4 = 4.5 off each). An area
    // of 397 gives 195.5 or 94.75 before truncation.
    const double width = kits ? area / 2 - 3 : area / 4 - 4.5;
    const QStringList names = instrumentNames(type);
    for (int n = 0; n < kButtonCount; ++n) {
        ui::Button* button = instrumentButtons[n];
        const int column = n % 4;
        // In type 8 only two columns fit: the third and fourth are hidden.
        button->setFrame(
            QRectF(std::trunc(column * (width + 6)), kRowY[n / 4], std::trunc(width), kRowHeight));
        paint(button, (instrument >> n) & 1u);
        const bool named = n < names.size();
        button->setTitle(named ? names[n] : QString(), ui::StateNormal);
        // Bit 1 of n is set in columns 2 and 3. Other buttons without a name stay visible but
        // blank and disabled, unlike the character buttons, which are hidden.
        button->setHidden(kits && (n & 2));
        button->setEnabled(named);
        button->setIsAccessibilityElement(named);
        button->setAccessibilityLabel(named ? names[n] : QString());
    }

    const QStringList characters = characterNames(type);
    for (int n = 0; n < kButtonCount; ++n) {
        ui::Button* button = characterButtons[n];
        button->setFrame(QRectF(charX(n % 4), kRowY[n / 4], charWidth, kRowHeight));
        paint(button, (character >> n) & 1u);
        const bool named = n < characters.size();
        button->setTitle(named ? characters[n] : QString(), ui::StateNormal);
        button->setHidden(!named);
        button->setEnabled(named);
        button->setIsAccessibilityElement(named);
        button->setAccessibilityLabel(named ? characters[n] : QString());
    }
}

void V9FilterSelector::instrumentButtonPushed(ui::Button* sender) {
    if (!protocol) return;
    const uint32_t bit = 1u << sender->tag();
    // A write type may combine several categories, so the bit is toggled. Elsewhere at most one is
    // set: with mask 0x4, button 5 gives 0x20 and button 2 gives 0.
    if (isWriteType(protocol->browserType()))
        instrument ^= bit;
    else
        instrument = (instrument & bit) ? 0 : bit;
    protocol->setInstrument(instrument);
}

void V9FilterSelector::characterButtonPushed(ui::Button* sender) {
    if (!protocol) return;
    const int n = sender->tag();
    const uint32_t bit = 1u << n;
    if (isWriteType(protocol->browserType())) {
        character ^= bit;
    } else if (n < 8) {
        // n ^ 1 is the other half of the pair: button 3 clears bit 2, then toggles bit 3. Pushing
        // a set button therefore leaves both off.
        character &= ~(1u << (n ^ 1));
        character ^= bit;
    } else {
        const uint32_t group = n < 12 ? 0x0F00u : 0xF000u;
        // The old state must be read before the group is cleared, or a second push could not
        // switch the button off. Button 10 clears bits 8 to 11 and sets bit 10 only if it was off.
        const bool wasSet = character & bit;
        character &= ~group;
        if (!wasSet) character |= bit;
    }
    protocol->setCharacter(character);
}

void V9FilterSelector::instrumentResetButtonTouchedInside() {
    // The local copy is cleared even without a browser. The category buttons keep their colours
    // until the next updateUI().
    instrument = 0;
    if (protocol) protocol->setInstrument(0);
    instrumentResetButton->setIsOn(false);
}

void V9FilterSelector::instrumentResetButtonTouchedOutside() {
    instrumentResetButton->setIsOn(false);
}

void V9FilterSelector::characterResetButtonTouchedInside() {
    // Works as the instrument reset does, on the character mask alone.
    character = 0;
    if (protocol) protocol->setCharacter(0);
    characterResetButton->setIsOn(false);
}

void V9FilterSelector::characterResetButtonTouchedOutside() {
    characterResetButton->setIsOn(false);
}

} // namespace zem
