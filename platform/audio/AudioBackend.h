// One stereo float output stream: the audio layer's view of a sound system. Every call
// but the render callback runs on the main thread; the callback runs on the system's
// audio thread (or, for the offline driver, on the thread that pulls).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zem {

// Fills frames interleaved stereo frames; hostTime is the host-clock time of the first
// frame. Must not allocate, lock or throw.
using AudioRenderCallback = void (*)(void* context, float* interleaved, uint32_t frames,
                                     uint64_t hostTime) noexcept;

class AudioBackend {
public:
    static constexpr int kChannels = 2;

    virtual ~AudioBackend() = default;

    // Opens an output stream at sampleRate (Hz) with frames per callback, or at the
    // device's own rate when it refuses that one (chooseStreamRate). Answers false with
    // the reasons in failures() when no system opened. A stream already open is closed.
    virtual bool open(double sampleRate, uint32_t frames, AudioRenderCallback callback, void* context) = 0;
    virtual void close() = 0; // stops first; safe when closed
    virtual bool start() = 0; // false when closed or the system refused
    virtual void stop() = 0;  // safe when stopped
    virtual bool isOpen() const = 0;
    virtual bool isRunning() const = 0;

    // What the open stream was granted; 0 while closed.
    virtual double sampleRate() const = 0; // Hz
    virtual uint32_t frames() const = 0;   // per callback

    // True once after the open stream failed by itself (server gone, device unplugged,
    // a system error), then false until the next failure.
    virtual bool takeStreamFailure() = 0;

    // The system of the open stream ("JACK", "PulseAudio", "ALSA", "Offline"); empty
    // while closed.
    virtual std::string systemName() const = 0;
    // One text per system the last open tried and could not open.
    virtual std::vector<std::string> failures() const = 0;
    // Callbacks that arrived after the system ran out of sound (any thread).
    virtual uint64_t underrunCount() const = 0;
    // The system the next open tries ("auto", "jack", "pulse", "alsa"); a backend with
    // one system of its own ignores it.
    virtual void setSystemChoice(const std::string& /*choice*/) {}
};

// What a device says of its rates: the ones it lists and the one it prefers (0: none).
struct DeviceRates {
    std::vector<unsigned> supported; // Hz; empty when the device lists none
    unsigned preferred = 0;          // Hz
};

// The rate to open at: the requested one when the device lists it (or lists nothing),
// else the device's preferred rate, else 48,000 Hz.
double chooseStreamRate(double requested, const DeviceRates& device);

inline constexpr double kFallbackSampleRate = 48000.0; // Hz

} // namespace zem
