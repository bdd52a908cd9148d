// The base of the graph editors in which the user drags one of several points: which
// point a touch grabs (a priority order, a near and a far capture radius), touches
// that miss every point passing on to the views behind and to a partner editor over
// the same rectangle, and finger motion turned into a change of the grabbed point's
// two-dimensional integer value that grows with the square of the speed. What a value
// means, how it is clipped and drawn is left to the subclass's hooks. Sends no control
// events. Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <QPointF>
#include <QPointer>
#include <vector>

namespace zem {

class MultiDragView : public ui::Control {
    Q_OBJECT
public:
    struct IntValue {
        int x = 0;
        int y = 0;
        bool operator==(const IntValue&) const = default;
    };
    struct FloatValue {
        float x = 0;
        float y = 0;
        bool operator==(const FloatValue&) const = default;
    };

    static constexpr float kDefaultTouchSensitivity = 0.8838835f; // sqrt(100 / 128)
    static constexpr float kSpeedDivisor = 140;                   // points per second

    explicit MultiDragView(const QRectF& frame = QRectF());

    // Sets every field to its initial value.
    void initialize();

    int targetCount() const { return count; }
    // Resizes the locations and orders (new points at (0, 0)); from one point up the
    // orders become 0, 1, ..., n - 1.
    void setTargetCount(int n);
    std::vector<QPointF> locations() const { return pointLocations; } // view coordinates
    void setLocations(const std::vector<QPointF>& locations) { pointLocations = locations; }
    std::vector<int> orders() const { return pointOrders; }
    void setOrders(const std::vector<int>& orders) { pointOrders = orders; }
    // The caller keeps `i` within 0..targetCount - 1.
    QPointF getLocation(int i) const { return pointLocations[size_t(i)]; }
    void setLocation(int i, const QPointF& location) { pointLocations[size_t(i)] = location; }
    // Copies targetCount entries (fewer when `order` is shorter).
    void setPriorityOrder(const std::vector<int>& order);

    int targetIndex() const { return target; } // -1 before the first grab
    // Subclasses react to a new selection here and call the base.
    virtual void setTargetIndex(int index) { target = index; }

    float priorityRadius() const { return nearRadius; } // points
    void setPriorityRadius(float radius) { nearRadius = radius; }
    float hitRadius() const { return farRadius; } // points
    void setHitRadius(float radius) { farRadius = radius; }
    MultiDragView* friendView() const { return partner; } // not owned
    void setFriendView(MultiDragView* view) { partner = view; }

    IntValue iValue() const { return intValue; }
    void setIValue(const IntValue& v) { intValue = v; }
    FloatValue fValue() const { return floatValue; }
    void setFValue(const FloatValue& v) { floatValue = v; }
    QPointF lastTrackPoint() const { return trackPoint; }
    double lastTrackTime() const { return trackTime; } // seconds

    // --- Hit testing ---
    ui::View* hitTest(const QPointF& point) override;
    // Whether one of the points lies within the priority radius (the friend's test).
    bool subHitTest(const QPointF& point) const;
    // Whether one of the points lies strictly within `radius` (single precision).
    bool hitTestWithRadius(const QPointF& point, float radius) const;

    // --- Touch steps ---
    // Grabs the first point in priority order within the priority radius, else the
    // first within the hit radius; nothing grabbed keeps the previous targetIndex.
    void prepareDragPoint(const QPointF& point);
    void track2D(const QPointF& point, double time);
    void touchBegan(ui::Touch* touch, const ui::TouchEvent& event);
    void touchMoved(ui::Touch* touch, const ui::TouchEvent& event);
    void touchEnded(ui::Touch* touch);

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

protected:
    // --- Hooks ---
    virtual void startPointDrag(int index) { (void)index; }
    virtual void endPointDrag(int index) { (void)index; }
    virtual IntValue getPointValue(int index) const {
        (void)index;
        return {};
    }
    // Answers the value to keep for the proposed one.
    virtual FloatValue clipPointValue(int index, const FloatValue& proposed) const {
        (void)index;
        return proposed;
    }
    // Called when the rounded value changes; update the locations here and redraw.
    virtual void setPointValue(int index, const IntValue& value) {
        (void)index;
        (void)value;
    }
    virtual float getHorizontalTouchSensitivity() const { return kDefaultTouchSensitivity; }
    virtual float getVerticalTouchSensitivity() const { return kDefaultTouchSensitivity; }

private:
    int count = 0;
    std::vector<QPointF> pointLocations;
    std::vector<int> pointOrders;
    int target = -1;
    float nearRadius = 16;
    float farRadius = 64;
    QPointer<MultiDragView> partner;
    IntValue intValue;
    FloatValue floatValue;
    QPointF trackPoint;
    double trackTime = 0;
};

} // namespace zem
