// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/BrowserStatus.h"
#include "engine/host/CV9Host.h"
#include "engine/host/CardBankTables.h"

#include "ui/browsers/V9CardSelector.h"

#include "app/bridge/AppEnvironment.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "ui/browsers/CardBankTable.h"
#include "ui/browsers/V9CardCell.h"
#include "ui/browsers/V9GLCardViewController.h"
#include "ui/browsers/V9ProgramBrowserProtocol.h"
#include "ui/controls/V9UIFactory.h"

#include <algorithm>

namespace zem {
namespace {

const QString kCellIdentifier = QStringLiteral("cell");
// Two items and the 1-point spacing take 79 + 1 + 79 = 159 points, which fits the 160-point side
// of the 3D card's base.
constexpr double kBaseSide = 160, kItemSide = 79, kDimmedAlpha = 0.2;

} // namespace

V9CardSelector::V9CardSelector(const QRectF& frame) : ui::View(frame) {
    setupOutlets();
}

void V9CardSelector::setEnvironment(AppEnvironment* env) {
    environment = env;
    // The host is fetched once here. While it is null, soundCount() gives 0 for every type except
    // the two program types, so those cards appear dimmed.
    host = env ? env->getHost() : nullptr;
}

void V9CardSelector::setProtocol(V9ProgramBrowserProtocol* browser) {
    protocol = browser;
}

void V9CardSelector::setupOutlets() {
    glBaseView = new ui::View(QRectF(0, 0, kBaseSide, kBaseSide));
    addSubview(glBaseView);

    cardLabel = new ui::Label(QRectF(20, 108, 140, 40));
    cardLabel->setFont(ui::font(QStringLiteral("Futura"), 12));
    cardLabel->setNumberOfLines(0);
    cardLabel->setTextColor(V9UIFactory::titleLabelColor());
    cardLabel->setIsAccessibilityElement(true);
    // Bank 0's title stands in until updateUI() finds a valid card in the browser.
    const QString title = QString::fromUtf8(CardBankTable::title(0));
    cardLabel->setText(title);
    cardLabel->setAccessibilityLabel(title);
    addSubview(cardLabel);

    cardTable = new ui::GridView(QRectF(QPointF(0, 0), frame().size()));
    cardTable->setBackgroundColor(Qt::transparent);
    cardTable->setItemSize(QSizeF(kItemSide, kItemSide));
    cardTable->setSpacing(1, 1);
    cardTable->setIndicatorStyle(ui::IndicatorStyle::White);
    cardTable->setAutoresizingMask(ui::FlexibleWidth);
    // The count callback rebuilds banks and the cell callback indexes into it, so the grid has to
    // ask for the count before it asks for cells.
    cardTable->itemCount = [this] { return numberOfItems(); };
    cardTable->cellForItem = [this](ui::GridView& grid, int index) { return cellForItem(grid, index); };
    cardTable->onSelect = [this](int index) { didSelectItem(index); };
    addSubview(cardTable);
}

void V9CardSelector::setIsDisplay3D(bool on) {
    if (on == isDisplay3D) return;
    isDisplay3D = on;
    updateUI();
}

int V9CardSelector::numberOfItems() {
    banks.clear();
    // With no protocol the type is -1, which falls through to the full list of card pairs.
    const int type = protocol ? protocol->browserType() : -1;
    if (type == kBrowserWriteCombination || type == kBrowserWriteProgram) {
        banks = {37, 38, 40, 41, 22, 23, 24, 25};
    } else if (type == kBrowserWriteDrumKit) {
        // The drum kit list is the one above without banks 24 and 25.
        banks = {37, 38, 40, 41, 22, 23};
    } else {
        for (const CardPair& pair : CardPairTable::kPairs) {
            // Upper is pushed before lower because neighbouring items share a column: pair p
            // becomes items 2p and 2p + 1.
            banks.push_back(pair.upper);
            banks.push_back(pair.lower);
        }
    }
    return static_cast<int>(banks.size());
}

int V9CardSelector::soundCount(int bank) const {
    if (!protocol) return 0;
    // Program types are answered before the host is needed, so their cards stay selectable even
    // without a host. The second switch asks the host for the count of the browsed kind.
    switch (protocol->browserType()) {
    case kBrowserProgram:
    case kBrowserWriteProgram:
        return 1; // every bank holds programs
    default:
        break;
    }
    if (!host) return 0;
    switch (protocol->browserType()) {
    case kBrowserOsc1Multisound:
    case kBrowserOsc2Multisound:
        return host->getBankEntryCount(bank);
    case kBrowserDrumSound:
        return host->getBankDrumSoundCount(bank);
    case kBrowserDrumKit:
    case kBrowserWriteDrumKit:
        return host->getBankDrumKitCount(bank);
    case kBrowserCombination:
    case kBrowserWriteCombination:
        return host->getCardBankCombinationCount(bank);
    default:
        return 0;
    }
}

ui::GridCell* V9CardSelector::cellForItem(ui::GridView& grid, int index) {
    auto* cell = static_cast<V9CardCell*>(grid.dequeueCell(kCellIdentifier));
    if (!cell) cell = new V9CardCell(kCellIdentifier);
    cell->initialize();
    // An index beyond banks falls back to bank 0 instead of reading outside the vector.
    const int bank = index >= 0 && index < static_cast<int>(banks.size()) ? banks[index] : 0;
    cell->setCardIndex(bank);
    cell->setProtocol(protocol);
    // setCardIndex() redraws only for a different card, and does so before the protocol is set,
    // when a new cell cannot yet tell whether it is current. This second update draws the
    // highlight correctly.
    cell->updateUI();
    if (bank >= 0) {
        const bool empty = soundCount(bank) < 1;
        // This must follow updateUI(), which puts the alpha back to 1.0. A bank with no sounds of
        // the browsed kind is dimmed to 0.2 and stops taking taps.
        cell->cardView->setAlpha(empty ? kDimmedAlpha : 1.0);
        cell->setUserInteractionEnabled(!empty);
    } else {
        // A recycled cell may have been disabled for an empty bank, so the flag is set again. A
        // tap on a card of -1 is dropped in didSelectItem().
        cell->setUserInteractionEnabled(true);
    }
    return cell;
}

void V9CardSelector::didSelectItem(int index) {
    auto* cell = static_cast<V9CardCell*>(cardTable->cellForItemAt(index));
    if (!cell || cell->cardIndex < 0 || !protocol) return;
    // Only the browser's card changes here. The highlight moves when updateUI() next reloads the
    // grid.
    protocol->setCardIndex(cell->cardIndex);
}

void V9CardSelector::resetScrollPosition() {
    if (!protocol) return;
    // Called for its side effect as well: banks must match the browser's present type before the
    // search below.
    const int count = numberOfItems();
    const auto found = std::find(banks.begin(), banks.end(), protocol->cardIndex());
    if (found == banks.end()) return;
    const int item = static_cast<int>(found - banks.begin());
    if (item >= count) return;
    // Going back two items keeps the previous column in view: item 6 scrolls to item 4, while
    // items 0 and 1 are held at 0.
    cardTable->scrollToItem(std::max(item - 2, 0), ui::ScrollPosition::Left, false);
}

void V9CardSelector::setCardvc(V9GLCardViewController* controller) {
    cardvc = controller;
    if (!cardvc) return;
    cardvc->setCardSize({2.3, 3.5, 0.1, 0.01});
    cardvc->setCardName(QString::fromUtf8(CardBankTable::pictureName(0)));
    placeCardView();
}

// The browser adds its 3D card's view to its own base; it belongs in glBaseView.
void V9CardSelector::placeCardView() {
    if (!cardvc) return;
    ui::View* view = cardvc->view();
    view->setBackgroundColor(Qt::transparent);
    // updateUI() comes here each time, so the view is moved only when it has another parent.
    if (view->superview() != glBaseView) glBaseView->addSubview(view);
    view->setFrame(QRectF(0, 0, kBaseSide, kBaseSide));
}

void V9CardSelector::updateUI() {
    placeCardView();
    const QRectF area(QPointF(0, 0), frame().size());
    // Only the left edge moves, so in a 1000-point view the grid starts at 160 and is 840 wide.
    // Without the 3D card it takes the full width.
    cardTable->setFrame(isDisplay3D ? area.adjusted(kBaseSide, 0, 0, 0) : area);
    glBaseView->setHidden(!isDisplay3D);
    cardLabel->setHidden(!isDisplay3D);
    const int card = protocol ? protocol->cardIndex() : -1;
    // For a card outside the table the old title and picture stay and the grid is not reloaded.
    if (card >= 0 && card < kCardBankCount) {
        const QString title = QString::fromUtf8(CardBankTable::title(card));
        cardLabel->setText(title);
        cardLabel->setAccessibilityLabel(title);
        if (cardvc) {
            cardvc->setCardName(QString::fromUtf8(CardBankTable::pictureName(card)));
            if (getCardBankType(card) == kCardBankLaterModelCard)
                cardvc->setCardSize({3.0, 3.0, 0.1, 0.01});
            else
                cardvc->setCardSize({2.3, 3.5, 0.1, 0.01});
        }
        // Reloading rebuilds banks and every cell asked for, which moves the highlight and renews
        // the dimming after a change of card or browser type.
        cardTable->reloadData();
    }
}

} // namespace zem
