// What the audio I/O engine calls on its listener (the application's engine bridge).
// render and receiveMidiAtOffset: render thread; ioBufferDurationChanged: the thread
// that changed or re-read the I/O buffer duration; sampleRateChanged: main thread.
#pragma once

#include <cstdint>
#include <span>

namespace zem {

class AudioIOListener {
public:
    virtual ~AudioIOListener() = default;

    // One slice of at most 4,096 frames; non-interleaved float channel buffers.
    virtual void render(uint64_t hostTime, std::span<const float* const> inputs,
                        std::span<float* const> outputs, uint32_t frames) = 0;
    // Inter-app MIDI, at a frame offset into the coming slices.
    virtual void receiveMidiAtOffset(std::span<const uint8_t> bytes, uint32_t offset) = 0;
    // Host-clock time stamp; 0 means the start of the next slice. Nothing sends it today.
    virtual void receiveMidiAtTime(uint32_t source, std::span<const uint8_t> bytes, uint64_t hostTime) = 0;
    // The I/O buffer duration in nanoseconds after a change or a re-read.
    virtual void ioBufferDurationChanged(double nanoseconds) = 0;
    // Main thread, stream stopped: the stream opened at another rate (Hz) than the one
    // rendered so far; the listener renders at this one from the next slice on.
    virtual void sampleRateChanged(double /*sampleRate*/) {}
};

} // namespace zem
