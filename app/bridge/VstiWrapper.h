// Hosts the engine's plug-in object the way a plug-in host program would: creates,
// initialises and resumes it, keeps the pending MIDI messages, hands the due ones to
// it at their frames before each slice is rendered, and, as the engine's only
// listener, turns its events into notifications on the main thread.
// queueMidiAtTime: main and MIDI input threads; queueMidiAtOffset and render: render
// thread; takeMidiActivity, drainHostEvents and the rest: main thread.
#pragma once

#include "app/bridge/BridgeClock.h"
#include "app/bridge/HostNotificationRing.h"
#include "engine/host/CGVTHostListener.h"
#include "engine/plugin/CV9Vst.h"
#include "platform/vst/VstRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace zem {

class MainQueue;
class NotificationCenter;

// What the wrapper reaches outside itself; tests replace any of them.
struct BridgeServices {
    const BridgeClock* clock = nullptr;                     // default: the host clock
    MainQueue* mainQueue = nullptr;                         // default: the Qt main queue
    NotificationCenter* center = nullptr;                   // default: the default center
    std::function<std::unique_ptr<CV9Vst>()> pluginFactory; // default: a CV9Vst with no audio master
};

class VstiWrapper : public CV9HostListener {
public:
    static constexpr std::size_t kTimedQueueCapacity = 4096;  // records
    static constexpr std::size_t kOffsetQueueCapacity = 1024; // records
    static constexpr std::size_t kMaxMessageBytes = 3;        // longer messages are dropped at queueing
    static constexpr double kStaleNoteOnSeconds = 1.0;        // see dispatchTimedMidi
    static constexpr double kHostEventPollSeconds = 0.010;    // main-thread drain of render-thread events

    using Services = BridgeServices;

    // One pending message: up to three bytes inline.
    struct MidiRecord {
        std::array<uint8_t, kMaxMessageBytes> bytes{};
        uint8_t size = 0;
        uint32_t offset = 0;   // frames into the coming slices (offset queue; due offset once taken)
        uint64_t hostTime = 0; // host-clock ticks (timed queue); 0 = the next slice
    };

    explicit VstiWrapper(float sampleRate, Services services = {});
    ~VstiWrapper() override;
    VstiWrapper(const VstiWrapper&) = delete;
    VstiWrapper& operator=(const VstiWrapper&) = delete;

    CV9Host* getHost(); // null when the plug-in could not be initialised
    CV9Vst* getPlugin() { return plugin.get(); }
    float getSampleRate() const { return sampleRate.load(); } // Hz
    // Main thread, while the audio stream is stopped: the device granted another rate.
    // The converter follows it, and time stamps turn into frames at the new rate.
    void setSampleRate(float rate);

    // Empty and longer than three bytes: ignored. A full queue drops the message and
    // counts it. Copies one record under the queue lock; never allocates.
    void queueMidiAtTime(std::span<const uint8_t> bytes, uint64_t hostTime) noexcept;
    // Render thread only (inter-app MIDI); no lock.
    void queueMidiAtOffset(std::span<const uint8_t> bytes, uint32_t offset) noexcept;

    // One slice: the due offset messages, then the due timed ones, each as its own
    // event block, then the plug-in renders frames into the first two outputs.
    // Fewer than two outputs or 0 frames: nothing happens.
    void render(uint64_t hostTime, std::span<float* const> outputs, uint32_t frames) noexcept;

    // Bit c: a channel message on MIDI channel c reached the plug-in since the last call.
    uint16_t takeMidiActivity() noexcept;

    // Posts, in order, the events the engine raised on the render thread. The wrapper
    // runs it every kHostEventPollSeconds on the main queue; tests may call it.
    void drainHostEvents();

    uint64_t droppedMidiCount() const noexcept { return droppedMidi.load(std::memory_order_relaxed); }
    uint64_t droppedEventCount() const noexcept { return hostEvents.droppedCount(); }
    std::size_t pendingTimedCount() const;
    std::size_t pendingOffsetCount() const { return offsetCount; } // render thread

