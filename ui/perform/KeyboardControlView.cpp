/*
 * Shows a scrolling piano keyboard and turns fingers on it into note-on and note-off calls to the
 * delegate. Key rectangles are computed from the view's width in the coordinates of a base view,
 * which is shifted to scroll; hit testing undoes that shift and searches the same rectangles. Each
 * tracked finger is stored with the note it holds, and its release uses that stored note. A press
 * count per note decides which keys are lit, so the lighting survives a new layout. Rectangles
 * must be set up before the key views are laid out, since the layout copies them.
 */
#include "ui/perform/KeyboardControlView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "ui/perform/KeyboardControlViewDelegate.h"

#include <algorithm>

namespace zem {
namespace {

constexpr int kWhiteKeysAcross = 15;
constexpr unsigned kWhiteKeyMask = 0xAB5;     // pitch classes C D E F G A B
constexpr float kScrollPerNote = -0.5833334f; // -7 / 12 white keys per note
constexpr double kLabelInsetX = 4;            // points
constexpr double kLabelInsetY = 8;            // points
constexpr double kLabelHeight = 12;           // points
const QColor kLabelColour(195, 192, 186);

// Needs a note of 0 or more, since a negative remainder is no valid shift count. Note 61 tests bit
// 1, which is clear, so it is black; note 64 tests bit 4, which is set, so it is white.
bool isWhite(int note) {
    return (kWhiteKeyMask >> (note % 12)) & 1u;
}

// Half-open containment, so that neighbouring keys share no edge.
bool containsPoint(const QRectF& rect, const QPointF& point) {
    return !rect.isNull() && point.x() >= rect.left() && point.x() < rect.right() &&
           point.y() >= rect.top() && point.y() < rect.bottom();
}

} // namespace

KeyboardControlView::KeyboardControlView(const QRectF& frame) : View(frame) {
    setBackgroundColor(Qt::transparent);
    setMultipleTouchEnabled(true);
    setClipsToBounds(true);
    keys_.reserve(kKeyCount);
    octaveLabels_.reserve(10);
    // Must exist before the two calls below, as the layout reads its frame and adds the keys to
    // it.
    baseView_ = new ui::View(QRectF(0, 0, 1, 1));
    addSubview(baseView_);
    setupKeyRect();
    layoutKeyboardView();
}

void KeyboardControlView::layoutSubviews() {
    View::layoutSubviews();
    setupKeyRect();
    layoutKeyboardView();
}

double KeyboardControlView::calcOneKeyWidth() const {
    return bounds().width() / kWhiteKeysAcross;
}

void KeyboardControlView::setupKeyRect() {
    const double w = calcOneKeyWidth();
    // Left edge of each pitch class in white keys and points from its octave's C.
    struct Offset {
        double keys;
        double points;
    };
    static constexpr Offset kOffsets[12] = {{0, 0},    {0.5, -3}, {1, 0},   {1.5, 8}, {2, 0},   {3, 0},
                                            {3.5, -3}, {4, 0},    {4.5, 2}, {5, 0},   {5.5, 8}, {6, 0}};
    const QRectF b = bounds();
    for (int n = 0; n < kKeyCount; ++n) {
        // Seven white keys make an octave. In a view 750 points wide a key is 50, so note 61
        // starts at 35 x 50 + 25 - 3 = 1772.
        const double x0 = b.left() + w * 7 * (n / 12);
        const Offset& o = kOffsets[n % 12];
        keyRect_[n] =
            QRectF(x0 + o.keys * w + o.points, b.top(), w, isWhite(n) ? kWhiteKeyHeight : kBlackKeyHeight);
    }
}

QRectF KeyboardControlView::getKeyboardRect(int note) const {
    if (!inRange(note) || note < 0 || note >= kKeyCount) return QRectF();
    return keyRect_[note];
}

int KeyboardControlView::pointToNoteNumber(const QPointF& point) const {
    if (!containsPoint(bounds(), point)) return -1;
    // Takes off the scroll offset to reach the base view's coordinates; the base view moves only
    // sideways, so y needs no change.
    const QPointF p(point.x() - baseView_->frame().x(), point.y());
    // Black keys go first because they overlap the upper part of the white ones. With 50-point
    // keys and bottom note 48 the base view sits at -1400, so x 60 becomes 1460: high up that is
    // black key 49 (1422 to 1472), lower down white key 50 (1450 to 1500).
    for (const bool white : {false, true}) {
        // Starts one below the bottom note, since scrolling goes by an even 7/12 key per note: at
        // bottom note 53 it stops at 30.92 keys, while that key begins at 31, so a strip of note
        // 52 shows. Notes past the last key give a null rectangle, which never matches.
        for (int n = bottomNote_ - 1; n <= bottomNote_ + 127; ++n) {
            if (n < 0 || isWhite(n) != white) continue;
            if (containsPoint(getKeyboardRect(n), p)) return n;
        }
    }
    return -1;
}

void KeyboardControlView::triggerOn(int note) {
    if (!inRange(note) || note < 0 || note >= kKeyCount) return;
    if (delegate_ != nullptr) delegate_->noteOn(*this, note);
    // A count, not a flag, so a note triggered twice stays lit until it is released twice.
    ++clickCount_[note];
    udpateKeyboard(note);
}

void KeyboardControlView::triggerOff(int note) {
    if (!inRange(note) || note < 0 || note >= kKeyCount) return;
    if (delegate_ != nullptr) delegate_->noteOff(*this, note);
    // A release without a press still reaches the delegate, but the count stops at zero.
    if (clickCount_[note] > 0) {
        --clickCount_[note];
        udpateKeyboard(note);
    }
}

int KeyboardControlView::clickCount(int note) const {
    return note >= 0 && note < kKeyCount ? clickCount_[note] : 0;
}

KeyboardControlView::TrackingEntry* KeyboardControlView::entryOf(const ui::Touch* touch) {
    for (TrackingEntry& entry : trackingInfo_)
        if (entry.touch == touch) return &entry;
    return nullptr;
}

void KeyboardControlView::touchBegan(ui::Touch* touch) {
    if (isHidden()) return;
    const int note = pointToNoteNumber(touch->locationIn(this));
    if (!inRange(note)) return;
    for (const TrackingEntry& entry : trackingInfo_)
        if (entry.note == note) return; // a second finger on a held key plays nothing
    triggerOn(note);
    trackingInfo_.push_back({touch, note});
}

void KeyboardControlView::touchMoved(ui::Touch* touch) {
    if (isHidden()) return;
    TrackingEntry* entry = entryOf(touch);
    if (entry == nullptr) return;
    int note = pointToNoteNumber(touch->locationIn(this));
    if (note == entry->note) return;
    for (const TrackingEntry& other : trackingInfo_)
        if (&other != entry && other.note == note) note = -1; // held by another finger
    const int old = entry->note;
    triggerOn(note); // before the release, so that a slide leaves no gap
    triggerOff(old);
    // Off the keys, or on a key another finger holds, note is -1 and triggerOn did nothing; the
    // entry stays, so the finger plays again once it slides onto a free key.
    entry->note = note;
}

void KeyboardControlView::touchEnded(ui::Touch* touch) {
    if (isHidden()) return;
    touchCancelled(touch);
}

void KeyboardControlView::touchCancelled(ui::Touch* touch) {
    auto it = std::find_if(trackingInfo_.begin(), trackingInfo_.end(),
                           [touch](const TrackingEntry& entry) { return entry.touch == touch; });
    if (it == trackingInfo_.end()) return;
    // Read before the erase, which invalidates the iterator. The key now under the finger may be
    // another one after a scroll, so it is not looked up again.
    const int note = it->note;
    trackingInfo_.erase(it);
    triggerOff(note);
}

void KeyboardControlView::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchBegan(touch);
}

