// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/BrowserStatus.h"
#include "engine/host/CV9Host.h"
#include "engine/host/CardBankTables.h"

#include "ui/browsers/V9SoundCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "ui/browsers/CardColorTable.h"
#include "ui/browsers/V9ProgramBrowserProtocol.h"
#include "ui/controls/NameCharset.h"

#include <algorithm>

namespace zem {
namespace {

constexpr double kInset = 8;
constexpr double kTitleLeftWithIndex = 40;
constexpr double kSelectedEmblemAlpha = 0.7, kEmblemAlpha = 0.2;

// Maps 0-255 to 0-1 and clamps first, so 300 gives 1.0 and -5 gives 0.
double component(int value) {
    return std::clamp(value, 0, 255) / 255.0;
}

} // namespace

QColor cardBankColor(int bank) {
    // The bank is clamped before it indexes the table, so an out-of-range bank takes the colour of
    // a bank within range.
    const CardColor& c = kCardColors[clampCardBank(bank)];
    return QColor::fromRgbF(component(c.red), component(c.green), component(c.blue), 1.0);
}

V9SoundCell::V9SoundCell(const QString& reuseIdentifier) : ui::GridCell(reuseIdentifier) {}

// Has to run before updateUI, which uses the labels without checking them. layoutSubviews and
// updateSelection do check, so they may be called earlier.
void V9SoundCell::initialize() {
    if (initialized) return;
    initialized = true;
    isLastSelected = false;
    // Overwrites whatever was set before, so a caller that wants the index hidden must clear this
    // after initialize.
    isIndexLabelVisible = true;
    highlightedTextColor = QColor::fromRgbF(1, 1, 1, 0.9);
    textColor = QColor::fromRgbF(1, 1, 1, 0.7);
    const QRectF area = bounds();
    const QFont font = ui::font(QStringLiteral("Futura-Medium"), 14);

    colorEmblem = new ui::View(area);
    colorEmblem->setBackgroundColor(Qt::transparent);
    colorEmblem->setUserInteractionEnabled(false);
    colorEmblem->setCornerRadius(2);
    colorEmblem->setAlpha(kEmblemAlpha);
    addSubview(colorEmblem);

    indexLabel = new ui::Label(area.adjusted(kInset, 0, -kInset, 0));
    titleLabel = new ui::Label(area.adjusted(kTitleLeftWithIndex, 0, -kInset, 0));
    for (ui::Label* label : {indexLabel, titleLabel}) {
        label->setFont(font);
        label->setTextColor(textColor);
        // The labels stay out of accessibility because the hit view reads out index and name as
        // one text.
        label->setIsAccessibilityElement(false);
        label->setUserInteractionEnabled(false);
        label->setLineBreakMode(ui::LineBreak::TruncateTail);
        addSubview(label);
    }

    // Over the whole cell: it carries what accessibility reads out.
    hitView = new ui::View(area);
    hitView->setIsAccessibilityElement(true);
    hitView->setUserInteractionEnabled(false);
    addSubview(hitView);
}

// The protocol's browser type decides which engine table the card and index refer to, and each
// write type reads the same names as its browsing type. Without a host or protocol, or for a type
// not listed, the name is empty.
QString V9SoundCell::soundName() const {
    if (!host || !protocol) return {};
    const int card = info.CardIndex, index = info.SoundIndex;
    std::string name;
    switch (protocol->browserType()) {
    case kBrowserProgram:
    case kBrowserWriteProgram:
        name = host->getProgramNameOfBank(card, index);
        break;
    case kBrowserOsc1Multisound:
    case kBrowserOsc2Multisound:
        name = host->getMultisoundName(card, index);
        break;
    case kBrowserDrumSound:
        name = host->getDrumSoundName(card, index);
        break;
    case kBrowserDrumKit:
    case kBrowserWriteDrumKit:
        name = host->getDrumKitNameOfBank(card, index);
        break;
    case kBrowserCombination:
    case kBrowserWriteCombination:
        name = host->getCombinationNameOfBank(card, index);
        break;
    default:
        return {};
    }
    // fromStdString decodes UTF-8, so the engine's bytes go through toDisplayCharset first.
    return QString::fromStdString(toDisplayCharset(name));
}

// Call again after changing info, protocol, host or isIndexLabelVisible; nothing here watches
// them.
void V9SoundCell::updateUI() {
    const QString indexText = QString::number(info.IsRankMode ? info.Rank : info.SoundIndex);
    const QString name = soundName();
    indexLabel->setText(indexText);
    titleLabel->setText(name);
    indexLabel->setHidden(!isIndexLabelVisible);
    // The title's left edge depends on whether the index is shown, so the frames are set again on
    // every update.
    layoutSubviews();
    colorEmblem->setBackgroundColor(cardBankColor(info.CardIndex));
    // Index 5 named Piano reads "5, Piano". The two-argument form of arg substitutes in a single
    // pass, so a name that contains "%1" is left as it is.
    hitView->setAccessibilityLabel(isIndexLabelVisible ? QStringLiteral("%1, %2").arg(indexText, name)
                                                       : name);
    updateSelection();
}

void V9SoundCell::layoutSubviews() {
    if (!initialized) return;
    const QRectF area = bounds();
    indexLabel->setFrame(area.adjusted(kInset, 0, -kInset, 0));
    // In a cell 120 wide the title runs from 40 to 112 beside an index, or from 8 to 112 without
    // one.
    titleLabel->setFrame(area.adjusted(isIndexLabelVisible ? kTitleLeftWithIndex : kInset, 0, -kInset, 0));
    colorEmblem->setFrame(area);
    hitView->setFrame(area);
}

// Selection shows as brighter text and a stronger tint; the tint's colour itself is set in
// updateUI.
void V9SoundCell::updateSelection() {
    if (!initialized) return;
    const bool selected = isSelected();
    const QColor& colour = selected ? highlightedTextColor : textColor;
    indexLabel->setTextColor(colour);
    titleLabel->setTextColor(colour);
    colorEmblem->setAlpha(selected ? kSelectedEmblemAlpha : kEmblemAlpha);
}

void V9SoundCell::setSelected(bool selected) {
    // The base class goes first, because updateSelection reads the new state back through
    // isSelected.
    ui::GridCell::setSelected(selected);
    updateSelection();
}

} // namespace zem
