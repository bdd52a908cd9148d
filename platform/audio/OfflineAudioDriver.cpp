/*
 * Plays the part of a sound device without any thread of its own. An open stores the callback and
 * the granted format, start sets the atomic running flag, and pull renders only while that flag is
 * set. Losing the device clears the flag but leaves the driver open, and the failure stays pending
 * until takeStreamFailure collects it.
 */
#include "platform/audio/OfflineAudioDriver.h"

#include "platform/clock/HostClock.h"

#include <algorithm>

namespace zem {

OfflineAudioDriver::OfflineAudioDriver() : buffer(size_t(kMaxPullFrames) * kChannels, 0.0f) {}

bool OfflineAudioDriver::open(double rate, uint32_t frameCount, AudioRenderCallback renderCallback,
                              void* renderContext) {
    // Closing first means that a refused open leaves no callback of the earlier stream behind.
    close();
    requests.push_back({rate, frameCount});
    callLog.push_back("open " + std::to_string(int(rate)) + " " + std::to_string(frameCount));
    failureTexts.clear();
    if (openFailure) {
        failureTexts.push_back("Offline: " + *openFailure);
        return false;
    }
    grantedRate = chooseStreamRate(rate, deviceRates);
    grantedFrames = frameGrant ? frameGrant(frameCount) : frameCount;
    callback = renderCallback;
    context = renderContext;
    opened = true;
    return true;
}

void OfflineAudioDriver::close() {
    if (opened) {
        callLog.push_back("close");
    }
    running.store(false);
    opened = false;
    callback = nullptr;
    context = nullptr;
}

bool OfflineAudioDriver::start() {
    callLog.push_back("start");
    if (!opened) {
        return false;
    }
    running.store(true);
    return true;
}

void OfflineAudioDriver::stop() {
    callLog.push_back("stop");
    running.store(false);
}

// The answered span views the driver's own buffer, so the next pull overwrites it. Asking for
// 20000 frames answers 16384.
std::span<const float> OfflineAudioDriver::pull(uint32_t frames, uint64_t hostTime) {
    frames = std::min(frames, kMaxPullFrames);
    const std::span<float> out(buffer.data(), size_t(frames) * kChannels);
    if (!running.load() || callback == nullptr) {
        std::fill(out.begin(), out.end(), 0.0f);
        return out;
    }
    // Garbage in the buffer shows a callback that forgets to write.
    std::fill(out.begin(), out.end(), 1000.0f);
    callbacks.fetch_add(1);
    callback(context, out.data(), frames, hostTime != 0 ? hostTime : HostClock::now());
    return out;
}

void OfflineAudioDriver::loseDevice() {
    running.store(false);
    failed.store(true);
}

} // namespace zem
