// Reads the pitch a written region sounds at a key, the way the factory sound check reads
// a render: the region played from its start at the key's step (through its loop), at
// the check's output rate, its pitch read by the check's own reader (tools/pitchreading)
// frame by frame from the first three partials over the check's window. The wave build tunes every zone by it
// at the keys the zone plays, so that a sample whose pitch glides, drifts as it decays or changes with its
// transposition sounds in tune where it is played.
#pragma once

#include "tools/wavebuild/RegionBuilder.h"

namespace wavebuild {

struct PitchWindow {
    double from, to; // seconds of the played note
};

// A held sound's window (past the attack, over two seconds) and a decaying one's (just
// after the strike, where its energy lies), as the sound check reads them.
constexpr PitchWindow kHeldWindow{0.35, 2.35};
constexpr PitchWindow kStruckWindow{0.12, 0.6};

// Cents against the key's equal-tempered frequency of the region played at `key` with
// `pitch` (1/128 semitone against step 1.0 at the wave rate); NaN where no pitch reads.
// A struck bar's note (an inharmonic one whose pitch is its first partial) is read about
// its first partial.
double readCents(const Region& r, int key, int pitch, PitchWindow window, bool firstPartial);

} // namespace wavebuild
