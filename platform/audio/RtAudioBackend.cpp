#include "platform/audio/RtAudioBackend.h"

#include "platform/clock/HostClock.h"
#include "platform/foundation/UserDefaults.h"

#include <RtAudio.h>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <mutex>
#include <sched.h>
#include <thread>

namespace zem {
namespace {

// libasound prints its own "ALSA lib ..." lines to stderr while RtAudio probes a machine
// without a sound card or with a broken configuration; the layer's failure texts and
// the application's status line already say what matters, so its messages are dropped.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(dropAlsaMessage); });
}

// RtAudio's error callback has no user pointer: the one backend is reached through
// this pointer. It may be called on the audio thread, where it only sets a flag.
std::atomic<RtAudioBackend*> currentBackend{nullptr};

// True while this thread is inside one of our calls into RtAudio (the main thread), so
// an error reported there is an answer to that call, not a failure of the stream.
thread_local bool inCallIntoRtAudio = false;

struct CallScope {
    CallScope() { inCallIntoRtAudio = true; }
    ~CallScope() { inCallIntoRtAudio = false; }
};

int streamCallback(void* output, void* /*input*/, unsigned frames, double /*streamTime*/,
                   RtAudioStreamStatus status, void* user) {
    return static_cast<RtAudioBackend*>(user)->renderFromStream(output, frames, status);
}

void streamError(RtAudioError::Type type, const std::string& text) {
    if (RtAudioBackend* backend = currentBackend.load()) {
        backend->errorFromStream(type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING, text);
    }
}

struct SystemChoice {
    RtAudio::Api api;
    const char* name;
};

constexpr SystemChoice kSystems[] = {
    {RtAudio::UNIX_JACK, "JACK"},
    {RtAudio::LINUX_PULSE, "PulseAudio"},
    {RtAudio::LINUX_ALSA, "ALSA"},
};

const char* nameOf(int api) {
    for (const SystemChoice& choice : kSystems) {
        if (choice.api == api) {
            return choice.name;
        }
    }
    return "audio";
}

} // namespace

std::string RtAudioBackend::audioApiSetting() {
    const std::string value = UserDefaults::standard().stringForKey(kAudioApiKey).toStdString();
    return value == "jack" || value == "pulse" || value == "alsa" ? value : "auto";
}

RtAudioBackend::RtAudioBackend(std::string audioApiSetting) : audioApi(std::move(audioApiSetting)) {
    currentBackend.store(this);
}

RtAudioBackend::~RtAudioBackend() {
    close();
    RtAudioBackend* self = this;
    currentBackend.compare_exchange_strong(self, nullptr);
}

bool RtAudioBackend::open(double sampleRate, uint32_t frames, AudioRenderCallback renderCallback,
                          void* renderContext) {
    close();
    failureTexts.clear();
    callback = renderCallback;
    context = renderContext;
    currentBackend.store(this);
    failed.store(false);
    const std::string only = audioApi == "jack"    ? "JACK"
                             : audioApi == "pulse" ? "PulseAudio"
                             : audioApi == "alsa"  ? "ALSA"
                                                   : "";
    for (const SystemChoice& choice : kSystems) {
        if (!only.empty() && only != choice.name) {
            continue;
        }
        if (openWith(choice.api, sampleRate, frames)) {
            return true;
        }
    }
    callback = nullptr;
    context = nullptr;
    return false;
}

