/*
 * Shows one key as an off or on image in its colour and adds or removes the tonic's mark. The flag
 * setters here return at once when nothing changes, so a pad can refill its whole row without
 * loading images again.
 */
#include "ui/perform/V9ScaledKeyView.h"

namespace zem {

namespace {

constexpr double kMarkBottomOffset = 22; // points from the key's bottom to the mark's top

} // namespace

V9ScaledKeyView::V9ScaledKeyView(const QRectF& frame) : ImageView(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Qt::transparent);
    updateImages();
}

void V9ScaledKeyView::updateImages() {
    const QString colour = isBlack ? QStringLiteral("Black") : QStringLiteral("White");
    setImage(ui::Image::named(QStringLiteral("Zem_Key_%1_Off").arg(colour)).resizable(kCapInsets));
    setHighlightedImage(ui::Image::named(QStringLiteral("Zem_Key_%1_On").arg(colour)).resizable(kCapInsets));
}

void V9ScaledKeyView::setBlack(bool on) {
    if (on == isBlack) return;
    isBlack = on;
    updateImages();
}

void V9ScaledKeyView::setKeyDown(bool down) {
    if (down == isDown) return;
    isDown = down;
    setHighlighted(down);
}

void V9ScaledKeyView::setIsKey(bool key) {
    if (key == tonic) return;
    tonic = key;
    if (key) {
        if (!mark) {
            // The mark is placed from the bounds as they are now, so the key's frame must be set
            // first; layoutKeys does that before it fills a key.
            const QRectF b = bounds();
            mark = new KeyMarkView(QRectF(b.center().x() - KeyMarkView::kSize / 2,
                                          b.bottom() - kMarkBottomOffset, KeyMarkView::kSize,
                                          KeyMarkView::kSize));
            // With the bottom margin fixed, the mark keeps its 22 points when the key's height
            // changes.
            mark->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin |
                                      ui::FlexibleTopMargin);
            addSubview(mark);
        }
    } else if (mark) {
        KeyMarkView* gone = mark.data();
        gone->removeFromSuperview();
        delete gone;
    }
}

} // namespace zem
