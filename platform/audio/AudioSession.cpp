/*
 * Runs one backend stream and watches it through timed work on the main queue. Building,
 * activating, resizing, reopening and retrying all go through openStream, whose success queues a
 * route change notice and schedules check. While the stream is healthy, check schedules itself
 * again; on a failure it sets lost and hands over to retry, which repeats until an open succeeds
 * or lost is cleared elsewhere. buildGraph has to come first, since it stores the callback and
 * context that later opens reuse.
 */
#include "platform/audio/AudioSession.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <cmath>

namespace zem {

AudioSession::AudioSession(AudioBackend& audioBackend, MainQueue& mainQueue,
                           NotificationCenter& notificationCenter, double sampleRate)
    : backend(audioBackend), queue(mainQueue), center(notificationCenter), requestedRate(sampleRate),
      self(std::make_shared<AudioSession*>(this)) {}

// The shared cell is nulled before the close, so queued work that can still lock it finds no
// session.
AudioSession::~AudioSession() {
    *self = nullptr;
    backend.close();
}

void AudioSession::setCategory(bool /*playAndRecord*/, bool /*mixWithOthers*/) {}

void AudioSession::setActive(bool active) {
    if (active) {
        // While lost is set the pending retry does the opening, so activation leaves the stream
        // alone.
        if (built && !lost && !backend.isOpen()) {
            if (!openStream()) {
                // The device went away while the session was inactive: retry as a loss.
                lost = true;
                center.post(kAudioSessionInterruptionNotification, this,
                            UserInfo{{kAudioSessionInterruptionTypeKey, kAudioSessionInterruptionBegan}});
                scheduleRetry();
            }
        }
        return;
    }
    wantRunning = false;
    lost = false; // closed on purpose: not retried
    closeStream();
}

void AudioSession::setPreferredIOBufferDuration(double seconds) {
    // Converts at the granted rate while open, with at least one frame: 0.005 s at 48,000 Hz gives
    // 240.
    const auto frames = uint32_t(std::max(1.0, std::round(seconds * sampleRate())));
    if (frames == requestedFrames) {
        return;
    }
    requestedFrames = frames;
    if (backend.isOpen()) {
        const bool ran = backend.isRunning();
        closeStream();
        if (openStream() && ran) {
            backend.start();
        }
    }
}

double AudioSession::ioBufferDuration() const {
    if (backend.isOpen() && backend.sampleRate() > 0.0) {
        return double(backend.frames()) / backend.sampleRate();
    }
    return double(requestedFrames) / requestedRate;
}

double AudioSession::sampleRate() const {
    return backend.isOpen() && backend.sampleRate() > 0.0 ? backend.sampleRate() : requestedRate;
}

bool AudioSession::buildGraph(AudioRenderCallback renderCallback, void* renderContext) {
    // With the stream already open, the earlier callback and context stay in use and the arguments
    // are ignored.
    if (built && backend.isOpen()) {
        return true;
    }
    callback = renderCallback;
    context = renderContext;
    built = openStream();
    return built;
}

bool AudioSession::isOpen() const {
    return backend.isOpen();
}

void AudioSession::start() {
    if (backend.isOpen()) {
        // A refused start leaves wantRunning false, so check does not take the idle stream for a
        // lost one.
        wantRunning = backend.start();
    }
}

void AudioSession::stop() {
    wantRunning = false;
    backend.stop();
}

bool AudioSession::isRunning() const {
    return backend.isRunning();
}

bool AudioSession::reopen() {
    if (callback == nullptr) {
        return false;
    }
    // Read before closing, which stops the stream. A lost stream no longer runs, so wantRunning
    // stands in for it.
    const bool ran = backend.isRunning() || (lost && wantRunning);
    closeStream();
    lost = false;
    built = openStream();
    if (built && ran) {
        start();
    }
    return built;
}

AudioOutputStatus AudioSession::status() const {
    AudioOutputStatus result;
    result.open = backend.isOpen();
    if (result.open) {
        result.system = backend.systemName();
        result.sampleRate = backend.sampleRate();
        result.frames = backend.frames();
    } else {
        result.failures = backend.failures();
    }
    return result;
}

uint64_t AudioSession::underrunCount() const {
    return backend.underrunCount();
}

bool AudioSession::openStream() {
    if (!backend.open(requestedRate, requestedFrames, callback, context)) {
        return false;
    }
    opened = true;
    backend.takeStreamFailure(); // a failure of the stream before is not this one's
    if (openedHandler) {
        openedHandler(backend.sampleRate());
    }
    // Observers read the new buffer duration after the current call has finished.
    std::weak_ptr<AudioSession*> weak = self;
    queue.post([weak] {
        if (auto session = weak.lock(); session && *session) {
            (*session)->center.post(kAudioSessionRouteChangeNotification, *session);
        }
    });
    scheduleCheck();
    return true;
}

void AudioSession::closeStream() {
    opened = false;
    backend.close();
}

void AudioSession::scheduleCheck() {
    // One pending check serves however many opens happen before it fires, so timers do not pile
    // up.
    if (checkScheduled) {
        return;
    }
    checkScheduled = true;
    std::weak_ptr<AudioSession*> weak = self;
    queue.postAfter(kCheckInterval, [weak] {
        if (auto session = weak.lock(); session && *session) {
            (*session)->checkScheduled = false;
            (*session)->check();
        }
    });
}

void AudioSession::check() {
    if (lost || !built) {
        return;
    }
    if (!opened) {
        return; // closed on purpose (deactivated): nothing to watch
    }
    const bool failed = backend.takeStreamFailure();
    // An open stream that was never started passes; one that should be running but has stopped
    // counts as failed even when the backend reported nothing.
    if (!failed && backend.isOpen() && !(wantRunning && !backend.isRunning())) {
        scheduleCheck();
        return;
    }
    closeStream();
    // Set before the post, so an observer asking interrupted() gets true.
    lost = true;
    center.post(kAudioSessionInterruptionNotification, this,
                UserInfo{{kAudioSessionInterruptionTypeKey, kAudioSessionInterruptionBegan}});
    scheduleRetry();
}

void AudioSession::scheduleRetry() {
    if (retryScheduled) {
        return;
    }
    retryScheduled = true;
    std::weak_ptr<AudioSession*> weak = self;
    queue.postAfter(kRetryInterval, [weak] {
        if (auto session = weak.lock(); session && *session) {
            (*session)->retryScheduled = false;
            (*session)->retry();
        }
    });
}

void AudioSession::retry() {
    // Deactivation or reopen may have cleared lost during the wait, and then there is nothing left
    // to retry.
    if (!lost) {
        return;
    }
    if (!openStream()) {
        scheduleRetry();
        return;
    }
    // The check that openStream scheduled would return without scheduling another if lost were
    // still set, ending the watch.
    lost = false;
    center.post(kAudioSessionInterruptionNotification, this,
                UserInfo{{kAudioSessionInterruptionTypeKey, kAudioSessionInterruptionEnded}});
}

} // namespace zem
