/*
 * Connects the audio engine's listener calls to the synth wrapper. Audio slices and MIDI at a
 * frame offset pass straight through, while MIDI with a host time is first delayed by the output
 * latency. That latency is held in clock ticks and refreshed at construction, when the source is
 * replaced and when the buffer duration changes.
 */
#include "app/bridge/AppEnvironment.h"

#include <limits>

namespace zem {

AppEnvironment::AppEnvironment(float rate, VstiWrapper::Services services, LatencySource source)
    : sampleRate(rate), clock(services.clock ? services.clock : &BridgeClock::host()),
      wrapper(std::make_unique<VstiWrapper>(rate, std::move(services))), latencySource(std::move(source)) {
    updateMidiLatency();
}

AppEnvironment::~AppEnvironment() = default;

CV9Host* AppEnvironment::getHost() {
    return wrapper->getHost();
}

void AppEnvironment::queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    // Zero stands for the start of the next slice and must stay zero. Other times move later by
    // the latency, so 1000 with a latency of 200 becomes 1200; a sum that would overflow stops at
    // the maximum instead of wrapping to an early time.
    if (hostTime != 0) {
        const uint64_t latency = midiLatency.load();
        hostTime = latency > std::numeric_limits<uint64_t>::max() - hostTime
                       ? std::numeric_limits<uint64_t>::max()
                       : hostTime + latency;
    }
    wrapper->queueMidiAtTime(bytes, hostTime);
}

uint16_t AppEnvironment::takeMidiActivity() {
    return wrapper->takeMidiActivity();
}

void AppEnvironment::setLatencySource(LatencySource source) {
    latencySource = std::move(source);
    updateMidiLatency();
}

void AppEnvironment::render(uint64_t hostTime, std::span<const float* const>, std::span<float* const> outputs,
                            uint32_t frames) {
    // Returns without writing to the outputs.
    if (frames == 0 || outputs.size() < 2) return;
    wrapper->render(hostTime, outputs, frames);
}

void AppEnvironment::receiveMidiAtOffset(std::span<const uint8_t> bytes, uint32_t offset) {
    if (bytes.empty()) return;
    wrapper->queueMidiAtOffset(bytes, offset);
}

void AppEnvironment::receiveMidiAtTime(uint32_t, std::span<const uint8_t> bytes, uint64_t hostTime) {
    queueMidi(hostTime, bytes);
}

// The duration passed in is not used; the latency is asked of the source again.
void AppEnvironment::ioBufferDurationChanged(double) {
    updateMidiLatency();
}

void AppEnvironment::updateMidiLatency() {
    const uint64_t nanoseconds = latencySource ? latencySource() : 0;
    midiLatency.store(BridgeClock::ticksForNanoseconds(nanoseconds, clock->timebase()));
}

void AppEnvironment::sampleRateChanged(double rate) {
    wrapper->setSampleRate(float(rate));
}

} // namespace zem