bool RtAudioBackend::openWith(int apiToTry, double requestedRate, uint32_t requestedFrames) {
    const std::string name = nameOf(apiToTry);
    CallScope scope;
    lastErrorText.clear();
    quietAlsaLibrary();
    try {
        auto candidate = std::make_unique<RtAudio>(RtAudio::Api(apiToTry));
        candidate->showWarnings(false);
        if (candidate->getCurrentApi() != RtAudio::Api(apiToTry)) {
            failureTexts.push_back(name + ": not available in this build of RtAudio");
            return false;
        }
        if (candidate->getDeviceCount() == 0) {
            failureTexts.push_back(
                name + (apiToTry == RtAudio::LINUX_ALSA ? ": no output device" : ": no server is running"));
            return false;
        }
        const unsigned device = candidate->getDefaultOutputDevice();
        const auto deviceRates = [&] {
            DeviceRates rates;
            try {
                const RtAudio::DeviceInfo info = candidate->getDeviceInfo(device);
                if (info.probed) {
                    rates.supported = info.sampleRates;
                    rates.preferred = info.preferredSampleRate;
                }
            } catch (...) {
                // Unknown rates: the request is tried as it is.
            }
            return rates;
        };

        RtAudio::StreamParameters parameters;
        parameters.deviceId = device;
        parameters.nChannels = kChannels;
        parameters.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.flags = RTAUDIO_SCHEDULE_REALTIME;
        if (apiToTry == RtAudio::LINUX_ALSA) {
            options.flags |= RTAUDIO_ALSA_USE_DEFAULT;
        }
        options.streamName = "Zem";
        options.priority = std::max(sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR) - 10);

        // The rate the device lists; when the request is refused although the device
        // seemed to take it (its rates could not be read), its rates are read again,
        // else 48,000 Hz is tried.
        double rate = chooseStreamRate(requestedRate, deviceRates());
        unsigned frames = requestedFrames;
        for (int attempt = 0; attempt < 2; ++attempt) {
            frames = requestedFrames;
            lastErrorText.clear();
            candidate->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, unsigned(rate), &frames,
                                  &streamCallback, this, &options, &streamError);
            if (candidate->isStreamOpen() || rate != requestedRate) {
                break;
            }
            const double retried = chooseStreamRate(requestedRate, deviceRates());
            rate = retried != requestedRate ? retried : kFallbackSampleRate;
        }
        if (!candidate->isStreamOpen()) {
            failureTexts.push_back(name + ": " +
                                   (lastErrorText.empty() ? "the stream did not open" : lastErrorText));
            return false;
        }
        grantedRate = double(candidate->getStreamSampleRate());
        if (grantedRate <= 0.0) {
            grantedRate = rate;
        }
        grantedFrames = frames;
        audio = std::move(candidate);
        stoppedHere = true; // opened, not yet started
        api = apiToTry;
        system = name;
        return true;
    } catch (const RtAudioError& error) {
        failureTexts.push_back(name + ": " + error.getMessage());
    } catch (const std::exception& error) {
        failureTexts.push_back(name + ": " + error.what());
    }
    return false;
}

void RtAudioBackend::close() {
    if (!audio) {
        return;
    }
    CallScope scope;
    try {
        // A JACK server that shuts down closes the stream on a thread of RtAudio's own;
        // let that finish before the object goes away.
        if (api == RtAudio::UNIX_JACK && !audio->isStreamRunning() && !stoppedHere) {
            for (int i = 0; i < 50 && audio->isStreamOpen(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (audio->isStreamRunning()) {
            audio->abortStream();
        }
        if (audio->isStreamOpen()) {
            audio->closeStream();
        }
    } catch (...) {
        // Closing a broken stream: nothing more to do with it.
    }
    audio.reset();
    system.clear();
    grantedRate = 0.0;
    grantedFrames = 0;
}

bool RtAudioBackend::start() {
    if (!audio) {
        return false;
    }
    CallScope scope;
    try {
        if (!audio->isStreamRunning()) {
            audio->startStream();
        }
        stoppedHere = false;
        return audio->isStreamRunning();
    } catch (...) {
        return false;
    }
}

void RtAudioBackend::stop() {
    if (!audio) {
        return;
    }
    CallScope scope;
    try {
        stoppedHere = true;
        if (audio->isStreamRunning()) {
            audio->stopStream();
        }
    } catch (...) {
        // The stream is broken; the session finds it closed or failed.
    }
}

bool RtAudioBackend::isOpen() const {
    return audio && audio->isStreamOpen();
}

bool RtAudioBackend::isRunning() const {
    return audio && audio->isStreamRunning();
}

int RtAudioBackend::renderFromStream(void* output, unsigned frames, unsigned status) noexcept {
    if ((status & RTAUDIO_OUTPUT_UNDERFLOW) != 0) {
        underruns.fetch_add(1, std::memory_order_relaxed);
    }
    // RtAudio gives no host time: the time of the callback's entry stands for it.
    const uint64_t hostTime = HostClock::now();
    auto* out = static_cast<float*>(output);
    if (callback != nullptr) {
        callback(context, out, frames, hostTime);
    } else {
        std::fill(out, out + size_t(frames) * kChannels, 0.0f);
    }
    return 0;
}

void RtAudioBackend::errorFromStream(bool isWarning, const std::string& text) {
    if (inCallIntoRtAudio) {
        if (!isWarning) {
            lastErrorText = text;
        }
        return;
    }
    if (!isWarning) {
        failed.store(true);
    }
}

} // namespace zem
