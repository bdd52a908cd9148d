// The one object through which the application frame and the user interface reach
// the engine: owns the plug-in host (VstiWrapper), listens to the audio I/O engine and
// the MIDI inputs, and moves time-stamped MIDI later by the MIDI latency (twice the
// I/O buffer duration) so that messages keep their distances within a later slice.
// render, receiveMidiAtOffset: render thread; receiveMidiAtTime: MIDI input thread;
// ioBufferDurationChanged: the thread that changed the buffer; the rest: main thread.
#pragma once

#include "app/audio/AudioIOListener.h"
#include "app/bridge/VstiWrapper.h"
#include "app/midi/MidiInputListener.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace zem {

class AppEnvironment : public AudioIOListener, public MidiInputListener {
public:
    // The audio I/O engine's latency in nanoseconds (AudioIO::getLatency); 0 while
    // there is none.
    using LatencySource = std::function<uint64_t()>;

    explicit AppEnvironment(float sampleRate, VstiWrapper::Services services = {},
                            LatencySource latencySource = {});
    ~AppEnvironment() override;

    CV9Host* getHost(); // null when the engine could not be set up
    VstiWrapper& getWrapper() { return *wrapper; }
    float getSampleRate() const { return wrapper->getSampleRate(); } // Hz

    // A message from the screen's playing surfaces. Host time 0 stays 0 (the start of
    // the next slice); any other gets the MIDI latency added. Empty: ignored.
    void queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes);
    uint16_t takeMidiActivity(); // bit c: MIDI channel c reached the engine; cleared

    // Main thread, before the audio I/O engine starts; recomputes the latency.
    void setLatencySource(LatencySource source);
    uint64_t getMidiLatency() const { return midiLatency.load(); } // host-clock ticks

    // ---- AudioIOListener and MidiInputListener (one rule for both time-stamped paths) ----
    void render(uint64_t hostTime, std::span<const float* const> inputs, std::span<float* const> outputs,
                uint32_t frames) override;
    void receiveMidiAtOffset(std::span<const uint8_t> bytes, uint32_t offset) override;
    void receiveMidiAtTime(uint32_t source, std::span<const uint8_t> bytes, uint64_t hostTime) override;
    // Recomputes the latency from the latency source; the duration itself is not used.
    void ioBufferDurationChanged(double nanoseconds) override;
    // The device granted another rate than asked: the engine renders at that rate.
    void sampleRateChanged(double sampleRate) override;

private:
    void updateMidiLatency();

    const float sampleRate; // Hz
    const BridgeClock* clock;
    std::unique_ptr<VstiWrapper> wrapper;
    LatencySource latencySource;
    std::atomic<uint64_t> midiLatency{0}; // host-clock ticks
};

} // namespace zem
