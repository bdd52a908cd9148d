/*
 * Keeps a native widget aligned with a view that is otherwise only painted. While in a host, frame
 * ticks call syncWidget, which recomputes parent, geometry, font and visibility from the shown
 * state; draw covers pictures painted elsewhere.
 */
#include "platform/ui/WidgetView.h"

#include "platform/ui/Font.h"
#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewPainter.h"

#include <QPainter>
#include <cmath>

namespace zem::ui {

WidgetView::WidgetView(const QRectF& frame, QWidget* widget) : View(frame), embedded(widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->hide();
    baseFont = widget->font();
}

WidgetView::~WidgetView() {
    // The pointer is already null if a Qt parent deleted the widget first.
    delete embedded.data();
}

void WidgetView::setDesignFont(const QFont& font) {
    baseFont = font;
    // Forces the font to be applied again although the scale is unchanged.
    appliedScale = 0;
    syncWidget();
}

void WidgetView::didMoveToHost() {
    // Followed on every frame while in a host: ancestors move, scale, fade and hide it.
    if (host())
        startFrameTicks();
    else
        stopFrameTicks();
    syncWidget();
}

void WidgetView::frameTick(double) {
    syncWidget();
}

void WidgetView::syncWidget() {
    QWidget* w = embedded.data();
    if (!w) return;
    ViewHost* h = host();
    if (!h) {
        w->hide();
        // Detached, so destroying the old host does not delete the widget.
        if (w->parentWidget()) w->setParent(nullptr);
        return;
    }
    // setParent hides the widget, so visibility is settled last.
    if (w->parentWidget() != h) w->setParent(h);
    bool shown = true;
    for (const View* v = this; v; v = v->superview())
        if (v->isHidden() || v->shownAlpha() <= 0.001) shown = false;
    const QTransform t = ViewPainter::shownToWindow(this);
    const QRectF r = t.mapRect(bounds());
    w->setGeometry(r.toRect());
    const double scale = transformScale(t);
    if (std::abs(scale - appliedScale) > 1e-6) {
        appliedScale = scale;
        QFont f = baseFont;
        // A font sized in pixels has no positive point size; 13 pixels at scale 1.5 become 20.
        if (baseFont.pointSizeF() > 0)
            f.setPointSizeF(baseFont.pointSizeF() * scale);
        else
            f.setPixelSize(std::max(1, int(std::lround(baseFont.pixelSize() * scale))));
        w->setFont(fontForDevice(f, w));
    }
    if (shown != w->isVisible()) w->setVisible(shown);
}

void WidgetView::draw(QPainter& painter, const QRectF&) {
    QWidget* w = embedded.data();
    // On the host itself the real widget already shows.
    if (!w || w->width() <= 0 || w->height() <= 0 || painter.device() == host()) return;
    painter.save();
    painter.scale(bounds().width() / w->width(), bounds().height() / w->height());
    w->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

} // namespace zem::ui
