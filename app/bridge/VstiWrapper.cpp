/*
 * Feeds queued MIDI to the plug-in slice by slice and carries the engine's events back to the main
 * thread. In render the offset queue goes first, then the timed queue, both through
 * sendMidiToPlugin, and the audio is produced last. Listener operations end in raise, which picks
 * the ring while this wrapper is rendering on the calling thread and the main queue otherwise; a
 * repeating poll empties the ring. The timed queue is shared under queueLock, whereas the offset
 * queue has no lock and belongs to the render thread.
 */
#include "app/bridge/VstiWrapper.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zem {
namespace {

// The wrapper whose render call is running on this thread: the engine's events raised
// inside it go to the render-thread ring instead of the main queue.
thread_local const VstiWrapper* renderingWrapper = nullptr;

// Restores the previous value instead of null, so a render nested inside another wrapper's render
// hands the mark back correctly, on early returns too.
class RenderingScope {
public:
    explicit RenderingScope(const VstiWrapper* wrapper) noexcept : previous(renderingWrapper) {
        renderingWrapper = wrapper;
    }
    ~RenderingScope() { renderingWrapper = previous; }

private:
    const VstiWrapper* previous;
};

// Bit of the MIDI channel a message was sent on, or 0: two-byte program change and
// channel pressure, three-byte note off, note on, poly pressure, control change and
// pitch bend. Other lengths and system messages set none.
uint16_t activityBit(const VstiWrapper::MidiRecord& record) noexcept {
    const uint8_t status = record.bytes[0] & 0xF0;
    const bool channelMessage = record.size == 2   ? (status == 0xC0 || status == 0xD0)
                                : record.size == 3 ? (status == 0x80 || status == 0x90 || status == 0xA0 ||
                                                      status == 0xB0 || status == 0xE0)
                                                   : false;
    // The low four bits are the channel: a note on with status 0x93 gives bit 3, the value 8.
    return channelMessage ? uint16_t(1u << (record.bytes[0] & 0x0F)) : 0;
}

// A note on with velocity 0 is a note off in MIDI, so it does not count here and is never dropped
// as stale.
bool isNoteOn(const VstiWrapper::MidiRecord& record) noexcept {
    return record.size == 3 && (record.bytes[0] & 0xF0) == 0x90 && record.bytes[2] > 0;
}

// The size check must come before the copy, because the record has room for exactly
// kMaxMessageBytes; on false the record is untouched.
bool makeRecord(std::span<const uint8_t> bytes, VstiWrapper::MidiRecord& record) noexcept {
    if (bytes.empty() || bytes.size() > VstiWrapper::kMaxMessageBytes) return false;
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    record.size = uint8_t(bytes.size());
    return true;
}

// The key bits decide what is sent, because 0 is a valid track, effect or parameter:
// programChanged(0) must still deliver trackNumber 0.
void postNotification(NotificationCenter& center, const HostNotificationRecord& event) {
    UserInfo info;
    if (event.keys & HostNotificationRecord::kTrack) info.set(HostEventKey::trackNumber, event.track);
    if (event.keys & HostNotificationRecord::kEffect) info.set(HostEventKey::fxNumber, event.effect);
    if (event.keys & HostNotificationRecord::kParameter) info.set(HostEventKey::parameterID, event.parameter);
    center.post(hostEventNameText(event.name), nullptr, info);
}

} // namespace

void VstiWrapper::setSampleRate(float rate) {
    // The negated comparison also turns away NaN, which a plain rate <= 0 test would let through.
    if (!(rate > 0.0f) || rate == sampleRate.load()) return;
    sampleRate.store(rate);
    if (getHost() != nullptr) plugin->setSampleRate(rate);
}

// Lets the repeating drain of render-thread events outlive the wrapper harmlessly.
struct VstiWrapper::PollState {
    VstiWrapper* wrapper = nullptr;
};

