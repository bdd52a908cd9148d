#include "scale/ScaleHost.h"

#include "scale/ScaleHostListener.h"

#include <algorithm>

namespace zem {

namespace {

// Insertion sort: at most 12 entries, stable, and it allocates nothing.
template <typename T, typename Less> void sortSmall(T* first, int count, Less less) {
    for (int i = 1; i < count; ++i) {
        T value = first[i];
        int j = i;
        for (; j > 0 && less(value, first[j - 1]); --j) first[j] = first[j - 1];
        first[j] = value;
    }
}

// Sorts the valid notes ascending and drops adjacent duplicates.
Chord sortedAndMerged(Chord chord) {
    sortSmall(chord.Notes, chord.Count, [](int16_t a, int16_t b) { return a < b; });
    int kept = chord.Count > 0 ? 1 : 0;
    for (int j = 1; j < chord.Count; ++j)
        if (chord.Notes[j] != chord.Notes[kept - 1]) chord.Notes[kept++] = chord.Notes[j];
    chord.Count = kept;
    return chord;
}

} // namespace

ScaleHost::ScaleHost(ScaleHostListener* listener) : listener_(listener) {
    for (int32_t type = 0; type < kScaleTypeCount; ++type) scales_[type] = makeScale(type);
    rebuildTables();
}

ScaleHost::~ScaleHost() = default;

void ScaleHost::setScaleType(int32_t type) {
    type_ = std::clamp(type, 0, kScaleTypeCount - 1);
    steps_ = std::min(stepCountOfScale(), maxSteps_);
    rebuildTables();
    if (listener_) listener_->scaleChanged();
}

void ScaleHost::setKey(int32_t key) {
    key_ = std::clamp(key, 0, kScaleKeyCount - 1);
    if (listener_) listener_->keyChanged();
}

void ScaleHost::setOctPosition(int32_t position) {
    octPosition_ = std::clamp(position, 0, 7);
    if (listener_) listener_->octPositionChanged();
}

void ScaleHost::setOctRange(int32_t range) {
    octRange_ = std::clamp(range, 1, 4);
    if (listener_) listener_->octRangeChanged();
}

void ScaleHost::setScaleSteps(int32_t n) {
    steps_ = maxSteps_ = std::min(stepCountOfScale(), std::max(n, 1));
    rebuildTables();
    if (listener_) listener_->scaleStepChanged();
}

void ScaleHost::setChordMode(bool on) {
    chordMode_ = on;
    if (listener_) listener_->chordModeChanged();
}

void ScaleHost::setVoiceCount(int32_t count) {
    voiceCount_ = std::clamp(count, 1, 4);
}

// The step-order tables decide which degrees remain when fewer steps than the scale has
// are in use: the first `steps` entries of each order, then sorted.
void ScaleHost::rebuildTables() {
    const ScaleConcept& s = scale();
    steps_ = std::clamp(steps_, 1, std::min(s.stepCount(), kScaleMaxSteps));
    const int* noteOrder = s.noteStepOrder();
    const int* chordOrder = s.chordStepOrder();
    for (int i = 0; i < steps_; ++i) {
        stepNotes_[i] = s.noteOfStep(noteOrder[i]);
        chordSteps_[i] = chordOrder[i];
        stepChords_[i] = s.chordOfStep(chordSteps_[i]);
    }
    const auto less = [](auto a, auto b) { return a < b; };
    sortSmall(stepNotes_.data(), steps_, less);
    sortSmall(chordSteps_.data(), steps_, less);
    sortSmall(stepChords_.data(), steps_, [](const Chord& a, const Chord& b) { return a.Key < b.Key; });
}

int ScaleHost::stepCountOfScale() const {
    return scale().stepCount();
}

// A negative index is a caller's fault; it plays as index 0.
ScaleHost::Split ScaleHost::split(int index) const {
    index = std::max(index, 0);
    return {index / steps_, index % steps_};
}

// Adds the key to every note and to Key, and `octave` whole octaves to Key and to every
// note whose fixed flag is clear; then sorts and merges.
Chord ScaleHost::placed(Chord chord, int octave) const {
    const uint8_t* fixed = scale().fixedNoteFlags();
    const int shift = octave * 12;
    for (int j = 0; j < chord.Count; ++j)
        chord.Notes[j] = static_cast<int16_t>(chord.Notes[j] + key_ + (fixed[j] ? 0 : shift));
    chord.Key += key_ + shift;
    return sortedAndMerged(chord);
}

int ScaleHost::noteAt(int index, int octave) const {
    const Split at = split(index);
    return (octave + at.octaves) * 12 + stepNotes_[at.entry] + key_;
}

Chord ScaleHost::chordAt(int index, int octave) const {
    const Split at = split(index);
    return placed(stepChords_[at.entry], at.octaves + octave);
}

Chord ScaleHost::voicedChordAt(int index, int inversion, int octave) const {
    const Split at = split(index);
    const Chord chord = scale().voicedChord(chordSteps_[at.entry], std::clamp(inversion, -4, 4), voiceCount_);
    return placed(chord, at.octaves + octave + 1);
}

Chord ScaleHost::voicedChordAt(int index, int inversion) const {
    return voicedChordAt(index, inversion, octPosition_);
}

} // namespace zem
