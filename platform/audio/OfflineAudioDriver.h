// An audio backend without a sound card, for tests, benchmarks and screenshots: the
// caller says what an open grants and pulls the render callback by hand, on its own
// thread. pull may run on another thread than the rest; the rest is main thread.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zem {

class OfflineAudioDriver : public AudioBackend {
public:
    struct Request {
        double sampleRate = 0.0; // Hz
        uint32_t frames = 0;
    };

    OfflineAudioDriver();

    // ---- what an open grants ----
    // The rates the device lists and prefers; by default every rate is granted.
    void setDeviceRates(DeviceRates rates) { deviceRates = std::move(rates); }
    // Frames granted for a request; by default the request itself.
    void setGrantedFrames(std::function<uint32_t(uint32_t requested)> grant) {
        frameGrant = std::move(grant);
    }
    // Makes every later open fail with text (lost or missing device) until cleared.
    void setOpenFailure(std::optional<std::string> text) { openFailure = std::move(text); }

    // ---- driving the stream ----
    // Runs the render callback once for frames (at most kMaxPullFrames) when the stream
    // runs and answers the interleaved buffer it filled; answers zeros without a call
    // otherwise. hostTime 0 reads the host clock, as a system without time stamps does.
    std::span<const float> pull(uint32_t frames, uint64_t hostTime = 0);
    // The device goes away: the stream stops by itself and reports the failure.
    void loseDevice();
    void signalUnderrun() { underruns.fetch_add(1); }

    // The system changes the open stream's period by itself (a JACK buffer-size change).
    void regrantFrames(uint32_t frames) { grantedFrames = frames; }

    uint64_t callbackCount() const { return callbacks.load(); }
    const std::vector<Request>& openRequests() const { return requests; } // every open tried
    // The main-thread calls in order: "open RATE FRAMES", "start", "stop", "close".
    const std::vector<std::string>& calls() const { return callLog; }

    static constexpr uint32_t kMaxPullFrames = 16384;

    // ---- AudioBackend ----
    bool open(double sampleRate, uint32_t frames, AudioRenderCallback callback, void* context) override;
    void close() override;
    bool start() override;
    void stop() override;
    bool isOpen() const override { return opened; }
    bool isRunning() const override { return running.load(); }
    double sampleRate() const override { return opened ? grantedRate : 0.0; }
    uint32_t frames() const override { return opened ? grantedFrames : 0; }
    bool takeStreamFailure() override { return failed.exchange(false); }
    std::string systemName() const override { return opened ? "Offline" : ""; }
    std::vector<std::string> failures() const override { return failureTexts; }
    uint64_t underrunCount() const override { return underruns.load(); }

private:
    DeviceRates deviceRates;
    std::function<uint32_t(uint32_t)> frameGrant;
    std::optional<std::string> openFailure;
    std::vector<Request> requests;
    std::vector<std::string> failureTexts;
    std::vector<std::string> callLog;
    std::vector<float> buffer; // kMaxPullFrames stereo frames, allocated once

    AudioRenderCallback callback = nullptr;
    void* context = nullptr;
    bool opened = false;
    double grantedRate = 0.0;
    uint32_t grantedFrames = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> failed{false};
    std::atomic<uint64_t> callbacks{0};
    std::atomic<uint64_t> underruns{0};
};

} // namespace zem
