// perform/xy-pad: one X/Y pad of the keyboard page (299 x 233) on the page's background,
// a finger held at x 96, y 32 with the glow under it.
#include "screens/ShotScreen.h"
#include "ui/perform/JumelControlView.h"

namespace zem::shot {
namespace {

constexpr double kMargin = 24; // points around the pad

ZEM_SHOT_SCREEN(QStringLiteral("perform/xy-pad"), QStringLiteral("X/Y pad with a finger at x 96, y 32"),
                QSize(299 + 2 * int(kMargin), 233 + 2 * int(kMargin)), [](ShotContext& c) {
                    ui::View* content = c.content();
                    content->setBackgroundColor(QColor(34, 34, 34)); // the keyboard page's grey
                    // The pad's place, drawn here as the palette's plate and group frame.
                    auto* plate = new ui::View(QRectF(kMargin, kMargin, 299, 233));
                    plate->setBackgroundColor(QColor(66, 80, 52, 153));
                    plate->setBorderWidth(1);
                    plate->setBorderColor(QColor(255, 255, 255, 38));
                    plate->setCornerRadius(6);
                    content->addSubview(plate);
                    auto* pad = new JumelControlView(QRectF(kMargin, kMargin, 299, 233));
                    content->addSubview(pad);
                    const QPointF finger(4 + 291.0 * 96 / 127 + 0.01, 229 - 225.0 * 32 / 127 - 0.01);
                    c.touches().touch(1).down(pad, finger, c.now());
                    c.advance(0.1);
                });

} // namespace
} // namespace zem::shot
