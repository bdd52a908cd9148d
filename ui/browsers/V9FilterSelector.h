// The filter panel of the program browser: 16 instrument-category and 16
// character-category buttons showing the browser's two masks. While browsing they
// narrow the search and popular lists (one instrument, one of each character pair or
// group); in the write types they are the categories stored with the written sound.
// The panel keeps copies of the masks; changes go to the browser. Main thread.
#pragma once

#include "platform/ui/View.h"
#include "ui/browsers/V9BrowserPart.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>

namespace zem {

namespace ui {
class Button;
class Label;
} // namespace ui
class ToggleButton;
class V9ProgramBrowserProtocol;

class V9FilterSelector : public ui::View, public V9BrowserPart {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 16;
    static constexpr int kBoxCount = 10;

    explicit V9FilterSelector(const QRectF& frame = QRectF());

    // The browser, not owned; it outlives the panel.
    void setProtocol(V9ProgramBrowserProtocol* browser);

    // Instrument names of a browser type (button n shows entry n; fewer than 16 entries
    // leave the rest blank), and the character names (empty for types without them).
    static QStringList instrumentNames(int browserType);
    static QStringList characterNames(int browserType);

    void updateUI() override;

    void instrumentButtonPushed(ui::Button* sender);
    void characterButtonPushed(ui::Button* sender);
    void instrumentResetButtonTouchedInside();
    void instrumentResetButtonTouchedOutside();
    void characterResetButtonTouchedInside();
    void characterResetButtonTouchedOutside();

    uint32_t instrument = 0;
    uint32_t character = 0;
    ui::Label* instrumentLabel = nullptr;
    ui::Label* characterLabel = nullptr;
    std::array<ui::View*, kBoxCount> boxViews{};
    std::array<ui::Button*, kButtonCount> instrumentButtons{};
    std::array<ui::Button*, kButtonCount> characterButtons{};
    ToggleButton* instrumentResetButton = nullptr;
    ToggleButton* characterResetButton = nullptr;

private:
    void setupOutlets();
    static void paint(ui::Button* button, bool on);
    V9ProgramBrowserProtocol* protocol = nullptr;
};

} // namespace zem
