// The sound source of the engine: takes MIDI through its own event ring, keeps the
// 16 MIDI channel states, allocates up to 64 voices in blocks of four for the nine
// playing parts and renders them into 36 part output channels at the engine rate.
// One per host; every call is made by the host under its engine lock (render thread
// or main thread). Nothing is allocated after construction.
#pragma once

#include "engine/tonegen/SoundSet.h"

#include "engine/host/GlobalRecord.h"
#include "engine/host/ProgramRecord.h"
#include "engine/host/TrackRecord.h"
#include "engine/tonegen/MidiChannelState.h"
#include "engine/tonegen/ToneEventRing.h"
#include "engine/tonegen/ToneGeneratorConstants.h"
#include "engine/tonegen/VoiceBlock.h"
#include "engine/tonegen/VoiceControlTables.h"
#include "engine/tonegen/VoiceLists.h"
#include "engine/tonegen/VoiceRenderer.h"
#include "engine/tonegen/VoiceState.h"

#include <cstdint>
#include <memory>

namespace zem {

struct ZonePlayback;

class ToneGenerator {
public:
    ToneGenerator();
    ~ToneGenerator();
    ToneGenerator(const ToneGenerator&) = delete;
    ToneGenerator& operator=(const ToneGenerator&) = delete;

    // ---- Host operations ------------------------------------------------------
    // Ignored unless rate > 0 (Hz). Rebuilds the rate tables and the voice lists:
    // every sounding voice stops at once.
    void setSampleRate(float rate) noexcept;
    float sampleRate() const noexcept { return sampleRate_; }

    // The host's nine playing tracks and nine playing programs (arrays indexed by part)
    // and its global record; all not owned, read only. Until tracks and programs are
    // bound, note-ons and note-offs are ignored.
    void bindHostData(const TrackRecord* playingTracks, const ProgramRecord* playingPrograms,
                      const GlobalRecord* global) noexcept;

    // The shared wave data the voices play from: 16-bit samples, not owned, null or
    // empty for none. Voice slots take it at their next initialisation.
    // A bare wave buffer without sound tables: every voice plays the whole buffer (a
    // multisound looped, a drum sound once). Voice slots take it at their next set-up.
    void setWaveData(const int16_t* samples, uint32_t sampleCount) noexcept;
    // Tables and wave data to play from in place of the built-in set (not owned).
    void setSoundSet(const SoundSet& set) noexcept;
    const SoundSet& soundSet() const noexcept { return soundSet_; }

    // One MIDI message with its frame offset in the host block. Applied at the start
    // of the next rendered block; filtered by the global receive switches.
    void queueMidiEvent(int status, int data1, int data2, int frameOffset) noexcept;
    void drainMidiEvents() noexcept;

    // Renders count samples into outputs[0..35]: channel 4p and 4p+1 part p's first
    // pair (left, right), 4p+2 and 4p+3 its second pair. Null channels are skipped.
    void renderBlock(float* const* outputs, int count) noexcept;
    // On: renderBlock renders one sample at a time through the per-sample renderer, visiting
    // every voice at every sample. The output is the same either way; the per-sample form is
    // the reference the run form is checked and measured against.
    void setReferenceRendering(bool on) noexcept { referenceRendering_ = on; }

    void resetAll() noexcept;         // host resume
    void resetAllChannels() noexcept; // host suspend
    void resetChannel(int channel) noexcept;
    void resetChannelControllers(int channel) noexcept;
    void initVoiceSlots() noexcept;
    // Fades out every voice of the part within 32 samples and drops its pending starts.
    void killPartVoices(int part) noexcept;

    // Tempo-synchronised MG phase step of a part, in 1/65,536 cycle per sample;
    // kept as int(step x 660) per control period.
    void setPitchMgSyncRate(int part, float step) noexcept;
    void setVdfMgSyncRate(int part, float step) noexcept;
    void setVdaMgSyncRate(int part, float step) noexcept;
    int32_t pitchMgSyncStep(int part) const noexcept { return pitchMgSync_[clampPart(part)]; }
    int32_t vdfMgSyncStep(int part) const noexcept { return vdfMgSync_[clampPart(part)]; }
    int32_t vdaMgSyncStep(int part) const noexcept { return vdaMgSync_[clampPart(part)]; }

    // Bit 2p: part p sounds on its first pair; bit 2p+1: on its second pair.
    uint32_t activityWord() const noexcept { return activity_; }
    int voiceCount() const noexcept { return voiceCount_; } // voices fetched in the last sample
    int voiceLimit() const noexcept { return kVoiceLimit; }

