// The program browser's card carousel: the card banks (in a write type, the writable
// ones) in columns of two; a bank that holds nothing of the browsed kind is dimmed and
// cannot be picked. A tap on a card makes it the browser's card. In the full-width
// browser the left 160 points hold the 3D card's base and the card's two-line title.
// Main thread.
#pragma once

#include "platform/ui/View.h"
#include "ui/browsers/V9BrowserPart.h"

#include <QPointer>
#include <vector>

namespace zem {

class AppEnvironment;
class CV9Host;
class V9ProgramBrowserProtocol;
class V9GLCardViewController;

namespace ui {
class GridView;
class GridCell;
class Label;
} // namespace ui

class V9CardSelector : public ui::View, public V9BrowserPart {
    Q_OBJECT
public:
    explicit V9CardSelector(const QRectF& frame);

    void setEnvironment(AppEnvironment* environment);
    void setProtocol(V9ProgramBrowserProtocol* protocol);
    void setIsDisplay3D(bool on) override; // when different: stores and updates
    void updateUI() override;
    void resetScrollPosition() override;
    // Keeps the 3D card: bank 0's picture at the card size, its view in glBaseView.
    void setCardvc(V9GLCardViewController* controller);

    // The grid's data source and delegate.
    int numberOfItems(); // rebuilds banks from the browser's type
    ui::GridCell* cellForItem(ui::GridView& grid, int index);
    void didSelectItem(int index);

    bool isDisplay3D = true;
    AppEnvironment* environment = nullptr;        // not owned
    CV9Host* host = nullptr;                      // not owned
    V9ProgramBrowserProtocol* protocol = nullptr; // not owned
    QPointer<V9GLCardViewController> cardvc;      // owned by the browser
    ui::View* glBaseView = nullptr;
    ui::Label* cardLabel = nullptr;
    ui::GridView* cardTable = nullptr;
    std::vector<int> banks; // the bank of each item, -1 for an empty one

private:
    void setupOutlets();
    int soundCount(int bank) const;
    void placeCardView();
};

} // namespace zem
