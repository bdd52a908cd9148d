// Constants of the sample-rate converter between the engine and the device.
// Any thread (compile-time values).
#pragma once

#include <cstdint>

namespace resample {

constexpr double kEngineRate = 31250.0;    // Hz
constexpr int32_t kEngineBlockFrames = 32; // frames per engine block
constexpr int32_t kMaxChannels = 16;
// The application renders slices of at most this many frames; larger device
// blocks are converted in pieces of at most this size.
constexpr int32_t kMaxSliceFrames = 4096; // frames
constexpr int32_t kHistoryFrames = 46496; // engine samples per channel
constexpr int32_t kResetFill = 56;        // engine samples held after a reset
constexpr int32_t kTaps = 24;
constexpr int32_t kPhases = 16;             // table rows between two samples
constexpr int32_t kTableRows = kPhases + 1; // the last row closes the blend
constexpr int32_t kEventRingSize = 1024;    // queued MIDI messages
// Device rates outside this range are clamped (a rate of 0 would make the
// ratio infinite).
constexpr float kMinDeviceRate = 1000.0f;   // Hz
constexpr float kMaxDeviceRate = 384000.0f; // Hz

// Soft saturation y = kSatGain * (x - sgn(x) * max(|x| - kSatKnee, 0)^3):
// unity with zero slope at |x| = 1, folding back beyond.
constexpr float kSatGain = 1.2383127f;
constexpr float kSatKnee = 0.42264974f;
// Engine samples are limited to this magnitude before the curve so that its
// cube stays finite (the folded result is clamped at the output anyway).
constexpr float kSatInputLimit = 1.0e6f;

} // namespace resample