    // ---- Note handling --------------------------------------------------------
    void noteOn(int channel, int key, int velocity) noexcept; // velocity 0 is a note-off
    void noteOff(int channel, int key) noexcept;
    void allNotesOff(int channel) noexcept;
    void allSoundOff(int channel) noexcept;

    // ---- Inspection (voice display, tests) -------------------------------------
    const MidiChannelState& channelState(int channel) const noexcept { return channels_[channel & 0x0F]; }
    int queuedEventCount() const noexcept { return ring_.count(); }
    int busyVoiceCount() const noexcept { return busy_.count; }
    const VoiceNode& voiceNode(int voice) const noexcept { return nodes_[voiceIndex(voice)]; }
    const VoiceState& voiceState(int voice) const noexcept { return voices_[voiceIndex(voice)]; }
    bool isVoiceBusy(int voice) const noexcept { return busy_.contains(&nodes_[voiceIndex(voice)]); }
    bool isVoiceSounding(int voice) const noexcept;
    bool hasPendingStart(int voice) const noexcept { return pendingOf_[voiceIndex(voice)] != nullptr; }
    int heldNoteCount() const noexcept { return held_.count; }
    const VoiceBlock& voiceBlock(int block) const noexcept {
        return *blocks_[block & (kVoiceBlockCount - 1)];
    }
    // The step, cutoff and resonance tables of the current rate.
    const VoiceControlTables& controlTables() const noexcept { return *controlTables_; }
    // Voice numbers of the busy list, oldest first; returns how many were written.
    int busyVoices(int* voices, int capacity) const noexcept;
    // First drum key at or above fromKey (searched from key 0 when fromKey is below it)
    // whose sound number is non-zero; -1 when there is none up to 127.
    static int findDrumKey(const ProgramRecord& program, int fromKey) noexcept;

private:
    static int clampPart(int part) noexcept {
        return part < 0 ? 0 : (part >= kToneGeneratorPartCount ? kToneGeneratorPartCount - 1 : part);
    }
    static int voiceIndex(int voice) noexcept {
        return voice < 0 ? 0 : (voice >= kVoiceLimit ? kVoiceLimit - 1 : voice);
    }
    bool hasPlayData() const noexcept { return tracks_ != nullptr && programs_ != nullptr; }
    const TrackRecord& track(int part) const noexcept { return tracks_[part]; }
    const ProgramRecord& program(int part) const noexcept { return programs_[part]; }
    int partChannel(int part) const noexcept;
    int globalTranspose() const noexcept;
    uint8_t globalByte(size_t offset) const noexcept;
    VoiceBlock& blockOf(int voice) noexcept { return *blocks_[voice / kVoiceLaneCount]; }
    const VoiceBlock& blockOf(int voice) const noexcept { return *blocks_[voice / kVoiceLaneCount]; }

    // Events and blocks (ToneGenerator.cpp).
    void applyEvent(const ToneEvent& event) noexcept;
    void rebuildActivity() noexcept;
    void copyAccumulators(float* const* outputs, int frame) noexcept;
    void copyRun(float* const* outputs, int frame, int count) noexcept;
    uint64_t soundingVoices() const noexcept; // bit v set while voice v sounds
    int quietRun(int limit) const noexcept;
    void skipQuietSamples(int samples) noexcept;
    void setMgSyncRate(int32_t* steps, int part, float step) noexcept;

    // Notes (ToneGeneratorNotes.cpp).
    void recordHeldNote(int channel, int key, int velocity) noexcept;
    void startPartNote(int part, int key, int velocity, int group) noexcept;
    void releasePartKey(int part, int key) noexcept; // key < 0: all keys
    bool isReleasable(const VoiceNode& node) const noexcept;
    void dropDamperHeldNotes(int channel) noexcept;
    void releaseDamperHeldVoices(int channel) noexcept;
    bool inPartZones(int part, int key, int velocity) const noexcept;

    // Voices (ToneGeneratorVoices.cpp).
    VoiceNode* allocateVoice() noexcept;
    void queueVoiceStart(VoiceNode& node) noexcept;
    void processPendingStarts() noexcept;
    void dropPendingStart(int voice) noexcept;
    template <class Match> int cutVoices(Match match) noexcept;
    int cutPartVoices(int part, int key) noexcept; // key < 0: all keys
    int cutExclusiveGroup(int part, int group) noexcept;
    int cutChannelVoices(int channel) noexcept;
    bool fadeOutVoice(int voice) noexcept;
    void releaseVoice(int voice) noexcept;
    void retireVoice(int voice) noexcept;
    void moveToFree(VoiceNode& node) noexcept;
    int findPartVoice(int part) const noexcept;
    void initVoiceLists() noexcept;
    void initPendingStarts() noexcept;

