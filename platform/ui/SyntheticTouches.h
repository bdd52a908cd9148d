// Touches and mouse input made by hand for tests and the screenshot tool, sent
// through the host as Qt input is. Points are window points or a view's points;
// times are seconds on the layer clock, and a touch at time t first moves a manual
// clock to t. Fingers put down inside `together` arrive as one batch. Main thread.
#pragma once

#include "platform/ui/Touch.h"

#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

namespace zem::ui {

class ViewHost;
class View;

class SyntheticTouches {
public:
    explicit SyntheticTouches(ViewHost& host);

    class Finger {
    public:
        Finger& down(const QPointF& windowPoint, double time);
        Finger& down(const View* view, const QPointF& point, double time);
        Finger& move(const QPointF& windowPoint, double time);
        Finger& move(const View* view, const QPointF& point, double time);
        Finger& up(double time);
        Finger& cancel();

    private:
        friend class SyntheticTouches;
        Finger(SyntheticTouches& owner, int id) : owner(owner), id(id) {}
        SyntheticTouches& owner;
        int id;
        QPointF last;
        double lastTime = 0;
    };

    Finger& touch(int id);
    // Everything sent inside `actions` goes to the host as one batch.
    void together(const std::function<void()>& actions);

    // The left mouse button (one touch), and the right button's click.
    void mousePress(const QPointF& windowPoint, double time);
    void mousePress(const View* view, const QPointF& point, double time);
    void mouseMove(const QPointF& windowPoint, double time);
    void mouseRelease(double time);
    void rightClick(const QPointF& windowPoint);

    // A tap: down and up at the same point `duration` apart.
    void tap(const View* view, const QPointF& point, double time, double duration = 0.05);

private:
    void send(const TouchInput& input);
    ViewHost& host;
    std::vector<std::unique_ptr<Finger>> fingers;
    std::vector<TouchInput> batch;
    bool batching = false;
    QPointF mousePoint;
};

} // namespace zem::ui
