// A view whose bounds origin is its content offset over a content size. A drag
// scrolls it, with deceleration after release, ending inside the content (with
// `bounces`, past the edge and back). A touch that begins on a Control stays with
// it; a touch on another view is delivered and, once it moves 10 points along a
// scrollable axis, cancelled and turned into scrolling. The wheel and touch-pad
// scroll the innermost scroll view under the pointer; a vertical wheel scrolls a
// horizontal-only one sideways. Main thread.
#pragma once

#include "platform/ui/View.h"

#include <QSizeF>
#include <functional>

namespace zem::ui {

class ScrollPanRecognizer;

enum class IndicatorStyle { Default, White };

// Where scrolling to an item puts it.
enum class ScrollPosition { None, Top, Middle, Bottom, Left, Centred, Right };

class ScrollView : public View {
    Q_OBJECT
public:
    static constexpr double kDragThreshold = 10; // points along a scrollable axis

    explicit ScrollView(const QRectF& frame = QRectF());

    QSizeF contentSize() const { return content; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const QPointF& offset, bool animated = false);
    // The offsets allowed at rest.
    QPointF maximumContentOffset() const;
    bool bounces() const { return bouncing; }
    void setBounces(bool on) { bouncing = on; }
    bool isScrollEnabled() const { return scrollEnabled; }
    void setScrollEnabled(bool on) { scrollEnabled = on; }
    IndicatorStyle indicatorStyle() const { return indicators; }
    void setIndicatorStyle(IndicatorStyle style);
    void setShowsIndicators(bool horizontal, bool vertical);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool isDragging() const { return dragging; }
    bool isDecelerating() const { return decelerating; }
    // Scrolls so that `rect` (content points) is at `position`, or merely visible with None.
    void scrollRectTo(const QRectF& rect, ScrollPosition position, bool animated);

    // Called after every change of the content offset.
    std::function<void()> onScroll;

    void wheel(const WheelInput& input) override;
    void frameTick(double seconds) override;
    void layoutSubviews() override;

protected:
    // After the content offset changed (subclasses bring cells into view).
    virtual void contentOffsetChanged() {}

private:
    friend class ScrollPanRecognizer;
    void applyOffset(const QPointF& offset);
    void dragBegan();
    void dragMoved(const QPointF& delta);
    void dragEnded(const QPointF& velocity);
    QPointF clampOffset(const QPointF& offset) const;
    void updateIndicators();
    void updateTicks();

    QSizeF content;
    bool bouncing = true;
    bool scrollEnabled = true;
    IndicatorStyle indicators = IndicatorStyle::Default;
    bool showsHorizontal = true;
    bool showsVertical = true;
    bool dragging = false;
    bool decelerating = false;
    QPointF velocity; // points per second
    bool animating = false;
    QPointF animFrom, animTo;
    double animStart = 0;
    double lastTick = 0;
    double indicatorUntil = 0; // seconds, when the indicators fade
    View* horizontalBar;
    View* verticalBar;
    ScrollPanRecognizer* pan;
};

} // namespace zem::ui
