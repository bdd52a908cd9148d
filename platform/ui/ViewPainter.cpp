/*
 * Draws a view tree back to front, carrying a matrix and an accumulated alpha down the recursion.
 * For one view, paint runs the shadow, then paintOwn for background and contents, then the
 * subviews, then finishOwn for the border. paintOwn saves the painter and finishOwn restores it,
 * so they must run as a pair, and the clip set in the first also holds for the subviews.
 * paintShadow calls paint again into an offscreen image, which it blurs and tints. Matrices come
 * from the shown values, so a running animation is painted where it stands.
 */
#include "platform/ui/ViewPainter.h"

#include "platform/ui/View.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zem::ui {

bool gPaintingShadow = false;

namespace {

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

double shadowMargin(const View* v) {
    return v->shadowOpacity() > 0 ? 0.0 : 0.0;
}

// One box pass along rows (or columns) of a premultiplied ARGB image.
void boxPass(std::vector<uint32_t>& px, int w, int h, int r, bool horizontal) {
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    // A copy of the line is needed because results overwrite px while later windows still read the
    // old values.
    std::vector<uint32_t> line(static_cast<size_t>(len), 0u);
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uint32_t& {
            return horizontal ? px[size_t(l) * w + i] : px[size_t(i) * w + l];
        };
        for (int i = 0; i < len; ++i) line[size_t(i)] = at(i);
        uint32_t sum[4] = {0, 0, 0, 0};
        // Pixels outside the image count as transparent but the divisor stays the full window, so
        // the picture fades at its edges.
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= len) return;
            const uint32_t v = line[size_t(i)];
            // A sign of -1 wraps to the largest unsigned value, and the modular product subtracts;
            // the sum cannot fall below zero because only values added earlier are taken out.
            for (int c = 0; c < 4; ++c) sum[c] += uint32_t(sign) * ((v >> (8 * c)) & 0xff);
        };
        for (int i = -r; i <= r; ++i) add(i, 1);
        for (int i = 0; i < len; ++i) {
            uint32_t out = 0;
            // Adding half the window rounds to nearest: with r = 1 a sum of 2 gives (2 + 1) / 3 =
            // 1. A full window of 255 gives 766 / 3 = 255, so no channel spills into the next.
            for (int c = 0; c < 4; ++c) out |= ((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            // Slides the window to i + 1 at constant cost, whatever the radius.
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

} // namespace

// All four channels are blurred, not just alpha. Each pass uses half the radius: 10 gives r = 5,
// and three passes spread a pixel by up to 15.
void blurImage(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    // The passes work on four 8-bit channels in 32 bits, so other formats are converted first.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + w, px.begin() + size_t(y) * w);
    }
    const int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(px, w, h, r, true);
        boxPass(px, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::copy(px.begin() + size_t(y) * w, px.begin() + size_t(y + 1) * w, row);
    }
}

// Qt applies the left factor first: the bounds' centre moves to the origin, the view's transform
// acts around it, then it lands on the shown centre. Bounds 100 x 40 at the origin with centre
// (200, 100) put the corner (0, 0) at (150, 80), or at (100, 60) under a doubling transform.
QTransform ViewPainter::shownToSuperview(const View* v) {
    const QRectF b = v->shownBounds();
    const QPointF c = v->shownCenter();
    const QTransform t = v->shownTransform();
    const QPointF bc = b.center();
    return QTransform::fromTranslate(-bc.x(), -bc.y()) *
           QTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()) *
           QTransform::fromTranslate(c.x(), c.y());
}

QTransform ViewPainter::shownToWindow(const View* v) {
    QTransform t = shownToSuperview(v);
    for (const View* p = v->superview(); p; p = p->superview()) t = t * shownToSuperview(p);
    return t;
}

// Walks the tree with an explicit stack; the order is irrelevant because the rectangles are
// united. A hidden view drops its whole subtree.
QRectF ViewPainter::shownWindowRect(const View* view) {
    QRectF result;
    struct Item {
        const View* v;
        QTransform t;
    };
    std::vector<Item> stack{{view, shownToWindow(view)}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        if (item.v->isHidden()) continue;
        QRectF r = item.t.mapRect(item.v->shownBounds());
        if (item.v->shadowOpacity() > 0) {
            // Matches the margin used when painting: a shadow radius of 4 gives 10, or 20 window
            // points at scale 2.
            const double m = item.v->shadowRadiusValue() * 2 + 2;
            const QPointF o = item.v->shadowOffsetValue();
            const double scale = transformScale(item.t);
            r = r.united(r.translated(o * scale).adjusted(-m * scale, -m * scale, m * scale, m * scale));
        }
        result = result.united(r);
        // Subviews of a clipping view cannot show outside it, so they add nothing.
        if (item.v->clipsToBounds()) continue;
        for (const View* child : item.v->subviews())
            stack.push_back({child, shownToSuperview(child) * item.t});
    }
    (void)shadowMargin;
    return result;
}