VstiWrapper::VstiWrapper(float rate, Services services)
    : sampleRate(rate), clock(services.clock ? services.clock : &BridgeClock::host()),
      mainQueue(services.mainQueue ? services.mainQueue : &MainQueue::shared()),
      center(services.center ? services.center : &NotificationCenter::defaultCenter()),
      plugin(services.pluginFactory ? services.pluginFactory() : std::make_unique<CV9Vst>(nullptr)),
      pollState(std::make_shared<PollState>()) {
    pollState->wrapper = this;
    if (plugin && plugin->initializeInstance()) {
        // The rate is set before resume, and the wrapper starts listening last, so it hears no
        // events from these two steps.
        plugin->setSampleRate(sampleRate);
        plugin->resume();
        if (CV9Host* host = plugin->getHost()) host->addListener(this);
    }
    schedulePoll();
}

VstiWrapper::~VstiWrapper() {
    // Cleared first: a poll already waiting on the main queue then finds either no state or a null
    // wrapper and stops rescheduling itself.
    pollState->wrapper = nullptr;
    plugin.reset(); // terminates host and converter while the rest of the wrapper still stands
}

CV9Host* VstiWrapper::getHost() {
    return plugin ? plugin->getHost() : nullptr;
}

// ---- Queues ----

void VstiWrapper::queueMidiAtTime(std::span<const uint8_t> bytes, uint64_t hostTime) noexcept {
    MidiRecord record;
    if (!makeRecord(bytes, record)) return;
    record.hostTime = hostTime;
    // The record is built before the lock is taken, which leaves only the capacity check and one
    // copy inside it. When the queue is full, the new message is lost and the older ones stay.
    std::lock_guard lock(queueLock);
    if (timedCount == timed.size()) {
        droppedMidi.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    timed[timedCount++] = record;
}

void VstiWrapper::queueMidiAtOffset(std::span<const uint8_t> bytes, uint32_t offset) noexcept {
    MidiRecord record;
    if (!makeRecord(bytes, record)) return;
    record.offset = offset;
    if (offsetCount == offsetQueue.size()) {
        droppedMidi.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    offsetQueue[offsetCount++] = record;
}

std::size_t VstiWrapper::pendingTimedCount() const {
    std::lock_guard lock(queueLock);
    return timedCount;
}

// ---- Rendering ----

void VstiWrapper::render(uint64_t hostTime, std::span<float* const> outputs, uint32_t frames) noexcept {
    // processReplacing takes a signed 32-bit frame count, hence the upper limit. A refused slice
    // leaves both queues as they are, so offsets do not move nearer.
    if (frames == 0 || frames > uint32_t(std::numeric_limits<int32_t>::max()) || outputs.size() < 2) return;
    if (outputs[0] == nullptr || outputs[1] == nullptr) return;
    // Opened before the MIDI is dispatched, because the engine can raise events while it handles a
    // message as well as while it renders.
    const RenderingScope scope(this);
    dispatchOffsetMidi(frames);
    dispatchTimedMidi(hostTime, frames);
    float* channels[2] = {outputs[0], outputs[1]};
    if (getHost() == nullptr) {
        // An uninitialised plug-in writes nothing: the slice must not play stale memory.
        std::fill_n(channels[0], frames, 0.0f);
        std::fill_n(channels[1], frames, 0.0f);
        return;
    }
    plugin->processReplacing(nullptr, channels, int32_t(frames));
}

// Compacts the queue in place; kept never passes i, so no unread record is overwritten. With 512
// frames, offset 700 stays as 188 and is sent at frame 188 of the next slice.
void VstiWrapper::dispatchOffsetMidi(uint32_t frames) noexcept {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < offsetCount; ++i) {
        MidiRecord& record = offsetQueue[i];
        if (record.offset >= frames) {
            record.offset -= frames; // one slice nearer
            offsetQueue[kept++] = record;
        } else {
            sendMidiToPlugin(record, record.offset);
        }
    }
    offsetCount = kept;
}

// The due records are taken out under the lock (their frame offsets computed there)
// and sent after it is released, in queue order. A note-on stamped more than
// kStaleNoteOnSeconds before the slice is dropped: it waited while audio was stopped
// and would sound late; every other late message plays at frame 0 so that the
// engine's controller and note-off state stays right. Stamp 0 is never late.
void VstiWrapper::dispatchTimedMidi(uint64_t hostTime, uint32_t frames) noexcept {
    std::size_t due = 0;
    {
        std::lock_guard lock(queueLock);
        if (timedCount == 0) return;
        const HostClockTimebase base = clock->timebase();
        // A zero numer would convert to 0 ticks and make every late note on stale; the maximum
        // switches the dropping off instead.
        const uint64_t staleTicks =
            base.numer == 0 ? std::numeric_limits<uint64_t>::max()
                            : BridgeClock::ticksForNanoseconds(uint64_t(kStaleNoteOnSeconds * 1e9), base);
        // At 48000 Hz this is 0.000048, so a message 1 ms (1000000 ns) ahead lies at frame 48.
        const double framesPerNanosecond = 0.000000001 * double(sampleRate.load(std::memory_order_relaxed));
        std::size_t kept = 0;
        for (std::size_t i = 0; i < timedCount; ++i) {
            const MidiRecord& record = timed[i];
            // The comparison guards the unsigned subtraction: a late stamp, or stamp 0, gives 0
            // instead of wrapping to a huge distance.
            const uint64_t ahead = record.hostTime > hostTime ? record.hostTime - hostTime : 0;
            const double offset = double(BridgeClock::nanosecondsForTicks(ahead, base)) * framesPerNanosecond;
            // Unlike an offset record, a kept one is not adjusted: its stamp is absolute and is
            // measured again from the next slice's host time.
            if (!(offset < double(frames))) {
                timed[kept++] = record; // a later slice
                continue;
            }
            // A note on exactly at the limit still plays. Those dropped here are not added to
            // droppedMidi, which counts full queues.
            const bool stale = record.hostTime != 0 && record.hostTime < hostTime &&
                               hostTime - record.hostTime > staleTicks && isNoteOn(record);
            if (stale) continue;
            dueTimed[due] = record;
            // Truncation keeps the offset inside the slice: 63.9 of 64 frames becomes 63.
            dueTimed[due].offset = uint32_t(offset);
            ++due;
        }
        timedCount = kept;
    }
    // Queueing threads are not held up while the plug-in works. dueTimed is as large as timed, so
    // the whole queue can fall due at once.
    for (std::size_t i = 0; i < due; ++i) sendMidiToPlugin(dueTimed[i], dueTimed[i].offset);
}

void VstiWrapper::sendMidiToPlugin(const MidiRecord& record, uint32_t offset) noexcept {
    if (!plugin || record.size == 0 || record.size > kMaxMessageBytes) return;
    // The event is a reused member, so nothing is allocated; the reset keeps a two-byte message
    // from carrying the third byte of the one before.
    midiEvent = VstMidiEvent{};
    midiEvent.type = kVstMidiType;
    midiEvent.byteSize = int32_t(sizeof(VstMidiEvent));
    midiEvent.deltaFrames = int32_t(offset);
    midiEvent.flags = 0;
    midiEvent.noteLength = 0;
    std::memcpy(midiEvent.midiData, record.bytes.data(), record.size);
    eventList[0] = &midiEvent;
    eventBlock.numEvents = 1;
    eventBlock.events = eventList;
    plugin->processEvents(&eventBlock);
    if (const uint16_t bit = activityBit(record)) activity.fetch_or(bit, std::memory_order_relaxed);
}

// Reading and clearing are one atomic step, so a bit set by the render thread in between is not
// lost.
uint16_t VstiWrapper::takeMidiActivity() noexcept {
    return activity.exchange(0, std::memory_order_relaxed);
}

// ---- Host events ----

// On the render thread the event goes into the ring (no allocation, no lock, no
// system call); anywhere else it is posted on the main queue.
void VstiWrapper::raise(HostEventName name, uint8_t keys, int32_t track, int32_t effect, int32_t parameter) {
    const HostNotificationRecord event{name, keys, track, effect, parameter};
    // Compares with this rather than with null: an event from a wrapper other than the one
    // rendering on this thread goes to the main queue.
    if (renderingWrapper == this) {
        hostEvents.push(event);
        return;
    }
    // The task captures the center and not the wrapper, so it can run after the wrapper is gone;
    // the center must still exist then.
    NotificationCenter* target = center;
    mainQueue->post([target, event] { postNotification(*target, event); });
}

// Order holds within the ring only: an event posted straight to the main queue can overtake one
// raised earlier on the render thread.
void VstiWrapper::drainHostEvents() {
    HostNotificationRecord event;
    while (hostEvents.pop(event)) postNotification(*center, event);
}

// Each call arms a single shot that arms the next after draining. The weak pointer lets a waiting
// task notice that the wrapper has been destroyed.
void VstiWrapper::schedulePoll() {
    std::weak_ptr<PollState> state = pollState;
    mainQueue->postAfter(kHostEventPollSeconds, [state] {
        const auto live = state.lock();
        if (!live || live->wrapper == nullptr) return;
        live->wrapper->drainHostEvents();
        live->wrapper->schedulePoll();
    });
}

using Keys = HostNotificationRecord::Keys;

void VstiWrapper::modeChanged(int32_t, int32_t) {
    raise(HostEventName::ModeDidChange);
}
void VstiWrapper::sessionChanged() {
    raise(HostEventName::SessionDidChange);
}
void VstiWrapper::modulationWheelChanged(int32_t, int32_t) {
    raise(HostEventName::ModulationWheelDidChange);
}
void VstiWrapper::pitchBendChanged(int32_t, int32_t) {
    raise(HostEventName::PitchbendWheelDidChange);
}
void VstiWrapper::combinationRenamed() {
    raise(HostEventName::CurrentCombinationNameDidChange);
}
void VstiWrapper::sysExImported() {
    raise(HostEventName::SyxImport);
}
void VstiWrapper::trackOnOffChanged(int32_t) {
    raise(HostEventName::TrackOnOffDidChange);
}
void VstiWrapper::trackParameterChanged(int32_t track, int32_t parameterId) {
    raise(HostEventName::TrackParameterDidChange, Keys::kTrack | Keys::kParameter, track, 0, parameterId);
}
void VstiWrapper::programParameterChanged(int32_t track, int32_t parameterId) {
    raise(HostEventName::ProgramParameterDidChange, Keys::kTrack | Keys::kParameter, track, 0, parameterId);
}
// The zeros for track and effect only fill the argument list; without their key bits they do not
// reach the user info.
void VstiWrapper::masterEffectRoutingParameterChanged(int32_t parameterId) {
    raise(HostEventName::MasterEffectRoutingParameterDidChange, Keys::kParameter, 0, 0, parameterId);
}
void VstiWrapper::masterEffectParameterChanged(int32_t effectNumber, int32_t parameterId) {
    raise(HostEventName::MasterEffectParameterDidChanges, Keys::kEffect | Keys::kParameter, 0, effectNumber,
          parameterId);
}
void VstiWrapper::insertEffectRoutingParameterChanged(int32_t track, int32_t parameterId) {
    raise(HostEventName::InsertEffectRoutingParameterDidChange, Keys::kTrack | Keys::kParameter, track, 0,
          parameterId);
}
// A call with 2, 1, 40 posts trackNumber 2, fxNumber 1 and parameterID 40.
void VstiWrapper::insertEffectParameterChanged(int32_t track, int32_t effectNumber, int32_t parameterId) {
    raise(HostEventName::InsertEffectParameterDidChange, Keys::kTrack | Keys::kEffect | Keys::kParameter,
          track, effectNumber, parameterId);
}
void VstiWrapper::programRenamed(int32_t) {
    raise(HostEventName::ProgramNameDidChange);
}
void VstiWrapper::currentTrackChanged(int32_t) {
    raise(HostEventName::CurrentTrackNumberDidChange);
}
void VstiWrapper::multisoundRenamed() {
    raise(HostEventName::MultisoundNameDidChange);
}
void VstiWrapper::combinationChanged() {
    raise(HostEventName::CombinationDidChange);
}
void VstiWrapper::currentCombinationNameChanged() {
    raise(HostEventName::CurrentCombinationNameDidChange);
}
// The track is forwarded here, whereas the two program name operations drop it.
void VstiWrapper::programChanged(int32_t track) {
    raise(HostEventName::ProgramDidChange, Keys::kTrack, track);
}
void VstiWrapper::programNameChanged(int32_t) {
    raise(HostEventName::ProgramNameDidChange);
}
void VstiWrapper::multisoundNameChanged() {
    raise(HostEventName::MultisoundNameDidChange);
}
void VstiWrapper::multisoundNameChanged2() {
    raise(HostEventName::MultisoundNameDidChange);
}
void VstiWrapper::multisoundNameChanged3() {
    raise(HostEventName::MultisoundNameDidChange);
}

} // namespace zem
