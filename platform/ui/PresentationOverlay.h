// The layer above a host's views that holds presented controllers, in the
// coordinates of the host's presentation surface: popovers (a rounded plate with an
// arrow towards the source, placed beside it and kept inside the surface's visible
// bounds) and full-screen covers. A new touch outside the top popover closes it and
// reaches nothing else, unless it lands on one of its passthrough views; touches
// already held go on; Esc closes the top popover. Main thread.
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace zem::ui {

class ViewController;

// A popover's plate: the arrow on one side pointing at `arrowTip` (own coordinates).
class PopoverView : public View {
    Q_OBJECT
public:
    explicit PopoverView(const QColor& colour);
    static constexpr double kArrowLength = 13;    // points
    static constexpr double kArrowHalfWidth = 13; // points
    static constexpr double kCornerRadius = 13;   // points

    ArrowDirection arrow() const { return arrowSide; }
    QPointF arrowTip() const { return tip; }
    QRectF plateRect() const; // own coordinates
    View* content() const { return contentView; }
    void place(ArrowDirection side, const QRectF& plate, double tipAlong);
    void draw(QPainter& painter, const QRectF& dirty) override;
    bool pointInside(const QPointF& point) const override;

private:
    ArrowDirection arrowSide = ArrowUp;
    QPointF tip;
    QColor plateColour;
    View* contentView;
};

class PresentationOverlay : public View {
    Q_OBJECT
public:
    explicit PresentationOverlay(ViewHost& host);

    void show(ViewController* controller, bool animated, std::function<void()> completion);
    void hide(ViewController* controller, bool animated, std::function<void()> done);
    void remove(ViewController* controller); // at once, without callbacks
    void relayout(ViewController* controller);
    // The surface's part shown in the window (surface points).
    QRectF visibleBounds() const;
    // The popover plate showing `controller`, if any.
    PopoverView* popoverOf(const ViewController* controller) const;
    ViewController* topController() const;

    View* hitTest(const QPointF& point) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {}
    void layoutSubviews() override;

private:
    struct Entry {
        QPointer<ViewController> controller;
        QPointer<View> container;
    };
    void syncToSurface();
    void layoutEntry(const Entry& entry);
    void prune();
    ViewHost& owner;
    std::vector<Entry> entries;
};

} // namespace zem::ui
