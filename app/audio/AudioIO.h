// The application's one connection to the sound system: owns the audio session and
// its output stream, keeps the latency (twice the I/O buffer duration), and on the
// render thread calls its listener in slices of at most 4,096 frames with a host time
// each. Everything but the render path and the inter-app MIDI handlers: main thread.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/InterAppAudio.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zem {

class AudioIOCompanion;
class AudioIOListener;
class AudioIOSettings;
class MainQueue;
class NotificationCenter;

// What the audio I/O engine works with; null members take the application's own.
struct AudioIOServices {
    MainQueue* queue = nullptr;
    NotificationCenter* center = nullptr;
    AudioIOSettings* settings = nullptr;
    uint64_t (*loadClock)() noexcept = nullptr; // host-clock ticks, for timing the callback
};

class AudioIO {
public:
    static constexpr int32_t kMaxFramesPerSlice = 4096;
    static constexpr int32_t kChannelCount = 2;
    static constexpr int32_t kPoolFloats = 16384; // four channel buffers of 4,096
    static constexpr int32_t kInitialBufferFrames = 1024;
    static constexpr int32_t kMinBufferFrames = 16; // accepted buffer sizes, frames
    static constexpr int32_t kMaxBufferFrames = 8192;
    static constexpr int32_t kFallbackBufferFrames = 128;
    static constexpr double kRecheckDelay = 1.0;  // s
    static constexpr double kLoadSmoothing = 0.1; // s over which the average load settles

    enum class UnitProperty { interAppConnected, hostTransportState };

    using Services = AudioIOServices;

    // The singleton: made by the first call, which alone uses the arguments (backend:
    // the RtAudio backend when null; tests, benchmarks and screenshots give another).
    // Null after destroy.
    static AudioIO* create(bool inputEnabled, float sampleRate,
                           std::unique_ptr<AudioBackend> backend = nullptr, Services services = {});
    static AudioIO* instance();
    static void destroy();
    // Tests: destroys the singleton and lets the next create make one again.
    static void resetForTesting();

    // An engine outside the singleton, for tests.
    AudioIO(std::unique_ptr<AudioBackend> backend, bool inputEnabled, float sampleRate,
            Services services = {});
    ~AudioIO();
    AudioIO(const AudioIO&) = delete;
    AudioIO& operator=(const AudioIO&) = delete;

    // Not owned; set before the graph starts. Tells it the current buffer duration.
    void setListener(AudioIOListener* listener);
    void applyBufferDuration();
    void recheckBufferDuration();
    void setBufferFrames(int32_t frames);
    void setBackgroundAudioEnabled(bool enabled);
    bool buildGraph();
    void start();
    uint64_t getLatency() const { return latency.load(); } // ns
    double getCPULoad() const; // callback time / slice time, smoothed over about 100 ms
    double getMaxCPULoad();    // the highest since the previous call

    // ---- for the companion, the start-up and the Preferences dialog ----
    void stopGraph();
    bool graphExists() const { return session->graphBuilt(); }
    bool isGraphRunning() const { return session->isRunning(); }
    AudioSession& audioSession() { return *session; }
    AudioIOCompanion& companion() { return *companionObject; }
    bool inputEnabled() const { return inputOn; }
    void readInputChannelCount();
    void SetSessionCategory();
    uint64_t underrunCount() const { return session->underrunCount(); }
    AudioOutputStatus outputStatus() const { return session->status(); }
    // Opens the output anew with the settings' system (Preferences' OK); true when open.
    bool reopen();
    double sampleRate() const { return rate.load(); } // Hz, the granted one once open
    int32_t ioBufferSize() const { return bufferFrames; }
    const std::vector<AudioComponentDescription>& publishedUnits() const { return publisher.published(); }

    // ---- platform callbacks (public so tests can drive them) ----
    static void RenderCallback(void* context, float* interleaved, uint32_t frames,
                               uint64_t hostTime) noexcept;
    void HandleInterAppMidi(uint8_t status, uint8_t data1, uint8_t data2, uint32_t sampleOffset) noexcept;
    void InterAppSysExCallback(std::span<const uint8_t> bytes) noexcept;
    void UnitPropertyChanged(UnitProperty property);
    void OnInterAppConnectionChanged();

private:
    void RenderSlices(float* interleaved, uint32_t frames, uint64_t hostTime) noexcept;
    void PrepareSliceBuffers(const float* interleaved, uint32_t frames) noexcept;
    void recordLoad(uint64_t startTicks, uint64_t endTicks, uint32_t frames) noexcept;
    void updateLatency(double seconds);
    void streamOpened(double grantedRate);
    void PublishInterAppUnit();

    std::atomic<AudioIOListener*> listener{nullptr}; // not owned
    std::atomic<double> rate;                        // Hz
    const bool inputOn;
    int32_t inputChannelCount = 0;
    int32_t bufferFrames = kInitialBufferFrames;
    std::vector<float> pool; // kPoolFloats: two input, then two output channel buffers
    std::array<float*, kChannelCount> outputList{};
    std::array<const float*, kChannelCount> inputList{};
    int32_t inputListCount = 0; // render thread: inputs of the current slice
    int32_t lastInterAppState = 0;
    std::atomic<uint64_t> latency{0}; // ns
    std::atomic<bool> running{false};

    MainQueue& queue;
    NotificationCenter& center;
    AudioIOSettings& settings;
    uint64_t (*loadClock)() noexcept;
    std::unique_ptr<AudioBackend> backend;
    std::unique_ptr<AudioSession> session;
    InterAppAudioPublisher publisher;
    std::unique_ptr<AudioIOCompanion> companionObject;

    std::atomic<float> loadAverage{0.0f};
    std::atomic<float> loadMax{0.0f};
    std::shared_ptr<AudioIO*> self; // lets the queued re-check see that the engine is gone
};

} // namespace zem
