/*
 * Turns touches into notes of the scale and reports them to the delegate. touchesHeld and triggers
 * run in parallel: entry i of one is a finger, entry i of the other the note it sounds. A
 * touch-down appends to both, a move rewrites the trigger in place, and a lift erases from both.
 * noteCount_ adds up the fingers on each note and decides when its key goes dark.
 */
#include "ui/perform/V9ScaledKeyboardPad.h"

#include "platform/ui/Touch.h"
#include "scale/ScaleHost.h"
#include "ui/perform/V9ScaledKeyView.h"
#include "ui/perform/V9ScaledKeyboardPadDelegate.h"

#include <algorithm>

namespace zem {

namespace {

constexpr int kNoteCount = 128;
constexpr int kRowCapacity = 128; // a scale of one step has 11 keys, Chromatic 128

bool isNote(int note) {
    return note >= 0 && note < kNoteCount;
}

} // namespace

V9ScaledKeyboardPad::V9ScaledKeyboardPad(const QRectF& frame) : V9ScaledPad(frame) {
    notes.reserve(kRowCapacity);
    triggers.reserve(16);
    touchesHeld.reserve(16);
}

V9ScaledKeyboardPad::~V9ScaledKeyboardPad() {
    // Dropping the delegate first keeps the releases below from calling out of a pad that is being
    // destroyed.
    delegate_ = nullptr;
    finishTracking();
}

void V9ScaledKeyboardPad::setUpScaleTable() {
    notes.clear();
    if (scaleHost == nullptr) return;
    // The host's notes must climb to 128 or beyond, since only that ends the loop. For C major the
    // row runs 0, 2, 4, 5 and so on up to 127, which makes 75 keys.
    for (int i = 0;; ++i) {
        const int note = scaleHost->noteAt(i, 0);
        if (note >= kNoteCount) break;
        notes.push_back(note);
    }
}

void V9ScaledKeyboardPad::setupViews() {
    setUpScaleTable();
    if (scaleHost != nullptr) octave = scaleHost->octPosition();
    placeBase(int(notes.size()));
    layoutKeys(int(notes.size()), [this](V9ScaledKeyView& key, int i) {
        const int note = notes[size_t(i)];
        decorate(key, note);
        // Key views are reused for other notes, so the lit state is taken afresh from the count.
        key.setKeyDown(noteCount_[size_t(note)] > 0);
    });
}

void V9ScaledKeyboardPad::updateDisplay() {
    if (scaleHost == nullptr || scaleHost->octPosition() == octave) return;
    scrollTo(scaleHost->octPosition(), int(notes.size()));
}

void V9ScaledKeyboardPad::reloadKeyboardNoAnim() {
    setupViews();
    if (scaleHost != nullptr) octave = scaleHost->octPosition();
    placeBase(int(notes.size()));
}

void V9ScaledKeyboardPad::reloadKeyboardAnimated(bool animated) {
    if (!animated) {
        reloadKeyboardNoAnim();
        return;
    }
    fadeReload([this] { reloadKeyboardNoAnim(); });
}

V9ScaledKeyboardPad::Trigger V9ScaledKeyboardPad::hitKeyboardTest(const QPointF& point) const {
    if (const V9ScaledKeyView* key = keyAt(point)) return {key->noteNumber(), calcVelocity(0.0)};
    return {-1, 0};
}

int V9ScaledKeyboardPad::noteCount(int note) const {
    return isNote(note) ? noteCount_[size_t(note)] : 0;
}

void V9ScaledKeyboardPad::triggerOn(int note, int velocity, uint64_t time) {
    if (!isNote(note)) return;
    if (velocity == 0) {
        triggerOff(note, time);
        return;
    }
    ++noteCount_[size_t(note)];
    setKeysDown(note, true);
    if (delegate_ != nullptr) delegate_->scaledKeyboardNoteOn(*this, note, velocity, time);
}

void V9ScaledKeyboardPad::triggerOff(int note, uint64_t time) {
    if (!isNote(note)) return;
    int32_t& count = noteCount_[size_t(note)];
    // Two fingers on note 60 make a count of 2: the first release leaves 1 and the key lit, the
    // second reaches 0 and clears it. The delegate is told of both.
    if (count > 0) --count;
    if (count == 0) setKeysDown(note, false);
    if (delegate_ != nullptr) delegate_->scaledKeyboardNoteOff(*this, note, time);
}

void V9ScaledKeyboardPad::touchBegan(ui::Touch* touch, uint64_t time) {
    tracking = true;
    touchesHeld.push_back(touch);
    const Trigger hit = hitKeyboardTest(touch->locationIn(this));
    // A touch that misses the keys still gets an entry, (-1, 0), which keeps the lists in step and
    // lets a later slide onto a key start a note.
    triggers.push_back(hit);
    triggerOn(hit.first, hit.second, time);
}

void V9ScaledKeyboardPad::touchEnded(ui::Touch* touch, uint64_t time) {
    const auto it = std::find(touchesHeld.begin(), touchesHeld.end(), touch);
    if (it == touchesHeld.end()) return;
    const auto index = it - touchesHeld.begin();
    // The note is read and both entries are removed before the release is reported, so the
    // delegate finds the lists without this finger.
    const int note = triggers[size_t(index)].first;
    triggers.erase(triggers.begin() + index);
    touchesHeld.erase(it);
    triggerOff(note, time);
}

void V9ScaledKeyboardPad::finishTracking() {
    if (!tracking) return;
    const uint64_t time = now();
    // Taken out first, so that a delegate's reply cannot change the list being walked.
    const std::vector<Trigger> held = std::exchange(triggers, {});
    triggers.reserve(16);
    for (const Trigger& trigger : held) triggerOff(trigger.first, time);
    tracking = false;
}

void V9ScaledKeyboardPad::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent&) {
    const uint64_t time = now();
    for (ui::Touch* touch : touches) touchBegan(touch, time);
}

void V9ScaledKeyboardPad::touchesMoved(const ui::TouchSet&, const ui::TouchEvent&) {
    const uint64_t time = now();
    // Every held finger is tested, not just those in the set. Both sizes are read again on each
    // pass, so the loop stops in time if a delegate call shortens a list.
    for (size_t i = 0; i < touchesHeld.size() && i < triggers.size(); ++i) {
        const Trigger hit = hitKeyboardTest(touchesHeld[i]->locationIn(this));
        // A finger still on its note does not strike again. One that slides from 60 off the keys
        // gives -1: triggerOn ignores it and triggerOff releases 60.
        if (hit.first == triggers[i].first) continue;
        const int old = triggers[i].first;
        triggers[i] = hit;
        // The new note is queued one tick before the old one's release.
        triggerOn(hit.first, hit.second, time);
        triggerOff(old, time + 1);
    }
}

void V9ScaledKeyboardPad::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent&) {
    const uint64_t time = now();
    for (ui::Touch* touch : touches) touchEnded(touch, time);
    if (touchesHeld.empty()) finishTracking();
}

void V9ScaledKeyboardPad::touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) {
    finishTracking();
    touchesHeld.clear();
}

} // namespace zem