    // ---- Listener operations: the ones with a notification post it, the others
    // do nothing (several run on the render thread for every channel message). ----
    void modeChanged(int32_t newMode, int32_t oldMode) override;
    void sessionChanged() override;
    void modulationWheelChanged(int32_t controller, int32_t value) override;
    void pitchBendChanged(int32_t lsb, int32_t msb) override;
    void combinationRenamed() override;
    void sysExImported() override;
    void trackOnOffChanged(int32_t track) override;
    void trackParameterChanged(int32_t track, int32_t parameterId) override;
    void programParameterChanged(int32_t track, int32_t parameterId) override;
    void masterEffectRoutingParameterChanged(int32_t parameterId) override;
    void masterEffectParameterChanged(int32_t effectNumber, int32_t parameterId) override;
    void insertEffectRoutingParameterChanged(int32_t track, int32_t parameterId) override;
    void insertEffectParameterChanged(int32_t track, int32_t effectNumber, int32_t parameterId) override;
    void programRenamed(int32_t track) override;
    void currentTrackChanged(int32_t track) override;
    void multisoundRenamed() override;
    void combinationChanged() override;
    void currentCombinationNameChanged() override;
    void programChanged(int32_t track) override;
    void programNameChanged(int32_t track) override;
    void multisoundNameChanged() override;
    void multisoundNameChanged2() override;
    void multisoundNameChanged3() override;

    void spareEventA() override {}
    void programNumberChanged(int32_t, int32_t) override {}
    void spareEventB() override {}
    void spareEventC() override {}
    void noteOn(int32_t, int32_t) override {}
    void noteOff(int32_t, int32_t) override {}
    void allSoundOff() override {}
    void allNotesOff() override {}
    void spareEventD() override {}
    void spareEventE() override {}
    void spareEventF() override {}
    void spareEventG() override {}
    void spareEventH() override {}
    void keyChaseChanged(int32_t, int32_t) override {}
    void masterEffectSelectChanged(int32_t) override {}
    void insertEffectSelectChanged(int32_t) override {}
    void vdfSelectChanged(int32_t, int32_t) override {}
    void vdfEgSelectChanged(int32_t, int32_t) override {}
    void vdaSelectChanged(int32_t, int32_t) override {}
    void allTrackProgramsCleared() override {}
    void trackProgramCleared() override {}
    void spareEventI() override {}
    void spareEventJ() override {}
    void spareEventK() override {}
    void trackChannelMessage(int32_t) override {}
    void trackNoteOn(int32_t, int32_t) override {}
    void trackNoteOff(int32_t, int32_t) override {}
    void trackNoteVelocity(int32_t, int32_t) override {}
    void trackVelocityReleased(int32_t, int32_t) override {}
    void controllerAssigned(int32_t, int32_t) override {}
    void browserStatusChanged(int32_t) override {}
    void browserStatusWritten(int32_t) override {}
    void previewStateChanged(int32_t) override {}
    void noteEvent1(int32_t, int32_t) override {}
    void noteEvent2(int32_t, int32_t) override {}
    void noteEvent3(int32_t, int32_t) override {}
    void noteEvent4(int32_t, int32_t) override {}
    void noteEvent5(int32_t, int32_t) override {}
    void noteEvent6(int32_t, int32_t) override {}
    void noteEvent7(int32_t, int32_t) override {}
    void noteEvent8(int32_t, int32_t) override {}
    void spareEventL() override {}

private:
    struct PollState;

    void dispatchOffsetMidi(uint32_t frames) noexcept;
    void dispatchTimedMidi(uint64_t hostTime, uint32_t frames) noexcept;
    void sendMidiToPlugin(const MidiRecord& record, uint32_t offset) noexcept;
    void raise(HostEventName name, uint8_t keys = 0, int32_t track = 0, int32_t effect = 0,
               int32_t parameter = 0);
    void schedulePoll();

    std::atomic<float> sampleRate; // Hz; read on the render thread
    const BridgeClock* clock;
    MainQueue* mainQueue;
    NotificationCenter* center;
    std::unique_ptr<CV9Vst> plugin;

    mutable std::mutex queueLock; // guards the timed queue; held only to copy records
    std::array<MidiRecord, kTimedQueueCapacity> timed{};
    std::size_t timedCount = 0;
    std::array<MidiRecord, kTimedQueueCapacity> dueTimed{}; // render thread: taken out, then sent

    std::array<MidiRecord, kOffsetQueueCapacity> offsetQueue{}; // render thread only
    std::size_t offsetCount = 0;

    VstMidiEvent midiEvent{}; // render thread: the one event of each processEvents
    VstEvent* eventList[1] = {&midiEvent};
    VstEvents eventBlock{1, eventList};

    std::atomic<uint16_t> activity{0};
    std::atomic<uint64_t> droppedMidi{0};
    HostNotificationRing hostEvents;
    std::shared_ptr<PollState> pollState;
};

} // namespace zem
