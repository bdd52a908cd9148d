/*
 * Draws a load value as a coloured child widget whose width follows the value. New values and
 * resizes both go through layOutBar, while a colour change touches the bar's palette alone.
 */
#include "app/audio/CPULoadIndicator.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace zem {

CPULoadIndicator::CPULoadIndicator(QWidget* parent) : QWidget(parent), bar_(new QWidget(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar_->setAutoFillBackground(true);
    setColor(color_);
    layOutBar();
}

void CPULoadIndicator::setValue(double value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    layOutBar();
}

void CPULoadIndicator::setColor(const QColor& color) {
    color_ = color;
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Window, color_);
    bar_->setPalette(palette);
    bar_->update();
}

void CPULoadIndicator::resizeEvent(QResizeEvent* /*event*/) {
    layOutBar();
}

// At a width of 200, a value of 0.25 gives a bar of 50 pixels and 1.5 gives 300. Negative,
// infinite and NaN values give 0; the cap of 1000 bounds the product before it becomes an int.
void CPULoadIndicator::layOutBar() {
    // Children are clipped to their parent: a value above 1 fills the whole width.
    const double width = std::isfinite(value_) ? std::clamp(value_, 0.0, 1000.0) * this->width() : 0.0;
    bar_->setGeometry(0, 0, int(std::lround(width)), height());
    ++layouts;
}

} // namespace zem

#include "moc_CPULoadIndicator.cpp"
