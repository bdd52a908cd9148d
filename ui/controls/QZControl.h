// The float-valued base control: value, minimum and maximum, each redrawn only when
// it changes, never clamped and never announced; it sends no events of its own and
// swallows its touches until a subclass handles them. Main thread.
#pragma once

#include "platform/ui/Control.h"

namespace zem {

class QZControl : public ui::Control {
    Q_OBJECT
public:
    explicit QZControl(const QRectF& frame = QRectF());

    float value() const { return currentValue; }
    void setValue(float value);
    float minimum() const { return lowest; }
    void setMinimum(float minimum);
    float maximum() const { return highest; }
    void setMaximum(float maximum);

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    float currentValue = 0;
    float lowest = 0;
    float highest = 0;
};

} // namespace zem
