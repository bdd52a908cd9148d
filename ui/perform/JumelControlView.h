// The touch surface of one X/Y pad: follows the most recent finger inside it, turns its
// place into x and y 0-127 (y up), reports start, moves and end to the delegate, and
// shows the "JumelPadLed" glow under the finger while a touch is active. When the
// followed finger lifts, the most recent remaining one takes over. The view draws
// nothing else: the pad's art is the page's. main thread.
#pragma once

#include "platform/ui/View.h"

#include <vector>

namespace zem {

namespace ui {
class ImageView;
class Touch;
} // namespace ui

class JumelControlViewDelegate;

class JumelControlView : public ui::View {
    Q_OBJECT
public:
    explicit JumelControlView(const QRectF& frame = QRectF());

    // Where touches may begin and what the values span (inset by 4): the bounds.
    virtual QRectF contentRect() const { return bounds(); }
    // Reports start (first touch) or, when x or y changed, a move; then places the glow.
    void track(const QPointF& point, bool isFirstTouch);
    void touchBegan(ui::Touch* touch);
    void touchMoved(ui::Touch* touch);
    void touchEnded(ui::Touch* touch);
    // Reports the end with the last values while tracking.
    void finishTracking();
    // Ends tracking, hides the glow and forgets every touch.
    void cancelTracking();
    // The glow's square while tracking, else the null rectangle.
    QRectF padHiliteImageRect() const;

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

    JumelControlViewDelegate* delegate() const { return delegate_; }
    void setDelegate(JumelControlViewDelegate* delegate) { delegate_ = delegate; } // not owned
    bool isTracking() const { return isTracking_; }
    int xValue() const { return xValue_; } // 0-127; -1 before the first touch
    int yValue() const { return yValue_; }
    ui::ImageView* hilitedImageView() const { return hilitedImageView_; }
    // The touches inside the pad in the order they began (owned by the view layer).
    const std::vector<ui::Touch*>& trackingTouches() const { return trackingTouches_; }

private:
    void hideGlow();

    bool isTracking_ = false;
    int xValue_ = -1;
    int yValue_ = -1;
    JumelControlViewDelegate* delegate_ = nullptr; // not owned
    ui::ImageView* hilitedImageView_ = nullptr;    // a subview
    std::vector<ui::Touch*> trackingTouches_;
};

} // namespace zem
