// perform/keyboard-strip: the keyboard page's 914 x 251 strip scrolled to note 48 (C3 at
// the left edge), with fingers holding notes 60 (C4) and 63 (D#4).
#include "screens/ShotScreen.h"
#include "ui/perform/KeyboardControlView.h"

namespace zem::shot {
namespace {

constexpr double kMargin = 16; // points around the strip

ZEM_SHOT_SCREEN(QStringLiteral("perform/keyboard-strip"),
                QStringLiteral("Keyboard strip from note 48 with notes 60 and 63 held"),
                QSize(914 + 2 * int(kMargin), 251 + 2 * int(kMargin)), [](ShotContext& c) {
                    ui::View* content = c.content();
                    content->setBackgroundColor(QColor(34, 34, 34)); // the keyboard page's grey
                    auto* strip = new KeyboardControlView(QRectF(kMargin, kMargin, 914, 251));
                    content->addSubview(strip);
                    strip->setBottomKey(48);
                    c.advance(KeyboardControlView::kScrollSeconds + 0.1);
                    // The middle of each key's own part, below the black keys for C and on D#'s cap.
                    const double w = strip->calcOneKeyWidth();
                    const double scroll = -strip->baseView()->frame().x();
                    const QRectF c4 = strip->getKeyboardRect(60);
                    const QRectF ds4 = strip->getKeyboardRect(63);
                    c.touches().touch(1).down(strip, QPointF(c4.x() - scroll + w / 2, 220), c.now());
                    c.touches().touch(2).down(strip, QPointF(ds4.x() - scroll + w / 2, 100), c.now());
                    c.advance(0.1);
                });

} // namespace
} // namespace zem::shot
