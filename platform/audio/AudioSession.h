// The audio session of the application over one backend stream: activation opens and
// closes the stream, the preferred buffer duration becomes the stream's frames, and a
// stream that stops by itself is reported as an interruption and retried until it opens
// again. Main thread only.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zem {

class MainQueue;
class NotificationCenter;

// Posted on the session's center; the interruption carries its type under the key.
inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruptionNotification";
inline constexpr const char* kAudioSessionInterruptionTypeKey = "AudioSessionInterruptionTypeKey";
inline constexpr const char* kAudioSessionRouteChangeNotification = "AudioSessionRouteChangeNotification";
inline constexpr int kAudioSessionInterruptionEnded = 0;
inline constexpr int kAudioSessionInterruptionBegan = 1;

// What the output is doing, for the start-up message and the Preferences dialog.
struct AudioOutputStatus {
    bool open = false;
    std::string system;                // the open stream's system; empty while closed
    double sampleRate = 0.0;           // Hz, granted; 0 while closed
    uint32_t frames = 0;               // granted per callback; 0 while closed
    std::vector<std::string> failures; // of the last open that failed; empty after a success
};

class AudioSession {
public:
    static constexpr double kCheckInterval = 0.5; // s between looks at an open stream
    static constexpr double kRetryInterval = 2.0; // s between opens of a lost stream

    // backend, queue, center: not owned. sampleRate: the rate to ask for (Hz).
    AudioSession(AudioBackend& backend, MainQueue& queue, NotificationCenter& center, double sampleRate);
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    // The sound server mixes every client: no category to set.
    void setCategory(bool playAndRecord, bool mixWithOthers);
    // Active opens the stream when the graph was built and the stream is closed;
    // inactive stops and closes it, releasing the device.
    void setActive(bool active);
    // frames = round(seconds x rate); an open stream whose last request differs opens
    // again with it (and runs again when it ran).
    void setPreferredIOBufferDuration(double seconds);
    double ioBufferDuration() const;            // s: granted while open, requested otherwise
    double sampleRate() const;                  // Hz: granted while open, requested otherwise
    int inputChannelCount() const { return 0; } // input is never opened

    // The first open, with the render callback; true when the stream is open.
    bool buildGraph(AudioRenderCallback callback, void* context);
    bool graphBuilt() const { return built; }
    bool isOpen() const;
    void start();
    void stop();
    bool isRunning() const;

    // Opens the stream anew (another system or device chosen in Preferences), running
    // again when it ran; also after a build that failed. True when open.
    bool reopen();

    // Called after every open, before the stream starts: the granted rate (Hz).
    void setStreamOpenedHandler(std::function<void(double sampleRate)> handler) {
        openedHandler = std::move(handler);
    }

    AudioOutputStatus status() const;
    uint64_t underrunCount() const;
    bool interrupted() const { return lost; }

private:
    bool openStream();
    void closeStream();
    void scheduleCheck();
    void check();
    void scheduleRetry();
    void retry();

    AudioBackend& backend;
    MainQueue& queue;
    NotificationCenter& center;
    const double requestedRate; // Hz
    uint32_t requestedFrames = 1024;

    AudioRenderCallback callback = nullptr;
    void* context = nullptr;
    bool built = false;       // the first open succeeded
    bool opened = false;      // opened here and not closed here since
    bool wantRunning = false; // started and not stopped since
    bool lost = false;        // closed by a failure and being retried
    bool checkScheduled = false;
    bool retryScheduled = false;
    std::function<void(double)> openedHandler;
    std::shared_ptr<AudioSession*> self; // lets queued work see that the session is gone
};

} // namespace zem
