// A press held still: began after `minimumPressDuration` (0.5 s) while the finger
// stays within `allowableMovement` (10 points) of where it went down (a larger move
// fails it), changed on each move after that, ended on lift, cancelled with the touch.
// Timed by the layer clock. Main thread.
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace zem::ui {

class LongPressRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    LongPressRecognizer(View* view, std::function<void(GestureRecognizer&)> callback);
    ~LongPressRecognizer() override;

    double minimumPressDuration = 0.5; // seconds
    double allowableMovement = 10;     // points

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

private:
    void reset() override;
    Touch* tracked(const TouchSet& touches) const;
    int touchId = -1;
    QPointF start; // window points
    int timer = 0;
};

} // namespace zem::ui