void KeyboardControlView::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchMoved(touch);
}

void KeyboardControlView::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchEnded(touch);
}

void KeyboardControlView::touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent&) {
    for (ui::Touch* touch : touches) touchCancelled(touch);
}

void KeyboardControlView::setBottomKey(int note) {
    if (!inRange(note) || note == bottomNote_) return;
    bottomNote_ = note;
    layoutKeyboardView();
}

void KeyboardControlView::allNoteOff() {
    // The list is emptied first, so the later lift of these fingers finds no entry and sends no
    // second note-off.
    const std::vector<TrackingEntry> held = std::exchange(trackingInfo_, {});
    for (const TrackingEntry& entry : held) triggerOff(entry.note);
}

void KeyboardControlView::udpateKeyboard(int note) {
    if (note < 0 || note >= int(keys_.size())) return;
    ui::ImageView* key = keys_[note];
    if (!key->isHidden()) key->setHighlighted(clickCount_[note] > 0);
}

ui::Image KeyboardControlView::keyboardImage(int note, bool keyOn) {
    static const char* const kWhiteNames[12] = {"C",     nullptr, "D",     nullptr, "E",     "F",
                                                nullptr, "G",     nullptr, "A",     nullptr, "B"};
    if (note == kKeyCount - 1)
        return ui::Image::named(keyOn ? QStringLiteral("Keyboard_White_C2-on-Zem")
                                      : QStringLiteral("Keyboard_White_C2-Zem"));
    // Adding 12 brings negative remainders into 0 to 11, so note -1 counts as a B.
    const char* letter = kWhiteNames[((note % 12) + 12) % 12];
    if (letter == nullptr)
        return ui::Image::named(keyOn ? QStringLiteral("Keyboard_Black_On-Zem")
                                      : QStringLiteral("Keyboard_Black_Off-Zem"));
    return ui::Image::named(QStringLiteral("Keyboard_White_%1%2-Zem")
                                .arg(QLatin1String(letter), keyOn ? QStringLiteral("-on") : QString()));
}

