// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/CardBankTables.h"

#include "ui/browsers/V9CardCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/browsers/CardBankTable.h"
#include "ui/browsers/V9ProgramBrowserProtocol.h"
#include "ui/controls/V9UIFactory.h"

#include <algorithm>

namespace zem {
namespace {

// Both frames centre on x = 39.5, the middle of a 79-point cell (12.5 + 54 / 2 and 21.5 + 36 / 2),
// and end at y = 61, one point above the title.
const QRectF kLaterModelImageFrame(12.5, 5, 54, 56);
const QRectF kCardImageFrame(21.5, 5, 36, 56);
constexpr double kTitleTop = 62, kTitleInset = 2;

} // namespace

V9CardCell::V9CardCell(const QString& reuseIdentifier) : ui::GridCell(reuseIdentifier) {}

void V9CardCell::initialize() {
    // A recycled cell is initialized again by the carousel; without this test it would gain a
    // second set of subviews.
    if (isInitialized) return;
    isInitialized = true;
    cardIndex = -1;
    highlightedTextColor = V9UIFactory::toggleButtonHighlightedTextColor();
    textColor = QColor::fromRgbF(0.9, 0.9, 0.9, 1.0);
    setCornerRadius(6);
    const QRectF area = bounds();
    cardView = new ui::View(area);
    cardView->setUserInteractionEnabled(false);
    addSubview(cardView);
    cardImage = new ui::ImageView(QRectF(16, 5, 46, 70));
    cardView->addSubview(cardImage);
    titleLabel = new ui::Label();
    titleLabel->setFont(ui::font(QStringLiteral("Futura"), 9.5));
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    titleLabel->setNumberOfLines(0);
    titleLabel->setIsAccessibilityElement(true);
    cardView->addSubview(titleLabel);
    layoutSubviews();
}

// The grid gives a new cell its frame only after the data source made it.
void V9CardCell::layoutSubviews() {
    // A layout pass may come before initialize(), while the subview pointers are still null.
    if (!isInitialized) return;
    const QRectF area = bounds();
    cardView->setFrame(area);
    titleLabel->setFrame(QRectF(area.left() + kTitleInset, area.top() + kTitleTop,
                                std::max(0.0, area.width() - 2 * kTitleInset),
                                std::max(0.0, area.height() - kTitleTop)));
}

void V9CardCell::setCardIndex(int card) {
    // An equal card skips the redraw, so a caller that has changed the protocol or the browser's
    // current card must call updateUI() itself.
    if (card == cardIndex) return;
    cardIndex = card;
    updateUI();
}

void V9CardCell::setProtocol(V9ProgramBrowserProtocol* browser) {
    protocol = browser;
}

ui::Image V9CardCell::resizeImage(const ui::Image& image, double width, double height) {
    if (image.isNull()) return {};
    return image.scaled(QSizeF(width, height));
}

void V9CardCell::updateUI() {
    if (!isInitialized) return;
    // A recycled cell may still hold another card's picture and plate, so an empty one hides its
    // content and clears the background too.
    if (cardIndex < 0) {
        cardImage->setHidden(true);
        titleLabel->setHidden(true);
        setBackgroundColor(Qt::transparent);
        cardView->setAlpha(0);
        return;
    }
    // The range includes both ends. Later-model banks get the wider, 54-point picture frame, the
    // others the 36-point one.
    const bool laterModel = cardIndex >= kFirstLaterModelBank && cardIndex <= kLastLaterModelBank;
    cardImage->setFrame(laterModel ? kLaterModelImageFrame : kCardImageFrame);
    const QSizeF size = cardImage->frame().size();
    cardImage->setImage(
        resizeImage(ui::Image::named(QString::fromUtf8(CardBankTable::pictureName(cardIndex))), size.width(),
                    size.height()));
    const QString name = QString::fromUtf8(CardBankTable::shortName(cardIndex));
    titleLabel->setText(name);
    titleLabel->setAccessibilityLabel(name);
    // Without a protocol no card counts as current, and the cell is drawn in the plain colours.
    const bool current = protocol && protocol->cardIndex() == cardIndex;
    setBackgroundColor(current ? V9UIFactory::transparentBackgroundColor() : QColor(Qt::transparent));
    titleLabel->setTextColor(current ? highlightedTextColor : textColor);
    cardImage->setHidden(false);
    titleLabel->setHidden(false);
    // This undoes any earlier dimming, so the carousel has to set its dimmed alpha after calling
    // updateUI().
    cardView->setAlpha(1.0);
}

} // namespace zem
