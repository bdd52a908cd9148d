// One cell of the sound grid: a plate tinted with the card's colour, the index (or
// the rank of a popular entry) and the sound's name, and a hit view over the whole
// cell that carries the accessibility text. Main thread.
#pragma once

#include "platform/ui/GridView.h"
#include "ui/browsers/V9SoundSelector.h"

#include <QColor>
#include <QPointer>
#include <QString>

namespace zem {

class CV9Host;
class V9ProgramBrowserProtocol;

namespace ui {
class Label;
}

// The colour of a card bank (clamped to 0-41), components clamped to full scale.
QColor cardBankColor(int bank);

class V9SoundCell : public ui::GridCell {
    Q_OBJECT
public:
    explicit V9SoundCell(const QString& reuseIdentifier);

    // Builds the subviews; only the first call does anything.
    void initialize();
    void updateUI();
    void updateSelection();
    QString soundName() const;
    void setSelected(bool selected) override;
    void layoutSubviews() override;

    SoundInfo info;
    V9ProgramBrowserProtocol* protocol = nullptr; // not owned
    CV9Host* host = nullptr;                      // not owned
    bool isLastSelected = false;                  // the cell was selected before the current tap
    bool isIndexLabelVisible = true;

    bool isInitialized() const { return initialized; }
    ui::Label* indexLabel = nullptr;
    ui::Label* titleLabel = nullptr;
    ui::View* colorEmblem = nullptr;
    ui::View* hitView = nullptr;
    QColor highlightedTextColor;
    QColor textColor;

private:
    bool initialized = false;
};

} // namespace zem
