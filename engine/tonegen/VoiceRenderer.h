// Voice renderer: one output sample of every sounding voice of the
// voice blocks, four lanes at a time, added into the part accumulators.
// renderVoiceGroup renders one sample (the reference form); renderVoiceRun a run of samples
// between two control-rate events. Render thread, after the control-rate step and the starts.
#pragma once

#include "engine/tonegen/VoiceBlock.h"

namespace zem {

// Clears accumulators[0..accumulatorCount), then renders every block of blocks[0..blockCount)
// whose active mask is non-zero (null block pointers are skipped). Each lane adds its output
// into the accumulators its outLeft / outRight point to. Returns the number of voices fetched
// (lanes sounding with wave data), which the tone generator keeps as its voice count.
// Expects denormals flushed by the caller (DenormalFlushScope).
int renderVoiceGroup(VoiceBlock* const* blocks, int blockCount, float* accumulators,
                     int accumulatorCount) noexcept;

// Longest run renderVoiceRun renders in one call, in samples.
constexpr int kVoiceRunLimit = 128;

// count samples (at most kVoiceRunLimit) of every block with a non-zero active mask, exactly as
// count calls of renderVoiceGroup would render them, for a stretch in which no control-rate
// step and no voice start changes a block. The output of sample t for accumulator a goes to
// runBuffer[a * kVoiceRunLimit + t]; runBuffer holds accumulatorCount rows of kVoiceRunLimit
// floats and is cleared first. Lanes map to rows by where their outLeft / outRight point in
// accumulators[0..accumulatorCount), which the call does not touch; other lanes add nothing.
// Returns the voices fetched per sample of the run. Expects denormals flushed by the caller.
// Pairs of blocks run in eight lanes where the processor has AVX2, unless avx2 is false (the
// four-lane form, which gives the same bits).
int renderVoiceRun(VoiceBlock* const* blocks, int blockCount, const float* accumulators, int accumulatorCount,
                   float* runBuffer, int count, bool avx2 = true) noexcept;

} // namespace zem
