// The signal lines behind the effect routing panel's controls: one-point lines of
// the right channel, then of the left channel, for the panel's mode, erased around
// the controls the lines run into. Drawn in its own layer, so the erase cuts only
// these lines and never what lies behind the panel. Takes no touches. Main thread.
#pragma once

#include "platform/ui/View.h"

#include <QColor>

namespace zem {

class FxRouterBg : public ui::View {
    Q_OBJECT
public:
    explicit FxRouterBg(const QRectF& frame = QRectF());

    int mode() const { return routerMode; }
    // Mode 0-6 (FxRouterMode); any other value is ignored. Stores only: the panel
    // redraws after it.
    void setMode(int mode);
    QColor leftLineColor() const { return leftColour; }
    void setLeftLineColor(const QColor& colour) { leftColour = colour; }
    QColor rightLineColor() const { return rightColour; }
    void setRightLineColor(const QColor& colour) { rightColour = colour; }

    void draw(QPainter& painter, const QRectF& dirty) override;

private:
    int routerMode = 0;
    QColor leftColour;
    QColor rightColour;
};

} // namespace zem