    // The controller values a voice follows: the channel's when its part responds to
    // them, else the resting values (0..127; bend -8192..8191, bend range signed semitones).
    struct VoiceControllers {
        int modulation = 0;
        int breath = 0;
        int effect = 0; // CC92
        int volume = 127;
        int expression = 127;
        int pressure = 0; // channel plus poly pressure of the key, at most 127
        int bend = 0;
        int bendRange = 0;
        bool respondsToControllers = false;
    };

    // Voice start (ToneGeneratorVoiceStart.cpp).
    void buildRateTables() noexcept;
    void startVoice(VoiceNode& node) noexcept;
    int32_t scaleOffset(int key) noexcept;
    int32_t nextRandomTuning() noexcept;
    void setUpVoiceSound(int voice, const VoiceControllers& c) noexcept;
    void setUpModulation(int voice, const VoiceControllers& c) noexcept;
    void setUpEnvelopes(int voice) noexcept;
    VoiceControllers voiceControllers(const VoiceState& s) const noexcept;
    int panController(int part) const noexcept;

    // Control rate (ToneGeneratorControlRate.cpp).
    void updateControlRate() noexcept;
    void updateVoiceTargets(int voice, const VoiceControllers& c) noexcept;
    void updatePitch(int voice, const VoiceControllers& c) noexcept;
    void updateCutoff(int voice, const VoiceControllers& c, bool atStart) noexcept;
    void updateAmplitude(int voice, const VoiceControllers& c, bool atStart) noexcept;
    int32_t amplitudeLevel(const VoiceState& s, const VoiceControllers& c) const noexcept;
    void updatePan(int voice) noexcept;
    void advanceEnvelopes(int voice) noexcept;
    void advanceModulation(int voice, const VoiceControllers& c) noexcept;
    void releaseEnvelopes(int voice) noexcept;
    void fadeEnvelopes(int voice) noexcept;
    void silenceVoice(int voice) noexcept;

    // Zones (ToneGeneratorZones.cpp).
    void findMultisoundZone(int voice, int source, int multisound, int note, int fineTune, int octaveShift,
                            int panController) noexcept;
    void findDrumSoundZone(int voice, int note, int fineTune, int panController) noexcept;
    void setVoiceSilent(int voice) noexcept;
    void setVoiceZone(int voice, const ZonePlayback& zone) noexcept;
    void setVoiceOutputs(int voice, int part, bool secondPair) noexcept;
    void setVoicePan(int voice, int panByte, int panController) noexcept;
    void markVoiceSounding(int voice) noexcept;

    std::unique_ptr<VoiceControlTables> controlTables_; // built for sampleRate_
    float sampleRate_ = kInitialToneRate;               // Hz

    const TrackRecord* tracks_ = nullptr;     // [9], not owned
    const ProgramRecord* programs_ = nullptr; // [9], not owned
    const GlobalRecord* global_ = nullptr;    // not owned
    SoundSet soundSet_{};                     // tables and wave data; not owned
    bool usesSharedStore_ = false;            // holds a use of the process's wave data
    const int16_t* waveData_ = nullptr;       // not owned
    uint32_t waveLength_ = 0;                 // samples

    MidiChannelState channels_[kToneGeneratorChannelCount];
    ToneEventRing ring_;

    HeldNote heldPool_[kVoiceLimit];
    NodeList<HeldNote> held_;
    NodeList<HeldNote> heldFree_;

    VoiceNode nodes_[kVoiceLimit];
    NodeList<VoiceNode> busy_;
    NodeList<VoiceNode> free_;

    PendingStart pendingPool_[kVoiceLimit];
    PendingQueue pending_;
    PendingQueue pendingFree_;
    PendingStart* pendingOf_[kVoiceLimit] = {};

    std::unique_ptr<VoiceBlock> blocks_[kVoiceBlockCount];
    VoiceBlock* blockPointers_[kVoiceBlockCount] = {};
    VoiceState voices_[kVoiceLimit];

    alignas(16) float accumulators_[kPartOutputCount] = {};
    alignas(16) float runBuffer_[kPartOutputCount * kVoiceRunLimit] = {}; // rows of accumulators_, by sample
    bool referenceRendering_ = false;
    int32_t housekeepingCountdown_ = kActivityPeriod; // samples
    uint32_t activity_ = 0;
    uint16_t randomTuning_ = 22863;
    int32_t pitchMgSync_[kToneGeneratorPartCount];
    int32_t vdfMgSync_[kToneGeneratorPartCount];
    int32_t vdaMgSync_[kToneGeneratorPartCount];
    int voiceCount_ = 0;
};

} // namespace zem
