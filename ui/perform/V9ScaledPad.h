// The base of the two playing surfaces that keep to the performance scale (the scaled
// keyboard pad and the chord pad): ties a pad to the scale host, fixes the key width
// (steps x octave range + 1 keys across) and holds the row of key views in a base view
// that scrolls by octaves and fades out and in when the scale changes. The pads build
// the row and play; this class sends no MIDI. Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

namespace zem {

class ScaleHost;
class V9ScaledKeyView;

class V9ScaledPad : public ui::Control {
    Q_OBJECT
public:
    static constexpr int kVelocity = 100;
    static constexpr double kScrollSeconds = 0.5;
    static constexpr double kFadeOutSeconds = 0.2, kFadeInSeconds = 0.15;

    explicit V9ScaledPad(const QRectF& frame = QRectF());
    ~V9ScaledPad() override;

    ScaleHost* scale() const { return scaleHost; }
    // Stores the host (not owned; null: an empty pad) and rebuilds the row.
    void setScale(ScaleHost* scale);

    // Keys visible at once: steps x octave range + 1 (the last starts the next octave).
    int numberOfKey() const;
    QRectF keyboardBoundsRect() const { return bounds(); }
    double keyWidth() const;
    // Key i of the row, in the base view's coordinates.
    QRectF calcKeyRect2(int index) const;
    // Every note sounds with velocity 100.
    static int calcVelocity(double) { return kVelocity; }
    double calcOneOctWidth() const; // keyWidth x steps

    virtual void setupViews() {}
    virtual void updateDisplay() {}
    virtual void reloadKeyboardAnimated(bool animated) { (void)animated; }

    const std::vector<V9ScaledKeyView*>& keyViews() const { return keys; }
    ui::View* baseView() const { return base.data(); }
    int octPosition() const { return octave; }

    // The host time of the touch being handled: the layer clock in host-clock ticks.
    static uint64_t now();

protected:
    // The base view's x for the octave position over a row of `entries` keys: the row
    // starts at that octave unless it would leave empty space at the right end.
    double baseXFor(int position, int entries) const;
    // Hides every key view, then shows and places one per entry; `fill` sets key i's
    // note, flags and index.
    void layoutKeys(int entries, const std::function<void(V9ScaledKeyView&, int)>& fill);
    // The shared steps of setupViews, updateDisplay and the reloads.
    void placeBase(int entries);
    void scrollTo(int position, int entries);
    void fadeReload(const std::function<void()>& reloadNoAnim);
    // The first visible key view, in row order, that holds `point` (the pad's coordinates).
    V9ScaledKeyView* keyAt(const QPointF& point) const;
    void setKeysDown(int note, bool down);
    // Marks and colours a key for its note: the tonic's mark and the accidental look.
    void decorate(V9ScaledKeyView& key, int note) const;

    ScaleHost* scaleHost = nullptr; // not owned
    std::vector<V9ScaledKeyView*> keys;
    QPointer<ui::View> base;
    int octave = 0;
};

} // namespace zem
