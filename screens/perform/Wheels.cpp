// perform/wheels: the keyboard page's pitch-bend wheel at +40 and modulation wheel at
// 100, in their places at the page's left edge (wheel images 15 x 160 inset by 12).
#include "screens/ShotScreen.h"
#include "ui/perform/ModWheelControl.h"

namespace zem::shot {
namespace {

ModWheelControl* makeWheel(const QRectF& frame, float minimum, float maximum, bool revert, float value) {
    auto* wheel = new ModWheelControl(frame);
    wheel->setImageEdgeInsets(ui::EdgeInsets{12, 12, 12, 12});
    wheel->setMinimum(minimum);
    wheel->setMaximum(maximum);
    wheel->setRevertValueWhenTouchEnded(revert);
    wheel->setValue(value);
    return wheel;
}

ZEM_SHOT_SCREEN(QStringLiteral("perform/wheels"),
                QStringLiteral("Pitch-bend wheel at +40, modulation wheel at 100"), QSize(96, 310),
                [](ShotContext& c) {
                    ui::View* content = c.content();
                    content->setBackgroundColor(QColor(34, 34, 34)); // the keyboard page's grey
                    // The wheels' slots, drawn here as the palette's plate.
                    for (const double x : {18.0, 60.0}) {
                        auto* slot = new ui::View(QRectF(x - 3, 96, 21, 166));
                        slot->setBackgroundColor(QColor(66, 80, 52, 153));
                        slot->setBorderWidth(1);
                        slot->setBorderColor(QColor(255, 255, 255, 38));
                        slot->setCornerRadius(4);
                        content->addSubview(slot);
                    }
                    content->addSubview(makeWheel(QRectF(6, 87, 39, 184), -63, 63, true, 40));
                    content->addSubview(makeWheel(QRectF(48, 87, 39, 184), 0, 127, false, 100));
                });

} // namespace
} // namespace zem::shot
