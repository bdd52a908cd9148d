/*
 * Turns a scale number into its display name or a new scale object, and a key number into its note
 * name. Each lookup clamps its argument first, so a number out of range lands on the nearest end
 * of the table. The enum, the name table and the switch share one numbering and must change
 * together, because the scale host calls the factory once per number and keeps the results at
 * those indices.
 */
#include "scale/ScaleType.h"

#include "scale/ChordScale.h"
#include "scale/ChromaticScale.h"
#include "scale/DiatonicScale.h"
#include "scale/DiminishScale.h"
#include "scale/RagaScale.h"

#include <algorithm>

namespace zem {

namespace {

// Entry n is the key n semitones above C, the offset the scale host adds to its notes: key 9 is
// "A".
constexpr const char* kKeyNames[kScaleKeyCount] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                   "F#", "G",  "G#", "A",  "A#", "B"};

// Indexed by ScaleType value: entry 16, "Raga 1", belongs to kScaleRagaBhairav. An extra name
// fails to compile, but a missing one leaves a null pointer at the end.
constexpr const char* kTypeNames[kScaleTypeCount] = {
    "Chromatic",   "Ionian",      "Dorian",      "Phrygian",    "Lydian",      "Mixolydian", "Aeolian",
    "Locrian",     "minor Harmo", "minor Melod", "Major Blues", "minor Blues", "Diminish",   "Com.Dim",
    "Major Penta", "minor Penta", "Raga 1",      "Raga 2",      "Raga 3",      "Arabic",     "Spanish",
    "Gypsy",       "Egyptian",    "Hawaiian",    "Bali Pelog",  "Japanese",    "Ryukyu",     "Chinese",
    "Bass Line",   "Wholetone",   "minor 3rd",   "Major 3rd",   "4th",         "5th",        "Octave"};

} // namespace

// Keys do not wrap at the octave: 14 gives "B", not "D". The result is a string literal, so
// callers must not free it.
const char* scaleKeyName(int32_t key) {
    return kKeyNames[std::clamp(key, 0, kScaleKeyCount - 1)];
}

const char* scaleTypeName(int32_t type) {
    return kTypeNames[std::clamp(type, 0, kScaleTypeCount - 1)];
}

std::unique_ptr<ScaleConcept> makeScale(int32_t type) {
    // After the clamp each value from 0 to 34 has a case: -1 makes the chromatic scale and 40 the
    // octave scale. There is no default, so a compiler that checks enum switches can report an
    // enumerator without a case.
    switch (static_cast<ScaleType>(std::clamp(type, 0, kScaleTypeCount - 1))) {
    case kScaleChromatic:
        return std::make_unique<ChromaticScale>();
    case kScaleIonian:
        return std::make_unique<IonianScale>();
    case kScaleDorian:
        return std::make_unique<DorianScale>();
    case kScalePhrygian:
        return std::make_unique<PhrygianScale>();
    case kScaleLydian:
        return std::make_unique<LydianScale>();
    case kScaleMixolydian:
        return std::make_unique<MixolydianScale>();
    case kScaleAeolian:
        return std::make_unique<AeolianScale>();
    case kScaleLocrian:
        return std::make_unique<LocrianScale>();
    case kScaleHarmonicMinor:
        return std::make_unique<HarmonicMinorScale>();
    case kScaleMelodicMinor:
        return std::make_unique<MelodicMinorScale>();
    case kScaleMajorBlues:
        return std::make_unique<MajorBluesScale>();
    case kScaleMinorBlues:
        return std::make_unique<MinorBluesScale>();
    case kScaleDiminish:
        return std::make_unique<DiminishScale>();
    case kScaleCombinationDiminish:
        return std::make_unique<CombinationDiminishScale>();
    case kScaleMajorPentatonic:
        return std::make_unique<MajorPentatonicScale>();
    case kScaleMinorPentatonic:
        return std::make_unique<MinorPentatonicScale>();
    case kScaleRagaBhairav:
        return std::make_unique<RagaBhairavScale>();
    case kScaleRagaGamanasrama:
        return std::make_unique<RagaGamanasramaScale>();
    case kScaleRagaTodi:
        return std::make_unique<RagaTodiScale>();
    case kScaleArabic:
        return std::make_unique<ArabicScale>();
    case kScaleSpanish:
        return std::make_unique<SpanishScale>();
    case kScaleGypsy:
        return std::make_unique<GypsyScale>();
    case kScaleEgyptian:
        return std::make_unique<EgyptianScale>();
    case kScaleHawaiian:
        return std::make_unique<HawaiianScale>();
    case kScaleBaliIslandPelog:
        return std::make_unique<BaliIslandPelogScale>();
    case kScaleJapanese:
        return std::make_unique<JapaneseScale>();
    case kScaleRyukyu:
        return std::make_unique<RyukyuScale>();
    case kScaleChinese:
        return std::make_unique<ChineseScale>();
    case kScaleBassLine:
        return std::make_unique<BassLineScale>();
    case kScaleWholeTone:
        return std::make_unique<WholeToneScale>();
    case kScaleMinor3rd:
        return std::make_unique<Minor3rdScale>();
    case kScaleMajor3rd:
        return std::make_unique<Major3rdScale>();
    case kScaleInterval4th:
        return std::make_unique<Interval4thScale>();
    case kScaleInterval5th:
        return std::make_unique<Interval5thScale>();
    case kScaleOctave:
        return std::make_unique<OctaveScale>();
    }
    // Reached only by a number without a case; raising kScaleTypeCount without adding one would
    // make the new type an octave scale.
    return std::make_unique<OctaveScale>();
}

} // namespace zem
