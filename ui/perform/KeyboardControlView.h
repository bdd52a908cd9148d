// The 128-key on-screen keyboard strip: fifteen white keys across its width, the key
// images and octave labels held in a base view that slides (0.5 s) to put the bottom
// note at the left edge. Every finger plays the key under it on its own (one finger
// per key; a slide reports the new key before releasing the old one), held keys are
// lit and every C is labelled with its octave. It reports notes to its delegate only.
// Main thread.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <array>
#include <vector>

namespace zem {

namespace ui {
class ImageView;
class Label;
class Touch;
} // namespace ui

class KeyboardControlViewDelegate;

class KeyboardControlView : public ui::View {
    Q_OBJECT
public:
    static constexpr int kKeyCount = 128;
    static constexpr double kWhiteKeyHeight = 251; // points
    static constexpr double kBlackKeyHeight = 175; // points
    static constexpr double kScrollSeconds = 0.5;

    // A touch holding a note (-1 while it is on no playable key).
    struct TrackingEntry {
        ui::Touch* touch; // owned by the view layer
        int note;
    };

    explicit KeyboardControlView(const QRectF& frame = QRectF());

    void layoutSubviews() override;

    double calcOneKeyWidth() const; // the white-key width: bounds width / 15
    int numberOfKey() const { return kKeyCount; }
    void setupKeyRect();
    // In the base view's coordinates; the null rectangle outside minNoteNumber..maxNoteNumber.
    QRectF getKeyboardRect(int note) const;
    // The note under a point of the strip, or -1; black keys win over the white keys they cover.
    int pointToNoteNumber(const QPointF& point) const;
    void triggerOn(int note);
    void triggerOff(int note);

    void touchBegan(ui::Touch* touch);
    void touchMoved(ui::Touch* touch);
    void touchEnded(ui::Touch* touch);
    void touchCancelled(ui::Touch* touch);
    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

    // Scrolls so that `note` is at the left edge; the current note or one outside the range does nothing.
    void setBottomKey(int note);
    // Releases every held note and forgets the touches.
    void allNoteOff();
    // Lights that note's key while its count is above 0.
    void udpateKeyboard(int note);
    static ui::Image keyboardImage(int note, bool keyOn);
    // Places the key images and labels and starts the scroll to the bottom note.
    void layoutKeyboardView();

    KeyboardControlViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KeyboardControlViewDelegate* delegate) { delegate_ = delegate; } // not owned
    const std::vector<TrackingEntry>& trackingInfo() const { return trackingInfo_; }
    int minNoteNumber() const { return minNoteNumber_; }
    int maxNoteNumber() const { return maxNoteNumber_; }
    int bottomNote() const { return bottomNote_; }
    ui::View* baseView() const { return baseView_; }
    const std::vector<ui::ImageView*>& keys() const { return keys_; }
    const std::vector<ui::Label*>& octaveLabels() const { return octaveLabels_; }
    int clickCount(int note) const; // touches holding the note; 0 outside 0-127

private:
    bool inRange(int note) const { return note >= minNoteNumber_ && note <= maxNoteNumber_; }
    TrackingEntry* entryOf(const ui::Touch* touch);

    std::array<int, kKeyCount> clickCount_{};
    std::array<QRectF, kKeyCount> keyRect_{};
    int minNoteNumber_ = 0;
    int maxNoteNumber_ = kKeyCount - 1;
    int bottomNote_ = 0;
    KeyboardControlViewDelegate* delegate_ = nullptr; // not owned
    ui::View* baseView_ = nullptr;                    // the only direct subview
    std::vector<ui::ImageView*> keys_;                // subviews of baseView_, element n has tag n
    std::vector<ui::Label*> octaveLabels_;            // subviews of baseView_, one per C
    std::vector<TrackingEntry> trackingInfo_;
};

} // namespace zem
