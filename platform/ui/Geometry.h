// Geometry shared by the view layer: points are Qt device-independent pixels
// (QPointF, QSizeF, QRectF); insets are in the order top, left, bottom, right.
// Main thread.
#pragma once

#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace zem::ui {

struct EdgeInsets {
    double top = 0;    // points
    double left = 0;   // points
    double bottom = 0; // points
    double right = 0;  // points

    bool operator==(const EdgeInsets&) const = default;
};

// The rectangle shrunk by the insets.
inline QRectF insetRect(const QRectF& rect, const EdgeInsets& insets) {
    return rect.adjusted(insets.left, insets.top, -insets.right, -insets.bottom);
}

// The larger of the two axis scales of a transform: how many pixels one point covers.
inline double transformScale(const QTransform& t) {
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    return std::max(sx, sy);
}

// Autoresizing mask bits.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};

} // namespace zem::ui
