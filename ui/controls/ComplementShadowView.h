// A colour plate with a rounded window cut out over `contentFrame`: the colour
// everywhere except the window, through which the views below show (it draws in a
// layer of its own so that the cut erases only its own pixels). A control: touches
// on it send the default tracking's events. Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <QColor>

namespace zem {

class ComplementShadowView : public ui::Control {
    Q_OBJECT
public:
    explicit ComplementShadowView(const QRectF& frame = QRectF());

    QRectF contentFrame() const { return window; } // points, in the view's bounds
    void setContentFrame(const QRectF& frame);
    double cornerRadius() const { return radius; } // points; 0 cuts a plain rectangle
    void setCornerRadius(double radius);
    QColor shadowColor() const { return colour; }
    void setShadowColor(const QColor& colour);

    void draw(QPainter& painter, const QRectF& dirty) override;

private:
    QRectF window;
    double radius = 0;
    QColor colour = Qt::transparent;
};

} // namespace zem
