// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/BrowserStatus.h"
#include "engine/host/BundleResourcePath.h"
#include "engine/host/CV9Host.h"
#include "engine/host/CardBankTables.h"

#include "ui/browsers/V9SoundSelector.h"

#include "app/V9LocalizedMessage.h"
#include "app/bridge/AppEnvironment.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserProtocol.h"
#include "ui/browsers/V9SoundCell.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zem {
namespace {

const QString kCellIdentifier = QStringLiteral("cell");
constexpr int kSearchTab = 1, kPopularTab = 2;

// Builds the value from the highest byte down, so that the result does not depend on the machine's
// byte order. The cast to uint8_t keeps a byte of 0x80 or more from spreading its sign over the
// upper bits. For example, the bytes 2A 01 00 00 give 0x012A, which is 298. The caller must make
// sure that four bytes exist from `at`, since nothing is checked here.
int32_t readLittleEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(value);
}

// A file that cannot be opened gives the same empty string as an empty file, which
// parsePopularList turns into an empty list.
std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// All bits of mask set in word; an empty mask accepts everything.
bool hasAll(uint32_t word, uint32_t mask) {
    return (word & mask) == mask;
}

} // namespace

// Holds each bank number from 0 to 41 exactly once. updateUI uses the entries as indexes into its
// array of counts, so a repeated number would list a card twice, and one past the last bank would
// read outside the array.
const int V9SoundSelector::kSearchOrder[42] = {39, 21, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               12, 13, 14, 15, 16, 17, 18, 19, 20, 37, 38, 40, 41, 22,
                                               23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

// The lists are read before any environment is set, which is why parsing checks them against the
// static tables and not against the host.
V9SoundSelector::V9SoundSelector(const QRectF& frame) : ui::View(frame) {
    loadPopularSound(true);
    loadPopularSound(false);
    setupOutlets();
}

// Example: 20 bytes with a count of 5 leave room for (20 - 4) / 8 = 2 pairs, so two are read and
// the other three are ignored. The order of the file is kept, because updateUI derives the ranks
// from it.
PopularList V9SoundSelector::parsePopularList(const std::string& bytes, bool programs) {
    PopularList list;
    // This also protects the subtraction of 4 below, which is unsigned and would wrap to a huge
    // number for a shorter input.
    if (bytes.size() < 4) return list;
    const int32_t count = readLittleEndian32(bytes, 0);
    // A negative count has to stop here: cast to size_t it would become huge, and the minimum
    // below would then accept every pair present.
    if (count <= 0) return list;
    // Only the whole pairs present are read, whatever the count promises.
    const size_t present = (bytes.size() - 4) / 8;
    const size_t pairs = std::min<size_t>(static_cast<size_t>(count), present);
    const int32_t* counts = programs ? CardBankTables::kProgramCount : CardBankTables::kCombinationCount;
    for (size_t i = 0; i < pairs; ++i) {
        // Only the low byte names the card, so 0x0105 means card 5. The masked value cannot be
        // negative, and an upper bound is therefore enough as a check.
        const int32_t card = readLittleEndian32(bytes, 4 + i * 8) & 0xFF;
        const int32_t index = readLittleEndian32(bytes, 8 + i * 8);
        // A card past the tables, or an index the engine would clamp onto another
        // sound, would show and take a different sound under that rank.
        if (card >= kCardBankCount) continue;
        // The card check has to come before this line, because card is used here as an index into
        // the table of counts.
        if (index < 0 || index >= counts[card]) continue;
        list.emplace_back(card, index);
    }
    return list;
}

// Replaces the whole list of one kind; a missing file leaves it empty. The grid does not change
// until the next updateUI.
void V9SoundSelector::loadPopularSound(bool programs) {
    const std::string bytes =
        readWholeFile(bundleResourcePath(programs ? "popular.program" : "popular.combination"));
    (programs ? popularPrograms : popularCombinations) = parsePopularList(bytes, programs);
}

// One filled list is enough. If only the combinations were loaded, the popular tab of the program
// browser shows an empty grid and not the message.
bool V9SoundSelector::isPopularProgramFetched() const {
    return !popularPrograms.empty() || !popularCombinations.empty();
}

// Takes the host pointer once, at this call. If the environment later hands out another host, this
// has to be called again; a null environment clears both pointers.
void V9SoundSelector::setEnvironment(AppEnvironment* env) {
    environment = env;
    host = env ? env->getHost() : nullptr;
}

void V9SoundSelector::setProtocol(V9ProgramBrowserProtocol* browser) {
    protocol = browser;
}

// The grid and the message view cover the same area, and updateUI shows one of them at a time. The
// grid's callbacks read `info` at the moment they are called, so a change to `info` has to be
// followed by reloadData.
void V9SoundSelector::setupOutlets() {
    const QRectF area(QPointF(0, 0), frame().size());
    programTable = new ui::GridView(area);
    programTable->setItemSize(QSizeF(155, 29));
    programTable->setSpacing(5, 5);
    programTable->setBounces(true);
    programTable->setIndicatorStyle(ui::IndicatorStyle::White);
    programTable->setShowsIndicators(true, false);
    programTable->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    programTable->itemCount = [this] { return static_cast<int>(info.size()); };
    programTable->cellForItem = [this](ui::GridView& grid, int index) { return cellForItem(grid, index); };
    programTable->onSelect = [this](int index) { didSelectItem(index); };
    programTable->onDeselect = [this](int index) { didDeselectItem(index); };
    addSubview(programTable);

    infoView = new ui::View(area);
    infoView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    infoLabel = new ui::Label(area, V9LocalizedMessage::getText(kMessageBrowserPopularNotDownloaded));
    infoLabel->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    infoLabel->setFont(ui::font(QStringLiteral("Futura-Medium"), 14));
    infoLabel->setNumberOfLines(0);
    infoLabel->setTextAlignment(Qt::AlignHCenter);
    infoLabel->setTextColor(Qt::white);
    infoView->addSubview(infoLabel);
    infoView->setHidden(true);
    addSubview(infoView);
}

// The write types count the same sounds as their plain counterparts, since their grid shows the
// slots that can be overwritten. Without a host or protocol, or with a bank out of range, the
// count is 0, and the loops in updateUI simply add nothing.
int V9SoundSelector::soundCount(int bank) const {
    if (!host || !protocol || bank < 0 || bank >= kCardBankCount) return 0;
    switch (protocol->browserType()) {
    case kBrowserCombination:
    case kBrowserWriteCombination:
        return host->getCardBankCombinationCount(bank);
    case kBrowserProgram:
    case kBrowserWriteProgram:
        return host->getCardBankProgramCount(bank);
    case kBrowserOsc1Multisound:
    case kBrowserOsc2Multisound:
        return host->getBankEntryCount(bank);
    case kBrowserDrumSound:
        return host->getBankDrumSoundCount(bank);
    case kBrowserDrumKit:
    case kBrowserWriteDrumKit:
        return host->getBankDrumKitCount(bank);
    default:
        return 0;
    }
}

// A sound passes when it carries every bit that the two filters ask for. With an instrument mask
// of 0101, a sound marked 0111 passes and one marked 0011 does not. Without a host there is
// nothing to compare, so sounds pass only while no filter is set.
bool V9SoundSelector::testAcceptance(int card, int sound) const {
    if (!protocol) return false;
    const uint32_t instrumentMask = protocol->instrument();
    const uint32_t characterMask = protocol->character();
    if (!host) return instrumentMask == 0 && characterMask == 0;
    uint32_t instrument = 0, character = characterMask; // types 2-5: the character passes
    switch (protocol->browserType()) {
    case kBrowserCombination:
        instrument = host->getCombinationInstrument(card, sound);
        character = host->getCombinationCharacter(card, sound);
        break;
    case kBrowserProgram:
        instrument = host->getProgramInstrument(card, sound);
        character = host->getProgramCharacter(card, sound);
        break;
    case kBrowserOsc1Multisound:
    case kBrowserOsc2Multisound:
        instrument = host->getMultisoundCategory(card, sound);
        break;
    case kBrowserDrumSound:
        instrument = host->getDrumSoundCategory(card, sound);
        break;
    case kBrowserDrumKit:
        instrument = host->getDrumKitInstrument(card, sound);
        break;
    // The write types end up here as well: they have no categories to test, so they match only
    // when both masks are empty.
    default:
        return instrumentMask == 0 && characterMask == 0;
    }
    return hasAll(instrument, instrumentMask) && hasAll(character, characterMask);
}

// Rebuilds `info` from the protocol's current tab, type, card and filters, then reloads the grid.
// Without a protocol the list stays empty. Filters apply to the search and popular tabs; the plain
// card list shows all of the card's sounds.
void V9SoundSelector::updateUI() {
    info.clear();
    if (protocol) {
        int counts[kCardBankCount];
        // Counting beforehand asks the host once per bank, not once per step of the loops below.
        for (int bank = 0; bank < kCardBankCount; ++bank) counts[bank] = soundCount(bank);
        const int tab = protocol->browserTab();
        const int type = protocol->browserType();
        if (tab == kSearchTab) {
            for (int bank : kSearchOrder)
                for (int index = 0; index < counts[bank]; ++index)
                    if (testAcceptance(bank, index)) info.push_back({false, bank, index, 0});
        } else if (tab == kPopularTab) {
            // Popular lists exist for the program and combination types only; in any other type
            // the tab has no entries.
            const PopularList* list = type == kBrowserProgram       ? &popularPrograms
                                      : type == kBrowserCombination ? &popularCombinations
                                                                    : nullptr;
            // The rank advances only for accepted pairs, so filtering renumbers the list without
            // gaps. If only the first and third pairs pass, they show ranks 1 and 2.
            int rank = 1;
            if (list)
                for (const auto& [card, index] : *list)
                    if (testAcceptance(card, index)) info.push_back({true, card, index, rank++});
        } else {
            const int card = protocol->cardIndex();
            if (card >= 0 && card < kCardBankCount)
                for (int index = 0; index < counts[card]; ++index) info.push_back({false, card, index, 0});
        }
    }
    // The reload must wait until `info` is complete, because the grid's callbacks take both the
    // count and the cells from it.
    programTable->reloadData();
    const bool showInfo = protocol && protocol->browserTab() == kPopularTab && !isPopularProgramFetched();
    programTable->setHidden(showInfo);
    infoView->setHidden(!showInfo);
}

// Selects the entry for the protocol's current sound. It searches the list left by the last
// updateUI, so that has to run first. If the sound is not listed, because a filter excludes it for
// instance, the selection is left alone.
void V9SoundSelector::resetScrollPosition() {
    if (!protocol) return;
    const int card = protocol->cardIndex(), sound = protocol->soundIndex();
    for (size_t i = 0; i < info.size(); ++i) {
        if (info[i].CardIndex == card && info[i].SoundIndex == sound) {
            programTable->selectItem(static_cast<int>(i), false, ui::ScrollPosition::Left);
            return; // the grid holds one selection
        }
    }
}

// A dequeued cell may still carry another entry's state, so each field is assigned again before
// the cell's updateUI draws on them. The index is not checked here; it has to lie below the
// itemCount given to the grid.
ui::GridCell* V9SoundSelector::cellForItem(ui::GridView& grid, int index) {
    auto* cell = static_cast<V9SoundCell*>(grid.dequeueCell(kCellIdentifier));
    if (!cell) cell = new V9SoundCell(kCellIdentifier);
    cell->initialize();
    cell->protocol = protocol;
    cell->host = host;
    cell->info = info[static_cast<size_t>(index)];
    // Taken from the grid's selection and not from the cell, so a selected cell that was scrolled
    // away and comes back still treats the next tap as its second.
    cell->isLastSelected = grid.isSelected(index);
    cell->isIndexLabelVisible = !(protocol && protocol->browserTab() == kSearchTab);
    cell->updateUI();
    return cell;
}

// The cell's isLastSelected flag tells the two taps apart. The first tap finds it false, auditions
// the sound and sets it; the next tap on that cell finds it true and takes the sound.
// didDeselectItem clears it when the selection moves on. If the grid has no cell for the index,
// the tap counts as a first one.
void V9SoundSelector::didSelectItem(int index) {
    if (!protocol || index < 0 || index >= static_cast<int>(info.size())) return;
    auto* cell = static_cast<V9SoundCell*>(programTable->cellForItemAt(index));
    const bool second = cell && cell->isLastSelected;
    const SoundInfo& entry = info[static_cast<size_t>(index)];
    // Copied out of the entry, so that the numbers stay valid even if a call below leads to a
    // rebuild of `info`.
    const int card = entry.CardIndex, sound = entry.SoundIndex;
    const int type = protocol->browserType();
    const int track = protocol->track();
    if (second) {
        // The range test holds only while the write types are numbered together between these two
        // values.
        if (type >= kBrowserWriteCombination && type <= kBrowserWriteDrumKit) {
            if (cell) cell->isLastSelected = true;
            protocol->writeCurrentSoundTo(card, sound);
            return;
        }
        if (host) {
            switch (type) {
            case kBrowserCombination:
                host->selectCombination(card, sound);
                break;
            case kBrowserProgram:
                host->selectProgram(track, card, sound, 0);
                break;
            // The two oscillators share one host call and differ only in its second argument, 0 or
            // 1.
            case kBrowserOsc1Multisound:
                host->selectSound(track, 0, card, sound);
                break;
            case kBrowserOsc2Multisound:
                host->selectSound(track, 1, card, sound);
                break;
            case kBrowserDrumSound:
                host->selectDrumSound(track, card, sound);
                break;
            case kBrowserDrumKit:
                host->selectDrumKit(track, card, sound);
                break;
            default:
                break;
            }
        }
        if (cell) cell->isLastSelected = true;
        // Comes after the host has been given the sound. It is called without a host too, so the
        // browser still learns that the choice was made.
        protocol->finishSelection();
        return;
    }
    // In the write types no case matches, so a first tap only marks the cell and nothing is
    // auditioned.
    if (host) {
        switch (type) {
        case kBrowserCombination:
            host->selectFromSoundSelector(card, sound);
            break;
        case kBrowserProgram:
            host->previewProgram(track, card, sound);
            break;
        case kBrowserOsc1Multisound:
        case kBrowserOsc2Multisound:
            host->previewBrowserSelection(track, card, sound);
            break;
        case kBrowserDrumSound:
            host->previewDrumSound(track, card, sound);
            break;
        case kBrowserDrumKit:
            host->previewDrumKit(track, card, sound);
            break;
        default:
            break;
        }
    }
    if (cell) cell->isLastSelected = true;
}

// A cell that is not available needs no clearing, since cellForItem sets the flag afresh from the
// grid's selection.
void V9SoundSelector::didDeselectItem(int index) {
    if (auto* cell = static_cast<V9SoundCell*>(programTable->cellForItemAt(index)))
        cell->isLastSelected = false;
}

} // namespace zem
