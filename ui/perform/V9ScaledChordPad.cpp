/*
 * Plays one chord at a time from touches on a row of keys, each key standing for an entry in a
 * chord table read from the scale host. Fingers are kept in the order they landed, and the last
 * one leads: current follows it, and when it lifts the one before takes over. noteCount_ records
 * which notes are on, so the delegate gets one note-on and one note-off per sounding note. The
 * keys hold indexes into the table, so the table must be rebuilt before the keys are laid out.
 */
#include "ui/perform/V9ScaledChordPad.h"

#include "platform/ui/Touch.h"
#include "scale/ScaleHost.h"
#include "ui/perform/V9ScaledChordPadDelegate.h"
#include "ui/perform/V9ScaledKeyView.h"

#include <algorithm>

namespace zem {

namespace {

constexpr int kNoteCount = 128;

// Guards each index into noteCount_ that comes from outside, such as a chord's notes.
bool isNote(int note) {
    return note >= 0 && note < kNoteCount;
}

// Bounds the loops over Notes whatever the host delivers: a count of -1 reads none and one of 6
// reads four.
int validNotes(const Chord& chord) {
    return std::clamp(chord.Count, 0, 4);
}

} // namespace

bool V9ScaledChordPad::sameChord(const Chord& a, const Chord& b) {
    // The key is compared as well as the notes, so two keys that hold the same notes still count
    // as different chords.
    if (a.Count != b.Count || a.Key != b.Key) return false;
    for (int j = 0; j < validNotes(a); ++j)
        if (a.Notes[j] != b.Notes[j]) return false;
    return true;
}

V9ScaledChordPad::V9ScaledChordPad(const QRectF& frame) : V9ScaledPad(frame) {
    chords.reserve(kNoteCount);
    chordTouches.reserve(16);
}

V9ScaledChordPad::~V9ScaledChordPad() {
    delegate_ = nullptr;
}

void V9ScaledChordPad::setUpScaleTable() {
    chords.clear();
    if (scaleHost == nullptr) return;
    for (int i = 0;; ++i) {
        const Chord chord = scaleHost->chordAt(i, 0);
        // A key of 128 or more marks the end of the host's list. The loop has no other exit, so
        // the host has to deliver such a chord at some index.
        if (chord.Key >= kNoteCount) break;
        chords.push_back(chord);
    }
    // Stable, so chords with the same key stay in the host's order and a reload does not swap
    // them.
    std::stable_sort(chords.begin(), chords.end(),
                     [](const Chord& a, const Chord& b) { return a.Key < b.Key; });
}

void V9ScaledChordPad::setupViews() {
    setUpScaleTable();
    if (scaleHost != nullptr) octave = scaleHost->octPosition();
    placeBase(int(chords.size()));
    layoutKeys(int(chords.size()), [this](V9ScaledKeyView& key, int i) {
        const int root = chords[size_t(i)].Key;
        decorate(key, root);
        key.setNoteIndex(i);
        // The down state is taken from the notes that are on, so a rebuild while a finger holds a
        // chord leaves its key pressed.
        key.setKeyDown(noteCount(root) > 0);
    });
}

void V9ScaledChordPad::updateDisplay() {
    // A new octave position only scrolls the keys; the chord table stays as it is.
    if (scaleHost == nullptr || scaleHost->octPosition() == octave) return;
    scrollTo(scaleHost->octPosition(), int(chords.size()));
}

void V9ScaledChordPad::reloadKeyboardNoAnim() {
    setupViews();
    if (scaleHost != nullptr) octave = scaleHost->octPosition();
    placeBase(int(chords.size()));
}

void V9ScaledChordPad::reloadKeyboardAnimated(bool animated) {
    if (!animated) {
        reloadKeyboardNoAnim();
        return;
    }
    fadeReload([this] { reloadKeyboardNoAnim(); });
}

// The result points into chords and is valid only until the table is next rebuilt. Null means no
// key at the point, or a key whose index lies outside the table.
const Chord* V9ScaledChordPad::hitKeyboardTest(const QPointF& point) const {
    const V9ScaledKeyView* key = keyAt(point);
    if (key == nullptr || key->noteIndex() < 0 || key->noteIndex() >= int(chords.size())) return nullptr;
    return &chords[size_t(key->noteIndex())];
}

int V9ScaledChordPad::noteCount(int note) const {
    return isNote(note) ? noteCount_[size_t(note)] : 0;
}

void V9ScaledChordPad::triggerOn(int note, int velocity, uint64_t time) {
    if (!isNote(note)) return;
    if (velocity == 0) {
        triggerOff(note, time);
        return;
    }
    // A note that is already on is not sent again, so a chord that lists a note twice still gives
    // one note-on, and one note-off later.
    if (noteCount_[size_t(note)] != 0) return;
    // The count changes before the delegate is called, so a delegate that asks for noteCount gets
    // the new state.
    noteCount_[size_t(note)] = 1;
    if (delegate_ != nullptr) delegate_->scaledChordPadNoteOn(*this, note, velocity, time);
}

void V9ScaledChordPad::triggerOff(int note, uint64_t time) {
    if (!isNote(note) || noteCount_[size_t(note)] != 1) return;
    noteCount_[size_t(note)] = 0;
    if (delegate_ != nullptr) delegate_->scaledChordPadNoteOff(*this, note, time);
}

void V9ScaledChordPad::triggerOnChord(const Chord* chord, int velocity, uint64_t time) {
    if (chord == nullptr) return;
    const Chord notes = *chord; // the table may be rebuilt by a delegate's reply
    for (int j = 0; j < validNotes(notes); ++j) triggerOn(notes.Notes[j], velocity, time);
}

void V9ScaledChordPad::triggerOffChord(const Chord* chord, uint64_t time) {
    if (chord == nullptr) return;
    const Chord notes = *chord;
    for (int j = 0; j < validNotes(notes); ++j) triggerOff(notes.Notes[j], time);
}

// Must follow the note changes, since it reads noteCount: the key goes down only if its note is
// on, and comes up only once that note is off.
void V9ScaledChordPad::animateKeyboardFor(int note, bool on) {
    for (V9ScaledKeyView* key : keys) {
        if (key->isHidden() || key->noteNumber() != note) continue;
        if (on && noteCount(note) > 0)
            key->setKeyDown(true);
        else if (!on && noteCount(note) < 1)
            key->setKeyDown(false);
        return;
    }
}

// The old chord is fully released before the new one starts, so a shared note is struck again.
// Going from 60, 64, 67 to 60, 65, 69 sends 60 off and then on.
void V9ScaledChordPad::changeChord(const Chord& chord, uint64_t time) {
    const Chord old = current;
    triggerOffChord(&old, time);
    animateKeyboardFor(old.Key, false);
    current = chord;
    triggerOnChord(&current, calcVelocity(0.0), time);
    animateKeyboardFor(current.Key, true);
}

// Called again on each move while the finger is off the keys; triggerOff drops notes that are not
// on, so nothing more is sent.
void V9ScaledChordPad::releaseChord(uint64_t time) {
    const Chord old = current;
    triggerOffChord(&old, time);
    animateKeyboardFor(old.Key, false);
    current = kEmptyChord;
}

void V9ScaledChordPad::follow(ui::Touch* touch, uint64_t time) {
    const Chord* chord = hitKeyboardTest(touch->locationIn(this));
    if (chord == nullptr)
        releaseChord(time);
    else if (!sameChord(*chord, current))
        changeChord(*chord, time);
}

void V9ScaledChordPad::releaseAll(uint64_t time) {
    for (int note = 0; note < kNoteCount; ++note)
        if (noteCount_[size_t(note)] > 0) {
            // triggerOff acts only on a count of exactly 1, so the count is set to that first.
            noteCount_[size_t(note)] = 1;
            triggerOff(note, time);
        }
    for (V9ScaledKeyView* key : keys)
        if (!key->isHidden()) key->setKeyDown(false);
    current = kEmptyChord;
}

void V9ScaledChordPad::touchBegan(ui::Touch* touch, uint64_t time) {
    const Chord* chord = hitKeyboardTest(touch->locationIn(this));
    // On the sounding chord or on no key the touch is not followed and plays nothing.
    if (chord == nullptr || sameChord(*chord, current)) return;
    // The newest touch goes to the back, which is the place that leads.
    chordTouches.push_back(touch);
    changeChord(*chord, time);
}

void V9ScaledChordPad::touchMoved(ui::Touch* touch, uint64_t time) {
    // Older fingers stay in the list but their moves change nothing until they lead again.
    if (chordTouches.empty() || chordTouches.back() != touch) return;
    follow(touch, time);
}

void V9ScaledChordPad::finishTracking(ui::Touch* touch, uint64_t time) {
    const auto it = std::find(chordTouches.begin(), chordTouches.end(), touch);
    if (it == chordTouches.end()) return;
    chordTouches.erase(it);
    if (chordTouches.empty()) {
        releaseAll(time);
        return;
    }
    // If an older finger lifted, the leader is still on its chord and nothing changes. If the
    // leader lifted, the finger before it is looked up where it is now, and the chord there
    // sounds.
    follow(chordTouches.back(), time);
}

void V9ScaledChordPad::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent&) {
    // One stamp for the whole set, so notes from touches that arrive together carry the same time.
    const uint64_t time = now();
    for (ui::Touch* touch : touches) touchBegan(touch, time);
}

void V9ScaledChordPad::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent&) {
    const uint64_t time = now();
    for (ui::Touch* touch : touches) touchMoved(touch, time);
}

void V9ScaledChordPad::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent&) {
    const uint64_t time = now();
    for (ui::Touch* touch : touches) finishTracking(touch, time);
}

// The view layer cancels a pad's touches together: they all go at once, so that no
// chord of a finger being cancelled sounds on the way.
void V9ScaledChordPad::touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent&) {
    const uint64_t time = now();
    bool tracked = false;
    for (ui::Touch* touch : touches) {
        const auto it = std::find(chordTouches.begin(), chordTouches.end(), touch);
        if (it == chordTouches.end()) continue;
        chordTouches.erase(it);
        tracked = true;
    }
    // Touches that were never followed, such as one that began on the sounding chord, must not
    // disturb what is playing.
    if (!tracked) return;
    if (chordTouches.empty())
        releaseAll(time);
    else
        follow(chordTouches.back(), time);
}

} // namespace zem
