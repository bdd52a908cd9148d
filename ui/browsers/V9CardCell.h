// One card of the carousel: the bank's picture above its short name. The cell of
// the browser's current card stands on a light plate in the highlighted text colour.
// An empty cell (card -1) shows nothing. Main thread.
#pragma once

#include "platform/ui/GridView.h"
#include "platform/ui/Image.h"

#include <QColor>

namespace zem {

class V9ProgramBrowserProtocol;

namespace ui {
class ImageView;
class Label;
} // namespace ui

class V9CardCell : public ui::GridCell {
    Q_OBJECT
public:
    explicit V9CardCell(const QString& reuseIdentifier);

    // Builds the subviews; only the first call does anything.
    void initialize();
    void setCardIndex(int card); // when different: stores and updates
    void setProtocol(V9ProgramBrowserProtocol* protocol);
    void updateUI();
    void layoutSubviews() override; // the content and the title follow the bounds
    // The image redrawn smoothly to width x height points.
    static ui::Image resizeImage(const ui::Image& image, double width, double height);

    bool isInitialized = false;
    int cardIndex = -1;
    ui::View* cardView = nullptr; // the content: its alpha dims the card
    ui::Label* titleLabel = nullptr;
    ui::ImageView* cardImage = nullptr;
    QColor highlightedTextColor;
    QColor textColor;
    V9ProgramBrowserProtocol* protocol = nullptr; // not owned
};

} // namespace zem
