// A spinning wheel of twelve spokes, turning on frame ticks while animating and
// hidden when stopped. Main thread.
#pragma once

#include "platform/ui/View.h"

namespace zem::ui {

enum class ActivityIndicatorStyle { Gray, White, WhiteLarge };

class ActivityIndicator : public View {
    Q_OBJECT
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::Gray,
                               const QRectF& frame = QRectF());
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return spinning; }
    void setColor(const QColor& colour);
    int step() const { return phase; }

    void draw(QPainter& painter, const QRectF& dirty) override;
    void frameTick(double seconds) override;

private:
    bool spinning = false;
    int phase = 0;
    double started = 0;
    QColor colour;
};

} // namespace zem::ui