void ViewPainter::paintShadow(QPainter& painter, View* v, const QTransform& toTarget, double alpha) {
    // Device pixels per view unit, so the shadow is rendered at the target's resolution.
    const double scale = transformScale(toTarget) * painter.device()->devicePixelRatioF();
    if (scale <= 0) return;
    const double margin = v->shadowRadiusValue() * 2 + 2;
    const QRectF area = v->shownBounds().adjusted(-margin, -margin, margin, margin);
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    // Above 8192 pixels a side the shadow is left out instead of allocating a huge image. A 100 x
    // 50 view with shadow radius 4 at scale 2 needs only 240 x 140.
    if (pixels.isEmpty() || pixels.width() > 8192 || pixels.height() > 8192) return;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        const QTransform t =
            QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(scale, scale);
        // Zero opacity also stops the nested paint from entering paintShadow for this view again,
        // which would recurse without end.
        const double saved = v->shadowOpacity();
        v->shadowAlpha = 0;     // the shadow is cast by the drawing without its own shadow
        gPaintingShadow = true; // drawn straight, leaving the views' kept pixels as they are
        // The vast dirty rectangle keeps the shape whole even when only part of the view is being
        // repainted.
        paint(p, v, t, 1.0, QRectF(-1e9, -1e9, 2e9, 2e9));
        gPaintingShadow = false;
        v->shadowAlpha = saved;
    }
    blurImage(image, int(std::lround(v->shadowRadiusValue() * scale)));
    {
        QPainter p(&image);
        // SourceIn keeps the blurred alpha as coverage and replaces the colours with the shadow
        // colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), v->shadowColor);
    }
    painter.save();
    painter.setWorldTransform(toTarget);
    painter.setOpacity(alpha * v->shadowOpacity());
    painter.drawImage(area.translated(v->shadowOffsetValue()), image);
    painter.restore();
}

void ViewPainter::paint(QPainter& painter, View* v, const QTransform& toTarget, double parentAlpha,
                        const QRectF& dirty) {
    if (v->isHidden()) return;
    const double alpha = parentAlpha * v->shownAlpha();
    if (alpha <= 0.0) return;
    const QRectF bounds = v->shownBounds();
    const QRectF shownRect = toTarget.mapRect(bounds);
    const bool selfDirty = shownRect.intersects(dirty);
    if (v->clipsToBounds() && !selfDirty) return;

    if (v->shadowOpacity() > 0) {
        const double m = (v->shadowRadiusValue() * 2 + 2) * transformScale(toTarget);
        // Subtracting the mapped origin leaves the offset without the matrix's translation: at
        // scale 2 moved by (50, 50), offset (0, 3) becomes (50, 56) - (50, 50) = (0, 6).
        const QRectF shadowRect =
            shownRect.translated(toTarget.map(v->shadowOffsetValue()) - toTarget.map(QPointF()))
                .adjusted(-m, -m, m, m);
        if (shadowRect.intersects(dirty)) paintShadow(painter, v, toTarget, alpha);
    }

    // A view with nothing of its own to paint here changes no painter state: only
    // subviews sticking out of it may be painted.
    if (selfDirty) paintOwn(painter, v, toTarget, alpha, dirty);
    for (size_t i = 0; i < v->subviews().size(); ++i) {
        View* child = v->subviews()[i];
        paint(painter, child, shownToSuperview(child) * toTarget, alpha, dirty);
    }
    if (selfDirty) finishOwn(painter, v, toTarget, alpha);
}

void ViewPainter::paintOwn(QPainter& painter, View* v, const QTransform& toTarget, double alpha,
                           const QRectF& dirty) {
    const QRectF bounds = v->shownBounds();
    painter.save();
    painter.setWorldTransform(toTarget);
    painter.setOpacity(alpha);
    // The dirty area in view coordinates; under rotation it is the enclosing rectangle, so it may
    // be larger than needed.
    const QRectF local = toTarget.inverted().mapRect(dirty).intersected(bounds);
    const QColor background = v->shownBackgroundColor();
    if (background.alpha() > 0) {
        // With bounds 100 x 40 and radius 8, a dirty part within x 8..92 or within y 8..32 touches
        // no corner.
        const double r = v->cornerRadius();
        // A dirty part clear of the rounded corners is a plain rectangle.
        const bool clearOfCorners = r <= 0 || bounds.adjusted(r, 0, -r, 0).contains(local) ||
                                    bounds.adjusted(0, r, 0, -r).contains(local);
        if (clearOfCorners)
            painter.fillRect(local, background);
        else
            painter.fillPath(roundedPath(bounds, r), background);
    }
    if (v->clipsToBounds()) {
        if (v->cornerRadius() > 0)
            painter.setClipPath(roundedPath(bounds, v->cornerRadius()), Qt::IntersectClip);
        else
            painter.setClipRect(bounds, Qt::IntersectClip);
    }
    v->paintSelf(painter, local);
}

// The border over the subviews, then the painter state of paintOwn undone.
void ViewPainter::finishOwn(QPainter& painter, View* v, const QTransform& toTarget, double alpha) {
    if (v->borderWidth() > 0 && v->borderColor().alpha() > 0) {
        painter.setWorldTransform(toTarget);
        painter.setOpacity(alpha);
        const double w = v->borderWidth();
        // A pen is centred on its path, so insetting by half the width keeps the border inside the
        // bounds. Width 2 on radius 8 strokes a path of radius 7, whose outer edge has radius 8.
        const QRectF inner = v->shownBounds().adjusted(w / 2, w / 2, -w / 2, -w / 2);
        painter.setPen(QPen(v->borderColor(), w));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(inner, std::max(0.0, v->cornerRadius() - w / 2)));
    }
    // Needed even without a border, as it also lifts the clip.
    painter.restore();
}

} // namespace zem::ui
