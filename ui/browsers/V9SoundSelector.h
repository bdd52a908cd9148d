// The program browser's sound grid: the sounds of the chosen card, every sound of
// every card that matches the category filters, or a ranked popular list. A first
// tap on a cell auditions its sound, a second tap on the same cell takes it (in a
// write type: opens the rename of that slot). Main thread.
#pragma once

#include "platform/ui/View.h"
#include "ui/browsers/V9BrowserPart.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zem {

class AppEnvironment;
class CV9Host;
class V9ProgramBrowserProtocol;

namespace ui {
class GridView;
class GridCell;
class Label;
} // namespace ui

// One grid entry.
struct SoundInfo {
    bool IsRankMode = false; // the entry comes from a popular list
    int32_t CardIndex = 0;   // card bank 0-41
    int32_t SoundIndex = 0;  // index in the bank
    int32_t Rank = 0;        // 1-based place in the popular list (rank mode only)
};

using PopularList = std::vector<std::pair<int32_t, int32_t>>; // (card, index)

class V9SoundSelector : public ui::View, public V9BrowserPart {
    Q_OBJECT
public:
    // The cards' search order: the best collection, the collection, the instrument
    // cards, the libraries, the session user banks and the later-model cards.
    static const int kSearchOrder[42];

    // Loads both popular lists from the resource folder, then builds the views.
    explicit V9SoundSelector(const QRectF& frame);

    // A popular file's bytes -> its pairs: a little-endian 32-bit count and pairs of
    // 32-bit card and index. Bounded by the bytes present; a card's low byte above 41
    // or an index outside the bank's count of the kind (programs or combinations)
    // drops the pair.
    static PopularList parsePopularList(const std::string& bytes, bool programs);

    void setEnvironment(AppEnvironment* environment);
    void setProtocol(V9ProgramBrowserProtocol* protocol);

    void updateUI() override; // rebuilds the list
    void resetScrollPosition() override;
    bool isPopularProgramFetched() const;
    void loadPopularSound(bool programs);
    bool testAcceptance(int card, int sound) const;
    // The count of bank's sounds of the browser's type.
    int soundCount(int bank) const;

    PopularList popularPrograms;
    PopularList popularCombinations;
    AppEnvironment* environment = nullptr;        // not owned
    CV9Host* host = nullptr;                      // not owned
    V9ProgramBrowserProtocol* protocol = nullptr; // not owned
    ui::GridView* programTable = nullptr;
    ui::View* infoView = nullptr;
    ui::Label* infoLabel = nullptr;
    std::vector<SoundInfo> info;

private:
    void setupOutlets();
    ui::GridCell* cellForItem(ui::GridView& grid, int index);
    void didSelectItem(int index);
    void didDeselectItem(int index);
};

} // namespace zem