void KeyboardControlView::layoutKeyboardView() {
    for (ui::Label* label : octaveLabels_) label->setHidden(true);
    for (ui::ImageView* key : keys_) key->setHidden(true);

    const double w = calcOneKeyWidth();
    QRectF target = baseView_->frame();
    // Bottom note 48 shifts by 28 white keys, where its octave starts, so that C meets the left
    // edge.
    target.moveLeft(w * (float(bottomNote_) * kScrollPerNote));
    ui::animate(kScrollSeconds, [this, target] { baseView_->setFrame(target); });

    std::size_t labelIndex = 0;
    for (int n = 0; n < kKeyCount; ++n) {
        // Key views are made in the first pass and reused later; the index in keys_ is the note
        // number.
        if (n >= int(keys_.size())) {
            auto* key = new ui::ImageView();
            keys_.push_back(key);
            baseView_->addSubview(key);
        }
        ui::ImageView* key = keys_[n];
        const QRectF rect = keyRect_[n];
        key->setFrame(rect);
        key->setImage(keyboardImage(n, false));
        key->setHighlightedImage(keyboardImage(n, true));
        key->setHighlighted(clickCount_[n] > 0);
        key->setUserInteractionEnabled(false);
        key->setTag(n);
        key->setHidden(false);

        if (n % 12 != 0) continue;
        if (labelIndex >= octaveLabels_.size()) {
            auto* label = new ui::Label();
            label->setFont(ui::font(QStringLiteral("Futura"), 14));
            label->setTextColor(kLabelColour);
            label->setBackgroundColor(Qt::transparent);
            label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setLineBreakMode(ui::LineBreak::Clip);
            octaveLabels_.push_back(label);
            baseView_->addSubview(label);
        }
        ui::Label* label = octaveLabels_[labelIndex++];
        // Note 60 reads C4 and note 0 reads C-1.
        label->setText(QStringLiteral("C%1").arg(n / 12 - 1));
        label->setFrame(QRectF(rect.x() + kLabelInsetX, rect.y() + kLabelInsetY, w, kLabelHeight));
        label->setHidden(false);
    }
}

} // namespace zem
