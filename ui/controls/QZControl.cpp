#include "ui/controls/QZControl.h"

namespace zem {

QZControl::QZControl(const QRectF& frame) : ui::Control(frame) {}

void QZControl::setValue(float v) {
    if (v == currentValue) return;
    currentValue = v;
    setNeedsDisplay();
}

void QZControl::setMinimum(float v) {
    if (v == lowest) return;
    lowest = v;
    setNeedsDisplay();
}

void QZControl::setMaximum(float v) {
    if (v == highest) return;
    highest = v;
    setNeedsDisplay();
}

void QZControl::touchesBegan(const ui::TouchSet&, const ui::TouchEvent&) {}
void QZControl::touchesMoved(const ui::TouchSet&, const ui::TouchEvent&) {}
void QZControl::touchesEnded(const ui::TouchSet&, const ui::TouchEvent&) {}
void QZControl::touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) {}

} // namespace zem
