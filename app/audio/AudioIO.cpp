/*
 * Runs the audio stream for one process-wide object and has a listener render its sound. The main
 * thread creates the object, builds and starts the graph, and handles changes of buffer size,
 * sample rate and inter-app connection through the session. The stream calls RenderCallback, which
 * cuts the buffer into slices, lets the listener fill separate channel buffers, interleaves them
 * and measures the time taken. The two sides share atomics: the listener, the running flag, the
 * rate and the load figures. A graph must be built before start has any effect.
 */
#include "app/audio/AudioIO.h"

#include "app/audio/AudioIOCompanion.h"
#include "app/audio/AudioIOListener.h"
#include "app/audio/AudioIOSettings.h"
#include "platform/audio/RtAudioBackend.h"
#include "platform/clock/HostClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <mutex>

namespace zem {
namespace {

std::mutex createLock; // the singleton is made once, also after destroy
// Stays true after destroy, so a later create returns null instead of making a second object;
// resetForTesting clears it.
bool created = false;
AudioIO* singleton = nullptr; // main thread after creation

uint64_t hostClockNow() noexcept {
    return HostClock::now();
}

// Raises the target to value without losing a concurrent change. If getMaxCPULoad resets 0.4 to 0
// while 0.6 is being stored, the exchange fails, seen becomes 0 and the loop stores 0.6.
void atomicMax(std::atomic<float>& target, float value) noexcept {
    float seen = target.load(std::memory_order_relaxed);
    while (value > seen && !target.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

} // namespace

AudioIO* AudioIO::create(bool inputEnabled, float sampleRate, std::unique_ptr<AudioBackend> backend,
                         Services services) {
    std::lock_guard guard(createLock);
    if (!created) {
        created = true;
        if (!backend) {
            AudioIOSettings& settings = services.settings ? *services.settings : AudioIOSettings::standard();
            backend = std::make_unique<RtAudioBackend>(settings.audioApi());
        }
        singleton = new AudioIO(std::move(backend), inputEnabled, sampleRate, services);
    }
    return singleton;
}

AudioIO* AudioIO::instance() {
    return singleton;
}

void AudioIO::destroy() {
    delete singleton;
    singleton = nullptr;
}

void AudioIO::resetForTesting() {
    destroy();
    std::lock_guard guard(createLock);
    created = false;
}

AudioIO::AudioIO(std::unique_ptr<AudioBackend> audioBackend, bool inputEnabled, float sampleRate,
                 Services services)
    : rate(sampleRate), inputOn(inputEnabled), pool(kPoolFloats, 0.0f),
      queue(services.queue ? *services.queue : MainQueue::shared()),
      center(services.center ? *services.center : NotificationCenter::defaultCenter()),
      settings(services.settings ? *services.settings : AudioIOSettings::standard()),
      loadClock(services.loadClock ? services.loadClock : &hostClockNow), backend(std::move(audioBackend)),
      self(std::make_shared<AudioIO*>(this)) {
    // The pool is split into blocks of kMaxFramesPerSlice floats, first one per input channel,
    // then one per output channel. With two channels, output 1 would start at block 3.
    for (int32_t c = 0; c < kChannelCount; ++c) {
        inputList[c] = nullptr;
        outputList[c] = pool.data() + (kChannelCount + c) * kMaxFramesPerSlice;
    }
    session = std::make_unique<AudioSession>(*backend, queue, center, double(sampleRate));
    // Set before the session is activated, so that a rate reported during the steps below reaches
    // streamOpened.
    session->setStreamOpenedHandler([this](double granted) { streamOpened(granted); });
    companionObject = std::make_unique<AudioIOCompanion>(center, settings);
    companionObject->setIo(this);
    companionObject->setEnableBackgroundAudio(false);
    session->setActive(true);
    SetSessionCategory();
    if (inputOn) {
        readInputChannelCount();
    }
    applyBufferDuration();
}

// The graph stops before anything it uses goes away, and the session goes before the backend it
// was given by reference. Clearing self makes a delayed recheck do nothing.
AudioIO::~AudioIO() {
    *self = nullptr;
    stopGraph();
    companionObject.reset();
    session.reset();
    backend.reset();
}

// A new listener is told the current duration at once, because updateLatency reports only changes.
void AudioIO::setListener(AudioIOListener* newListener) {
    listener.store(newListener);
    if (newListener != nullptr) {
        newListener->ioBufferDurationChanged(session->ioBufferDuration() * 1e9);
    }
}

void AudioIO::SetSessionCategory() {
    session->setCategory(inputOn, true);
}

void AudioIO::readInputChannelCount() {
    inputChannelCount = session->inputChannelCount();
}

// Asks for bufferFrames divided by the sample rate, then reads back what the session really has.
// The delayed second look catches a duration that settles later; it holds a weak reference, so it
// does not keep the object alive.
void AudioIO::applyBufferDuration() {
    session->setPreferredIOBufferDuration(double(bufferFrames) / session->sampleRate());
    updateLatency(session->ioBufferDuration());
    std::weak_ptr<AudioIO*> weak = self;
    queue.postAfter(kRecheckDelay, [weak] {
        if (auto io = weak.lock(); io && *io) {
            (*io)->recheckBufferDuration();
        }
    });
}

void AudioIO::recheckBufferDuration() {
    updateLatency(session->ioBufferDuration());
}

// Stores the length of two buffers but tells the listener that of one, both in nanoseconds: 0.01 s
// stores 20,000,000 and reports 10,000,000. An unchanged value is not reported, so repeated
// rechecks are silent.
void AudioIO::updateLatency(double seconds) {
    const uint64_t nanoseconds = 2 * uint64_t(seconds * 1e9);
    if (nanoseconds == latency.load()) {
        return;
    }
    latency.store(nanoseconds);
    if (AudioIOListener* current = listener.load()) {
        current->ioBufferDurationChanged(seconds * 1e9);
    }
}

void AudioIO::setBufferFrames(int32_t frames) {
    // The setting arrives unchecked: a size no stream can use falls back to 128.
    if (frames < kMinBufferFrames || frames > kMaxBufferFrames) {
        frames = kFallbackBufferFrames;
    }
    // Compared after the fallback, so an unusable size does not restart a stream that already uses
    // the fallback.
    if (frames == bufferFrames) {
        updateLatency(session->ioBufferDuration());
        return;
    }
    // A running stream is taken down before the size changes and started again afterwards; a
    // stopped one just takes the new size and stays stopped.
    if (graphExists() && isGraphRunning()) {
        session->setActive(false);
        stopGraph();
        bufferFrames = frames;
        applyBufferDuration();
        session->setActive(true);
        start();
        return;
    }
    bufferFrames = frames;
    applyBufferDuration();
}

void AudioIO::setBackgroundAudioEnabled(bool enabled) {
    companionObject->setEnableBackgroundAudio(enabled);
}

// Does nothing more when the graph is built and open, so the units are not published again.
// Publishing and the routing port wait until the session's build has succeeded.
bool AudioIO::buildGraph() {
    if (session->graphBuilt() && session->isOpen()) {
        return true;
    }
    companionObject->setRemoteIOUnit(backend.get());
    if (!session->buildGraph(&AudioIO::RenderCallback, this)) {
        return false;
    }
    PublishInterAppUnit();
    companionObject->setupRoutingPort(backend.get());
    return true;
}

bool AudioIO::reopen() {
    backend->setSystemChoice(settings.audioApi());
    if (!session->graphBuilt()) {
        // The build at start-up found no output, so nothing was started: build and start.
        if (!buildGraph()) {
            return false;
        }
        start();
        return true;
    }
    const bool opened = session->reopen();
    // The flag follows the session's real state, whether or not the reopening succeeded.
    running.store(session->isRunning());
    return opened;
}

void AudioIO::start() {
    if (!session->graphBuilt()) {
        return;
    }
    // Set before the session starts, so that the first callbacks render instead of playing
    // silence; afterwards it is corrected to what the session reports.
    running.store(true);
    session->start();
    running.store(session->isRunning());
}

void AudioIO::stopGraph() {
    // Cleared first, so that callbacks arriving during the stop play silence.
    running.store(false);
    session->stop();
}

void AudioIO::streamOpened(double grantedRate) {
    if (grantedRate == rate.load()) {
        return;
    }
    rate.store(grantedRate);
    if (AudioIOListener* current = listener.load()) {
        current->sampleRateChanged(grantedRate);
    }
}

// The stored average keeps its last value when callbacks cease, so a closed stream is answered
// with 0.
double AudioIO::getCPULoad() const {
    return session->isOpen() ? double(loadAverage.load()) : 0.0;
}

// Each call takes the peak since the previous call and resets it, even when the stream is closed,
// so an old peak does not appear after reopening.
double AudioIO::getMaxCPULoad() {
    const float highest = loadMax.exchange(0.0f);
    return session->isOpen() ? double(highest) : 0.0;
}

// ---- render thread ----

void AudioIO::RenderCallback(void* context, float* interleaved, uint32_t frames, uint64_t hostTime) noexcept {
    auto* io = static_cast<AudioIO*>(context);
    const uint64_t startTicks = io->loadClock();
    io->RenderSlices(interleaved, frames, hostTime);
    io->recordLoad(startTicks, io->loadClock(), frames);
}

void AudioIO::RenderSlices(float* interleaved, uint32_t frames, uint64_t hostTime) noexcept {
    // Read once per callback: a listener replaced meanwhile still renders the rest of this buffer
    // and must live until the callback ends.
    AudioIOListener* current = listener.load(std::memory_order_acquire);
    if (!running.load(std::memory_order_acquire) || current == nullptr) {
        // The stream's buffer holds whatever was there before: play silence.
        std::fill(interleaved, interleaved + size_t(frames) * kChannelCount, 0.0f);
        return;
    }
    // No input is ever opened, so the callback's buffer has nothing to render into it.
    if (frames == 0) {
        return;
    }
    const double sliceRate = rate.load(std::memory_order_relaxed);
    const HostClockTimebase timebase = HostClock::timebase();
    uint64_t t = hostTime;
    float* position = interleaved;
    uint32_t remaining = frames;
    while (remaining > 0) {
        // The channel buffers hold kMaxFramesPerSlice frames, so a longer request is split. With a
        // limit of 512, 1200 frames would go out as 512, 512 and 176.
        const uint32_t f = std::min<uint32_t>(remaining, kMaxFramesPerSlice);
        PrepareSliceBuffers(position, f);
        current->render(t, std::span<const float* const>(inputList.data(), size_t(inputListCount)),
                        std::span<float* const>(outputList.data(), outputList.size()), f);
        for (uint32_t k = 0; k < f; ++k) {
            for (int32_t i = 0; i < kChannelCount; ++i) {
                position[i + k * kChannelCount] = outputList[i][k];
            }
        }
        remaining -= f;
        if (remaining > 0) {
            const auto nanoseconds = uint64_t(double(f) * 1e9 / sliceRate);
            if (timebase.numer != 0) {
                // Converts nanoseconds to host ticks, the inverse of the conversion in recordLoad.
                // At 44,100 Hz, 441 frames last 10,000,000 ns; with a timebase of 125/3 that is
                // 240,000 ticks.
                t += nanoseconds * timebase.denom / timebase.numer;
            }
            position += size_t(f) * kChannelCount;
        }
    }
}

// Copies the input out of the same interleaved buffer that RenderSlices later overwrites with
// output, so it must run before the listener's result is written back. The channel count is capped
// to stay within the input blocks; with input off the list is empty.
void AudioIO::PrepareSliceBuffers(const float* interleaved, uint32_t frames) noexcept {
    inputListCount = 0;
    if (inputOn) {
        const int32_t channels = std::min(inputChannelCount, kChannelCount);
        for (int32_t i = 0; i < channels; ++i) {
            float* buffer = pool.data() + i * kMaxFramesPerSlice;
            for (uint32_t k = 0; k < frames; ++k) {
                buffer[k] = interleaved[i + k * kChannelCount];
            }
            inputList[inputListCount++] = buffer;
        }
    }
    // Cleared for each slice, so a listener may add into the buffers, and one that writes nothing
    // gives silence.
    for (float* buffer : outputList) {
        std::fill(buffer, buffer + frames, 0.0f);
    }
}

// Load is the time spent divided by the time the frames play: 128 frames at 48,000 Hz last about
// 2.67 ms, so 0.8 ms of work is 0.3. It can exceed 1. A clock that did not advance counts as 0.
void AudioIO::recordLoad(uint64_t startTicks, uint64_t endTicks, uint32_t frames) noexcept {
    const double sliceRate = rate.load(std::memory_order_relaxed);
    if (frames == 0 || sliceRate <= 0.0) {
        return;
    }
    const HostClockTimebase timebase = HostClock::timebase();
    const double seconds =
        endTicks > startTicks ? double(endTicks - startTicks) * timebase.numer / timebase.denom * 1e-9 : 0.0;
    const double period = double(frames) / sliceRate;
    const auto load = float(seconds / period);
    // Longer buffers weigh more, so the smoothing follows elapsed time and not the number of
    // callbacks. With a weight of 0.25, an average of 0.2 and a load of 0.6 give 0.3.
    const auto weight = float(std::min(1.0, period / kLoadSmoothing));
    const float average = loadAverage.load(std::memory_order_relaxed);
    loadAverage.store(average + (load - average) * weight, std::memory_order_relaxed);
    atomicMax(loadMax, load);
}

// Derives the message length from the status byte: 0x90 sends three bytes, 0xC5 two, 0xF8 one.
// Other values, such as data bytes below 0x80 or 0xF0, leave the length at 0 and are dropped.
void AudioIO::HandleInterAppMidi(uint8_t status, uint8_t data1, uint8_t data2,
                                 uint32_t sampleOffset) noexcept {
    AudioIOListener* current = listener.load(std::memory_order_acquire);
    if (current == nullptr) {
        return;
    }
    const std::array<uint8_t, 3> bytes{status, data1, data2};
    size_t length = 0;
    switch (status) {
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        length = 1;
        break;
    default:
        if ((status >= 0x80 && status <= 0xBF) || (status >= 0xE0 && status <= 0xEF)) {
            length = 3;
        } else if (status >= 0xC0 && status <= 0xDF) {
            length = 2;
        }
        break;
    }
    if (length != 0) {
        current->receiveMidiAtOffset(std::span<const uint8_t>(bytes.data(), length), sampleOffset);
    }
}

void AudioIO::InterAppSysExCallback(std::span<const uint8_t> bytes) noexcept {
    AudioIOListener* current = listener.load(std::memory_order_acquire);
    if (current != nullptr && !bytes.empty()) {
        // Passed as it came: the listener copies what it keeps.
        current->receiveMidiAtOffset(bytes, 0);
    }
}

// ---- main thread: inter-app audio ----

void AudioIO::PublishInterAppUnit() {
    for (const uint32_t type : {componentCode("aurg"), componentCode("auri")}) {
        AudioComponentDescription description;
        description.type = type;
        description.subType = componentCode("Zem_");
        description.manufacturer = componentCode("ovra");
        description.name = "Zem";
        description.version = 0;
        // The first refusal ends the loop, so the second type is not offered; the graph still
        // counts as built.
        if (!publisher.publish(description)) {
            return;
        }
    }
}

void AudioIO::UnitPropertyChanged(UnitProperty property) {
    if (property == UnitProperty::interAppConnected) {
        OnInterAppConnectionChanged();
    }
}

// Acts only when the state differs from the last one handled. Connecting activates the session and
// restarts the graph; disconnecting stops it and starts it again only in the foreground or with
// background audio enabled.
void AudioIO::OnInterAppConnectionChanged() {
    const int32_t connected = companionObject->isIAAConnected() ? 1 : 0;
    if (connected == lastInterAppState) {
        return;
    }
    lastInterAppState = connected;
    if (connected != 0) {
        session->setActive(true);
        if (isGraphRunning()) {
            stopGraph();
        }
        if (!isGraphRunning()) {
            start();
        }
        return;
    }
    if (isGraphRunning()) {
        stopGraph();
    }
    if (companionObject->inForeground() || companionObject->enableBackgroundAudio()) {
        start();
        session->setActive(true);
    }
}

} // namespace zem
