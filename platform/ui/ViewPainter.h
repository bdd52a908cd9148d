// Paints a view and its subviews as they are shown (animations included):
// background, corner radius, contents or own layer, clipping, subviews, border and
// shadow, with alpha multiplied down the tree. Internal to the view layer. Main thread.
#pragma once

#include <QRectF>
#include <QTransform>

class QPainter;
class QImage;

namespace zem::ui {

class View;

class ViewPainter {
public:
    // `toTarget` maps the view's coordinates to the painter's; `dirty` is in the
    // painter's coordinates.
    static void paint(QPainter& painter, View* view, const QTransform& toTarget, double parentAlpha,
                      const QRectF& dirty);
    // The shown map from a view's coordinates to its superview's.
    static QTransform shownToSuperview(const View* view);
    static QTransform shownToWindow(const View* view);
    // Where a view and its subviews are shown, window points (shadows included).
    static QRectF shownWindowRect(const View* view);

private:
    static void paintOwn(QPainter& painter, View* view, const QTransform& toTarget, double alpha,
                         const QRectF& dirty);
    static void finishOwn(QPainter& painter, View* view, const QTransform& toTarget, double alpha);
    static void paintShadow(QPainter& painter, View* view, const QTransform& toTarget, double alpha);
};

// True while a shadow's picture is being drawn.
extern bool gPaintingShadow;

// Blurs the alpha of a premultiplied image in place (three box passes of `radius` pixels).
void blurImage(QImage& image, int radius);

} // namespace zem::ui
