/*
 * Lays out a row of key views inside a base view and moves that base view sideways to show an
 * octave. Key width follows from the pad's width and the host's steps and octave range, and both
 * key frames and scroll distance follow from key width. A subclass passes its entry count to the
 * layout and scroll steps and fills each key through a callback.
 */
#include "ui/perform/V9ScaledPad.h"

#include "platform/ui/Animation.h"
#include "platform/ui/LayerClock.h"
#include "scale/ScaleHost.h"
#include "ui/perform/V9ScaledKeyView.h"

#include <algorithm>

namespace zem {

namespace {

constexpr unsigned kWhiteKeyMask = 0xAB5; // pitch classes C D E F G A B

// Half-open, so that neighbouring keys share no edge.
bool holds(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

} // namespace

V9ScaledPad::V9ScaledPad(const QRectF& frame) : Control(frame) {
    setBackgroundColor(Qt::transparent);
    setMultipleTouchEnabled(true);
    // The row is usually wider than the pad; clipping hides the keys scrolled past its edges.
    setClipsToBounds(true);
    base = new ui::View(QRectF(QPointF(0, 0), frame.size()));
    // The pad takes the touches and hit-tests its keys itself.
    base->setUserInteractionEnabled(false);
    addSubview(base);
}

V9ScaledPad::~V9ScaledPad() {
    if (base) base->removeAllAnimations();
    removeAllAnimations();
}

void V9ScaledPad::setScale(ScaleHost* scale) {
    scaleHost = scale;
    setupViews();
}

int V9ScaledPad::numberOfKey() const {
    if (scaleHost == nullptr) return 1;
    // Seven steps over two octaves give 15 keys. The floor of 1 keeps keyWidth from dividing by
    // zero.
    return std::max(1, scaleHost->steps() * scaleHost->octRange() + 1);
}

double V9ScaledPad::keyWidth() const {
    return keyboardBoundsRect().width() / numberOfKey();
}

QRectF V9ScaledPad::calcKeyRect2(int index) const {
    const QRectF b = keyboardBoundsRect();
    const double w = keyWidth();
    return QRectF(b.left() + w * index, b.top(), w, b.height());
}

double V9ScaledPad::calcOneOctWidth() const {
    return scaleHost != nullptr ? keyWidth() * scaleHost->steps() : 0;
}

uint64_t V9ScaledPad::now() {
    return ui::LayerClock::instance().nowTicks();
}

double V9ScaledPad::baseXFor(int position, int entries) const {
    const double w = keyWidth();
    // A pad 750 wide with 15 keys across has keys of 50 and octaves of 350 for seven steps. With
    // 75 entries, position 3 gives -1050; position 10 would give -3500 but is held at 3000, the
    // row's 3750 less the pad's 750.
    return -std::min(calcOneOctWidth() * position, w * entries - bounds().width());
}

void V9ScaledPad::layoutKeys(int entries, const std::function<void(V9ScaledKeyView&, int)>& fill) {
    // Views are kept and reused, never removed: a shorter row leaves the surplus hidden, and keyAt
    // and setKeysDown skip hidden ones.
    for (V9ScaledKeyView* key : keys) key->setHidden(true);
    for (int i = 0; i < entries; ++i) {
        if (i >= int(keys.size())) {
            auto* key = new V9ScaledKeyView();
            base->addSubview(key);
            keys.push_back(key);
        }
        V9ScaledKeyView* key = keys[size_t(i)];
        key->setFrame(calcKeyRect2(i));
        key->setHidden(false);
        fill(*key, i);
        key->setNeedsDisplay();
    }
}

void V9ScaledPad::placeBase(int entries) {
    if (!base) return;
    QRectF frame = base->frame();
    frame.moveLeft(baseXFor(octave, entries));
    base->setFrame(frame);
}

void V9ScaledPad::scrollTo(int position, int entries) {
    if (!base) return;
    QRectF target = base->frame();
    target.moveLeft(baseXFor(position, entries));
    QPointer<ui::View> view = base;
    ui::animate(kScrollSeconds, [view, target] {
        if (view) view->setFrame(target);
    });
    // The new position is stored while the scroll still runs, so an update in the meantime sees no
    // change and does not start it again.
    octave = position;
}

void V9ScaledPad::fadeReload(const std::function<void()>& reloadNoAnim) {
    QPointer<V9ScaledPad> self(this);
    ui::animate(
        kFadeOutSeconds, [this] { setAlpha(0); },
        [self, reloadNoAnim](bool finished) {
            // The pad may be gone when the fade ends, and the reload callback uses it, so this
            // check comes first. A fade cut short still rebuilds the row.
            if (!self) return;
            reloadNoAnim();
            // A fade replaced by a newer one leaves the fade-in to the newer one.
            if (finished)
                ui::animate(kFadeInSeconds, [self] {
                    if (self) self->setAlpha(1);
                });
        });
}

V9ScaledKeyView* V9ScaledPad::keyAt(const QPointF& point) const {
    for (V9ScaledKeyView* key : keys) {
        if (key->isHidden()) continue;
        // Converting into the key's own coordinates takes the base view's scroll offset into
        // account.
        if (holds(key->bounds(), convertPointTo(point, key))) return key;
    }
    return nullptr;
}

void V9ScaledPad::setKeysDown(int note, bool down) {
    for (V9ScaledKeyView* key : keys)
        if (!key->isHidden() && key->noteNumber() == note) key->setKeyDown(down);
}

void V9ScaledPad::decorate(V9ScaledKeyView& key, int note) const {
    const int tonic = scaleHost != nullptr ? (scaleHost->key() + 12) % 12 : 0;
    // The second modulo brings a negative note into 0-11: -1 becomes 11.
    const int pitchClass = ((note % 12) + 12) % 12;
    key.setNoteNumber(note);
    key.setIsKey(pitchClass == tonic);
    // Note 61 has pitch class 1, whose bit in the mask is clear, so it is black; 62 has class 2,
    // whose bit is set, so it is white.
    key.setBlack(((kWhiteKeyMask >> pitchClass) & 1u) == 0);
}

} // namespace zem
