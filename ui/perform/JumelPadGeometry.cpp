/*
 * Maps a point on the pad to a pair of values, and values back to the glow's square, both over the
 * same inset rectangle.
 */
#include "ui/perform/JumelPadGeometry.h"

#include <algorithm>
#include <cmath>

namespace zem::JumelPadGeometry {
namespace {

int toValue(double position) {
    // Truncated towards zero, so a point a little outside the rectangle still gives 0.
    const double value = std::trunc(position);
    return int(std::clamp(value, 0.0, double(kMaxValue)));
}

} // namespace

QRectF valueRect(const QRectF& content) {
    return content.adjusted(kInset, kInset, -kInset, -kInset);
}

PadValue valueAt(const QRectF& content, const QPointF& point) {
    const QRectF r = valueRect(content);
    if (r.width() <= 0 || r.height() <= 0) return {0, 0};
    // A 135 x 135 content at the origin has values spanning 4 to 131, so x 67.5 gives 63.5, cut to
    // 63, and y 4 gives 127 because y counts up from the bottom.
    return {toValue((point.x() - r.left()) * kMaxValue / r.width()),
            toValue((r.bottom() - point.y()) * kMaxValue / r.height())};
}

QRectF glowRect(const QRectF& content, int x, int y) {
    const QRectF r = valueRect(content);
    const QPointF centre(r.left() + x * r.width() / kMaxValue, r.bottom() - y * r.height() / kMaxValue);
    return {centre.x() - kGlowSize / 2, centre.y() - kGlowSize / 2, kGlowSize, kGlowSize};
}

} // namespace zem::JumelPadGeometry
