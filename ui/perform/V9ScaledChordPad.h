// The chord pad: one key per chord of the performance scale (one per step) from octave
// 0 while the chord's root is below 128, scrolled to the scale's octave position. A
// touch plays its key's chord of up to four notes; the most recent finger decides
// which chord sounds, and lifting it returns to the chord under the finger before.
// Each note sounds once however many chords hold it. Reports to its delegate only.
// Main thread.
#pragma once

#include "scale/Chord.h"
#include "ui/perform/V9ScaledPad.h"

#include <array>
#include <vector>

namespace zem {

namespace ui {
class Touch;
}

class V9ScaledChordPadDelegate;

class V9ScaledChordPad : public V9ScaledPad {
    Q_OBJECT
public:
    // No chord: four notes -1, Count 4, Key -1.
    static constexpr Chord kEmptyChord{{-1, -1, -1, -1}, 4, -1};
    // Count, Key and the first Count notes agree.
    static bool sameChord(const Chord& a, const Chord& b);

    explicit V9ScaledChordPad(const QRectF& frame = QRectF());
    ~V9ScaledChordPad() override;

    V9ScaledChordPadDelegate* delegate() const { return delegate_; }
    void setDelegate(V9ScaledChordPadDelegate* delegate) { delegate_ = delegate; } // not owned

    void setupViews() override;
    void setUpScaleTable();
    void updateDisplay() override;
    void reloadKeyboardNoAnim();
    void reloadKeyboardAnimated(bool animated) override;
    // The chord of the key under a point of the pad, or null; valid until the table is rebuilt.
    const Chord* hitKeyboardTest(const QPointF& point) const;

    // A note outside 0-127 does nothing; velocity 0 is a release; a sounding note is not struck again.
    void triggerOn(int note, int velocity, uint64_t time);
    // Only a sounding note is released.
    void triggerOff(int note, uint64_t time);
    void triggerOnChord(const Chord* chord, int velocity, uint64_t time);
    void triggerOffChord(const Chord* chord, uint64_t time);
    // Lights the first visible key of that root while the note sounds, or clears it.
    void animateKeyboardFor(int note, bool on);

    void touchBegan(ui::Touch* touch, uint64_t time);
    void touchMoved(ui::Touch* touch, uint64_t time);
    void finishTracking(ui::Touch* touch, uint64_t time);

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

    const std::vector<ui::Touch*>& touchInfo() const { return chordTouches; }
    const std::vector<Chord>& chordTable() const { return chords; }
    int noteCount(int note) const; // 1 while the note sounds; 0 outside 0-127
    const Chord& currentChord() const { return current; }

private:
    // Releases the sounding chord, strikes `chord` and moves the lit key.
    void changeChord(const Chord& chord, uint64_t time);
    // Releases the sounding chord and makes the empty chord current.
    void releaseChord(uint64_t time);
    // Follows `touch` (the most recent one) to the chord under it.
    void follow(ui::Touch* touch, uint64_t time);
    void releaseAll(uint64_t time);

    std::vector<ui::Touch*> chordTouches; // owned by the view layer, in order of touch-down
    std::vector<Chord> chords;
    std::array<int32_t, 128> noteCount_{};
    Chord current = kEmptyChord;
    V9ScaledChordPadDelegate* delegate_ = nullptr; // not owned
};

} // namespace zem
