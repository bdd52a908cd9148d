// Per-sample voice renderer: one output sample of every sounding voice of the
// voice blocks, four lanes at a time, added into the part accumulators.
// Render thread, once per sample, after the control-rate step and the pending starts.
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

} // namespace zem
