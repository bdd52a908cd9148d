// The scaled keyboard pad: one key per note of the performance scale from octave 0 up
// to note 127, numberOfKey of them across, scrolled to the scale's octave position.
// Every finger plays the note under it, also several on one key (each counted), and
// a slide moves the note from key to key, the new note reported before the old one's
// release. Reports to its delegate only. Main thread.
#pragma once

#include "ui/perform/V9ScaledPad.h"

#include <array>
#include <utility>
#include <vector>

namespace zem {

namespace ui {
class Touch;
}

class V9ScaledKeyboardPadDelegate;

class V9ScaledKeyboardPad : public V9ScaledPad {
    Q_OBJECT
public:
    using Trigger = std::pair<int, int>; // (note, velocity); note -1 while on no key

    explicit V9ScaledKeyboardPad(const QRectF& frame = QRectF());
    ~V9ScaledKeyboardPad() override;

    V9ScaledKeyboardPadDelegate* delegate() const { return delegate_; }
    void setDelegate(V9ScaledKeyboardPadDelegate* delegate) { delegate_ = delegate; } // not owned

    void setupViews() override;
    void setUpScaleTable();
    void updateDisplay() override;
    void reloadKeyboardNoAnim();
    void reloadKeyboardAnimated(bool animated) override;
    // The key's (note, 100) under a point of the pad, or (-1, 0).
    Trigger hitKeyboardTest(const QPointF& point) const;

    // A note outside 0-127 does nothing; velocity 0 is a release.
    void triggerOn(int note, int velocity, uint64_t time);
    void triggerOff(int note, uint64_t time);
    void touchBegan(ui::Touch* touch, uint64_t time);
    void touchEnded(ui::Touch* touch, uint64_t time);
    // Releases every held note with one stamp.
    void finishTracking();

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

    const std::vector<Trigger>& triggerCount() const { return triggers; } // entry i: touch i
    const std::vector<int>& noteTable() const { return notes; }
    int noteCount(int note) const; // touches holding the note; 0 outside 0-127
    bool isTracking() const { return tracking; }
    const std::vector<ui::Touch*>& trackingTouches() const { return touchesHeld; }

private:
    std::vector<Trigger> triggers;
    std::vector<int> notes;
    std::array<int32_t, 128> noteCount_{};
    bool tracking = false;
    V9ScaledKeyboardPadDelegate* delegate_ = nullptr; // not owned
    std::vector<ui::Touch*> touchesHeld;              // owned by the view layer, in order of touch-down
};

} // namespace zem
