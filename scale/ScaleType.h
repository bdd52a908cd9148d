// The 35 performance scales by number, their display names and the key names, and the
// factory that makes the scale object of a type. main thread.
#pragma once

#include <cstdint>
#include <memory>

namespace zem {

class ScaleConcept;

enum ScaleType : int32_t {
    kScaleChromatic = 0,
    kScaleIonian,
    kScaleDorian,
    kScalePhrygian,
    kScaleLydian,
    kScaleMixolydian,
    kScaleAeolian,
    kScaleLocrian,
    kScaleHarmonicMinor,
    kScaleMelodicMinor,
    kScaleMajorBlues,
    kScaleMinorBlues,
    kScaleDiminish,
    kScaleCombinationDiminish,
    kScaleMajorPentatonic,
    kScaleMinorPentatonic,
    kScaleRagaBhairav,
    kScaleRagaGamanasrama,
    kScaleRagaTodi,
    kScaleArabic,
    kScaleSpanish,
    kScaleGypsy,
    kScaleEgyptian,
    kScaleHawaiian,
    kScaleBaliIslandPelog,
    kScaleJapanese,
    kScaleRyukyu,
    kScaleChinese,
    kScaleBassLine,
    kScaleWholeTone,
    kScaleMinor3rd,
    kScaleMajor3rd,
    kScaleInterval4th,
    kScaleInterval5th,
    kScaleOctave,
};

constexpr int32_t kScaleTypeCount = 35;
constexpr int32_t kScaleKeyCount = 12;

// "C" to "B"; below 0 gives "C", above 11 gives "B".
const char* scaleKeyName(int32_t key);
// "Chromatic" to "Octave"; below 0 gives "Chromatic", above 34 gives "Octave".
const char* scaleTypeName(int32_t type);

// A new object of the scale class of `type` (0-34, clamped).
std::unique_ptr<ScaleConcept> makeScale(int32_t type);

} // namespace zem
