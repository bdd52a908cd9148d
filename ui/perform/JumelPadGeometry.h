// Where a point lies on an X/Y pad and where the glow under the finger goes: the pad's
// values run 0-127 across its content rectangle inset by 4 points, y growing upwards.
// Plain functions; main thread.
#pragma once

#include <QPointF>
#include <QRectF>

namespace zem::JumelPadGeometry {

constexpr double kInset = 4;      // points on every side
constexpr double kGlowSize = 114; // points, square
constexpr int kMaxValue = 127;

struct PadValue {
    int x; // 0-127
    int y; // 0-127, 0 at the bottom
    bool operator==(const PadValue&) const = default;
};

// The rectangle the values span: `content` inset by 4 points.
QRectF valueRect(const QRectF& content);
// The values of `point` (content coordinates), clamped to 0-127.
PadValue valueAt(const QRectF& content, const QPointF& point);
// The glow's 114 x 114 square centred on the values' place.
QRectF glowRect(const QRectF& content, int x, int y);

} // namespace zem::JumelPadGeometry
