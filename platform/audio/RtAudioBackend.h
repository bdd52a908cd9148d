// The audio backend of the application: one RtAudio output stream on JACK, PulseAudio
// (which PipeWire also serves) or ALSA's "default" device, tried in that order or as
// the "audio_api" setting names. No exception leaves this class. Main thread, except
// the stream's own callback.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class RtAudio;

namespace zem {

class RtAudioBackend : public AudioBackend {
public:
    // "jack", "pulse" or "alsa" try only that system; anything else ("auto") tries all.
    explicit RtAudioBackend(std::string audioApi = "auto");
    ~RtAudioBackend() override;
    RtAudioBackend(const RtAudioBackend&) = delete;
    RtAudioBackend& operator=(const RtAudioBackend&) = delete;

    // The "audio_api" key of the user defaults: "auto" (also when unset or unknown),
    // "jack", "pulse" or "alsa".
    static constexpr const char* kAudioApiKey = "audio_api";
    static std::string audioApiSetting();

    bool open(double sampleRate, uint32_t frames, AudioRenderCallback callback, void* context) override;
    void close() override;
    bool start() override;
    void stop() override;
    bool isOpen() const override;
    bool isRunning() const override;
    double sampleRate() const override { return audio ? grantedRate : 0.0; }
    uint32_t frames() const override { return audio ? grantedFrames : 0; }
    bool takeStreamFailure() override { return failed.exchange(false); }
    std::string systemName() const override { return audio ? system : std::string(); }
    std::vector<std::string> failures() const override { return failureTexts; }
    uint64_t underrunCount() const override { return underruns.load(); }
    void setSystemChoice(const std::string& choice) override { audioApi = choice; }

    // RtAudio's two callbacks; public only for the functions that forward to them.
    int renderFromStream(void* output, unsigned frames, unsigned status) noexcept;
    void errorFromStream(bool isWarning, const std::string& text);

private:
    bool openWith(int api, double requestedRate, uint32_t requestedFrames);

    std::string audioApi;
    std::unique_ptr<RtAudio> audio;
    int api = 0; // RtAudio::Api of the open stream
    std::string system;
    double grantedRate = 0.0;
    uint32_t grantedFrames = 0;
    std::vector<std::string> failureTexts;
    std::string lastErrorText; // written only by main-thread calls into RtAudio
    bool stoppedHere = false;  // the stream was stopped by stop(), not by itself

    AudioRenderCallback callback = nullptr;
    void* context = nullptr;
    std::atomic<bool> failed{false};
    std::atomic<uint64_t> underruns{0};
};

} // namespace zem
