// The help view's load indicator: twelve grey spokes, the brightest one turning on
// frame ticks while animating; hidden when stopped. Main thread.
#pragma once

#include "platform/ui/View.h"

namespace zem {

class InfoActivityIndicator : public ui::View {
    Q_OBJECT
public:
    static constexpr double kSide = 20; // points

    InfoActivityIndicator();
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return spinning; }
    // How many times it was started (a load that began).
    int starts() const { return startCount; }

    void draw(QPainter& painter, const QRectF& dirty) override;
    void frameTick(double seconds) override;

private:
    bool spinning = false;
    int phase = 0;
    int startCount = 0;
};

} // namespace zem
