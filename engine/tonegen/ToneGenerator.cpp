/*
 * Queues incoming MIDI messages and renders voices block by block into four outputs per part.
 * queueMidiEvent filters and translates a message into the ring; renderBlock empties the ring
 * first, and applyEvent turns the entries into note calls or channel state. Rendering then
 * alternates between a control step with pending starts and a run of samples in which neither
 * falls due. The voice countdowns, the pending list and the blocks' active masks are shared by
 * these steps, so their order within a sample matters.
 */
#include "engine/tonegen/ToneGenerator.h"

#include "engine/tonegen/BuiltInSoundSet.h"
#include "engine/tonegen/WaveDataStore.h"

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/DenormalFlushScope.h"
#include "engine/tonegen/VoiceRenderer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zem {
namespace {

// GlobalRecord byte 1 receive switches that filter what reaches the ring.
constexpr uint8_t kReceivePressure = 1 << 0;
constexpr uint8_t kReceiveControllers = 1 << 2;

// What a control change becomes, and the receive switch it needs (0: always passes).
struct ControllerRoute {
    int controller;
    ToneEventKind kind;
    uint8_t needs;
};
// Controllers missing from this table are dropped by queueMidiEvent. The channel mode messages
// from 120 up need no switch, so they can still silence or reset a channel when controller
// reception is off.
constexpr ControllerRoute kControllerRoutes[] = {
    {1, ToneEventKind::Modulation, kReceiveControllers},
    {2, ToneEventKind::Breath, kReceiveControllers},
    {7, ToneEventKind::Volume, kReceiveControllers},
    {10, ToneEventKind::Pan, kReceiveControllers},
    {11, ToneEventKind::Expression, kReceiveControllers},
    {64, ToneEventKind::Damper, kReceiveControllers},
    {92, ToneEventKind::EffectController, kReceiveControllers},
    {120, ToneEventKind::AllSoundOff, 0},
    {121, ToneEventKind::ResetControllers, 0},
    {123, ToneEventKind::AllNotesOff, 0},
    {124, ToneEventKind::AllNotesOff, 0},
    {125, ToneEventKind::AllNotesOff, 0},
    {126, ToneEventKind::AllNotesOff, 0},
    {127, ToneEventKind::AllNotesOff, 0},
};

} // namespace

ToneGenerator::ToneGenerator() : controlTables_(std::make_unique<VoiceControlTables>()) {
    for (int b = 0; b < kVoiceBlockCount; ++b) {
        blocks_[b] = std::make_unique<VoiceBlock>();
        // The renderer takes a plain pointer array. These pointers stay valid as long as blocks_
        // keeps its objects, so replacing a block means refreshing its entry here.
        blockPointers_[b] = blocks_[b].get();
    }
    for (int p = 0; p < kToneGeneratorPartCount; ++p) pitchMgSync_[p] = vdfMgSync_[p] = vdaMgSync_[p] = 1;
    // The built-in tables with the process's shared wave data; none when the wave file
    // is missing or does not fit the tables (voices then stay silent).
    soundSet_ = WaveDataStore::shared().acquire(BuiltInSoundSet::tables());
    // Tells the destructor to pair this acquire with a release. It is set even when no wave data
    // came back, and a later setSoundSet or setWaveData does not clear it.
    usesSharedStore_ = true;
    waveData_ = soundSet_.waveData;
    // The pointer and the length are kept in step: without data the length is 0.
    waveLength_ = soundSet_.waveData ? soundSet_.waveSampleCount : 0;
    // Besides the rate tables, this call does the first set-up of the voice lists, pending starts
    // and voice slots.
    setSampleRate(kInitialToneRate);
    for (int c = 0; c < kToneGeneratorChannelCount; ++c) resetChannelControllers(c);
}

ToneGenerator::~ToneGenerator() {
    if (usesSharedStore_) WaveDataStore::shared().release();
}

void ToneGenerator::setSampleRate(float rate) noexcept {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates. A
    // refused rate leaves the current one and the voices as they are.
    if (!(rate > 0.0f)) return;
    sampleRate_ = rate;
    buildRateTables();
    // A rate change also runs the voice initialisers again, so it acts as a voice reset and not as
    // a mere retune.
    initVoiceLists();
    initPendingStarts();
    initVoiceSlots();
}

// The pointers are stored, not copied, so the records must outlive their use here and later edits
// to them are seen directly. A null global record is allowed.
void ToneGenerator::bindHostData(const TrackRecord* playingTracks, const ProgramRecord* playingPrograms,
                                 const GlobalRecord* global) noexcept {
    tracks_ = playingTracks;
    programs_ = playingPrograms;
    global_ = global;
}

void ToneGenerator::setWaveData(const int16_t* samples, uint32_t sampleCount) noexcept {
    // Dropping the tables means no zone or drum sound resolves from the earlier set while raw
    // samples are in place.
    soundSet_ = SoundSet{};
    // A null pointer or a zero count yields the same empty state, null with length 0. The samples
    // remain the caller's and must stay alive.
    waveData_ = sampleCount > 0 ? samples : nullptr;
    waveLength_ = samples != nullptr ? sampleCount : 0;
}

void ToneGenerator::setSoundSet(const SoundSet& set) noexcept {
    // This copies the set's pointers, not the tables behind them, so those must outlive the
    // generator's use of them.
    soundSet_ = set;
    waveData_ = set.waveData;
    waveLength_ = set.waveData ? set.waveSampleCount : 0;
}

int ToneGenerator::partChannel(int part) const noexcept {
    return track(part).bytes[TrackRecord::kChannel] & TrackRecord::kChannelMask;
}

// Without a global record a byte reads as 0. queueMidiEvent does not use this for the receive
// switches, because there a missing record has to mean that everything is received.
uint8_t ToneGenerator::globalByte(size_t offset) const noexcept {
    return global_ != nullptr ? global_->bytes[offset] : 0;
}

int ToneGenerator::globalTranspose() const noexcept {
    return readSigned8(globalByte(GlobalRecord::kTranspose));
}

// ---- MIDI ring --------------------------------------------------------------------

void ToneGenerator::queueMidiEvent(int status, int data1, int data2, int frameOffset) noexcept {
    // A value below 0x80 is a data byte, not a status, so running status must be expanded by the
    // caller.
    if (status < 0x80 || status > 0xFF) return;
    const uint8_t receive = global_ != nullptr ? global_->bytes[GlobalRecord::kReceive] : 0xFF;
    // Masking to 7 bits keeps keys and values within 0-127, which the 128-entry tables indexed by
    // key rely on.
    const int d1 = data1 & 0x7F;
    const int d2 = data2 & 0x7F;

    ToneEvent event;
    event.frameOffset = frameOffset;
    event.channel = status & 0x0F;
    event.data[0] = uint8_t(d1);
    event.data[1] = uint8_t(d2);
    switch (status & 0xF0) {
    case 0x80:
        event.kind = ToneEventKind::Note;
        // Note off travels as a note with velocity 0, the same form as a 0x90 message with
        // velocity 0, so applyEvent needs one test for both.
        event.data[1] = 0;
        break;
    case 0x90:
        event.kind = ToneEventKind::Note;
        break;
    case 0xA0:
        if (!(receive & kReceivePressure)) return;
        event.kind = ToneEventKind::PolyPressure;
        break;
    case 0xB0: {
        const ControllerRoute* route = nullptr;
        for (const ControllerRoute& r : kControllerRoutes)
            if (r.controller == d1) route = &r;
        if (route == nullptr || (route->needs != 0 && !(receive & route->needs))) return;
        event.kind = route->kind;
        // The kind now says which controller it was, so the value moves into data 0, where
        // applyEvent reads it.
        event.data[0] = uint8_t(d2);
        event.data[1] = 0;
        break;
    }
    case 0xD0:
        if (!(receive & kReceivePressure)) return;
        event.kind = ToneEventKind::ChannelPressure;
        break;
    case 0xE0:
        event.kind = ToneEventKind::PitchBend;
        // data2 holds the upper 7 bits: bytes 0 and 64 make 64 x 128 = 8192, which is the centre
        // and gives bend 0. setBend overwrites data bytes 0-3, including the two raw bytes stored
        // above. No receive switch applies to pitch bend.
        event.setBend(((d2 << 7) + d1) - kMidiBendCentre);
        break;
    default: // program change and system messages: the host handles them
        return;
    }
    // Making room by applying the queued events early keeps their order and loses none; push would
    // silently drop the new event if the ring were still full.
    if (ring_.full()) drainMidiEvents();
    ring_.push(event);
}

void ToneGenerator::drainMidiEvents() noexcept {
    ToneEvent event;
    while (ring_.pop(event)) applyEvent(event);
}

// frameOffset is not read here, so events take effect in queue order with no spacing between them.
void ToneGenerator::applyEvent(const ToneEvent& event) noexcept {
    const int ch = event.channel & 0x0F;
    MidiChannelState& state = channels_[ch];
    // For a note or poly pressure this byte is the key, so those cases read the data bytes
    // themselves.
    const uint8_t value = event.data[0];
    switch (event.kind) {
    case ToneEventKind::Note:
        if (event.data[1] == 0)
            noteOff(ch, event.data[0]);
        else
            noteOn(ch, event.data[0], event.data[1]);
        break;
    case ToneEventKind::PolyPressure:
        state.polyPressure[event.data[0] & 0x7F] = event.data[1];
        break;
    case ToneEventKind::Modulation:
        state.modulation = value;
        break;
    case ToneEventKind::Breath:
        state.breath = value;
        break;
    case ToneEventKind::Volume:
        state.volume = value;
        break;
    case ToneEventKind::Pan:
        state.pan = value;
        break;
    case ToneEventKind::Expression:
        state.expression = value;
        break;
    case ToneEventKind::Damper:
        // The pedal state is stored before the held notes and voices are let go, so the two calls
        // below already run with the damper up. They run for each value under 64, even if the
        // pedal was up before.
        state.damper = value >= 64 ? MidiChannelState::kDamperDown : 0;
        if (value < 64) {
            dropDamperHeldNotes(ch);
            releaseDamperHeldVoices(ch);
        }
        break;
    case ToneEventKind::EffectController:
        state.effectController = value;
        break;
    case ToneEventKind::AllSoundOff:
        allSoundOff(ch);
        break;
    case ToneEventKind::ResetControllers:
        // This goes through resetChannel, so a controller reset also cuts the channel's sound.
        resetChannel(ch);
        break;
    case ToneEventKind::AllNotesOff:
        allNotesOff(ch);
        break;
    case ToneEventKind::ChannelPressure:
        state.channelPressure = value;
        break;
    case ToneEventKind::PitchBend:
        // The bend fills four data bytes, so the single-byte value above would hold just a part of
        // it.
        state.pitchBend = event.bend();
        break;
    }
}

// ---- Rendering --------------------------------------------------------------------

void ToneGenerator::renderBlock(float* const* outputs, int count) noexcept {
    if (count < 0) count = 0;
    // Must stay in scope until the function returns, so that the voice arithmetic on both paths
    // runs under it.
    DenormalFlushScope flush;
    housekeepingCountdown_ -= count;
    // The countdown is in samples but is checked once per block. A block longer than the period
    // causes one rebuild and starts a full period again. The rebuild runs before the queued
    // events, so notes they start appear in activity_ at a later rebuild.
    if (housekeepingCountdown_ <= 0) {
        rebuildActivity();
        housekeepingCountdown_ = kActivityPeriod;
    }
    drainMidiEvents();
    // This path takes the control step, the pending starts and the rendering one sample at a time
    // and does no countdown skipping. It gives a plain sequence to compare the grouped path below
    // with.
    if (referenceRendering_) {
        for (int i = 0; i < count; ++i) {
            updateControlRate();
            processPendingStarts();
            voiceCount_ = renderVoiceGroup(blockPointers_, kVoiceLimit / kVoiceLaneCount, accumulators_,
                                           kPartOutputCount);
            // Null outputs skip just the copy; the voices still advance.
            if (outputs != nullptr) copyAccumulators(outputs, i);
        }
        return;
    }
    // Every sample starts with the control-rate step and the pending starts; between the
    // samples at which either has work due, the voices render as one run.
    for (int i = 0; i < count;) {
        updateControlRate();
        processPendingStarts();
        // Has to follow both steps above, since they can start voices and reload the countdowns
        // that limit the run.
        const int run = quietRun(count - i);
        if (soundingVoices() == 0) {
            // Nothing sounds: the run is zeros, written straight to the outputs.
            voiceCount_ = 0;
            if (outputs != nullptr)
                for (int c = 0; c < kPartOutputCount; ++c)
                    if (float* out = outputs[c]) std::memset(out + i, 0, sizeof(float) * size_t(run));
        } else {
            voiceCount_ = renderVoiceRun(blockPointers_, kVoiceLimit / kVoiceLaneCount, accumulators_,
                                         kPartOutputCount, runBuffer_, run);
            if (outputs != nullptr) copyRun(outputs, i, run);
        }
        // The steps at the top of the loop already accounted for the run's first sample. A
        // countdown of 16 allows a run of 16, and taking off 15 leaves 1, which falls due at the
        // next pass.
        skipQuietSamples(run - 1);
        i += run;
    }
}

// Packs the four lane bits of each block into one word in which the bit number is the voice
// number. Lanes 0 and 2 of block 2 become bits 8 and 10. The 64-bit word limits kVoiceLimit to 64.
uint64_t ToneGenerator::soundingVoices() const noexcept {
    uint64_t mask = 0;
    for (int b = 0; b < kVoiceLimit / kVoiceLaneCount; ++b)
        mask |= uint64_t(uint32_t(blocks_[b]->activeMask) & 15u) << (kVoiceLaneCount * b);
    return mask;
}

// Samples from this one on (at least 1, at most limit and the run limit) before a sounding
// voice's control step or a pending start falls due: a countdown c is due c samples on.
int ToneGenerator::quietRun(int limit) const noexcept {
    // A row of runBuffer_ holds kVoiceRunLimit samples, so a longer run would spill into the next
    // row.
    int run = limit < kVoiceRunLimit ? limit : kVoiceRunLimit;
    // Clearing the lowest set bit each time visits just the sounding voices. A countdown of 0 or
    // less still counts as 1, because a run of 0 would stop renderBlock's loop from advancing.
    for (uint64_t m = soundingVoices(); m != 0 && run > 1; m &= m - 1)
        run = std::min(run, std::max(1, int(voices_[std::countr_zero(m)].controlCountdown)));
    // With 40 samples left, a voice due in 20 and a start due in 12, the run is 12.
    for (const PendingStart* e = pending_.head; e != nullptr && run > 1; e = e->next)
        run = std::min(run, std::max(1, int(e->countdown)));
    return run < 1 ? 1 : run;
}

// The countdowns of the samples a run covered after its first, whose steps had nothing due.
void ToneGenerator::skipQuietSamples(int samples) noexcept {
    if (samples <= 0) return;
    // This must cover the same countdowns that quietRun looked at, voices and pending starts
    // alike, or control steps and note starts would drift later than their time.
    for (uint64_t m = soundingVoices(); m != 0; m &= m - 1)
        voices_[std::countr_zero(m)].controlCountdown -= samples;
    for (PendingStart* e = pending_.head; e != nullptr; e = e->next) e->countdown -= samples;
}

// The accumulators are grouped by output kind and then by part, while outputs holds four
// neighbouring channels per part: first left, first right, second left, second right. Part 3's
// second left goes to output 4 x 3 + 2 = 14. A null channel is skipped.
void ToneGenerator::copyAccumulators(float* const* outputs, int frame) noexcept {
    for (int p = 0; p < kToneGeneratorPartCount; ++p) {
        const float values[4] = {accumulators_[kFirstLeftBase + p], accumulators_[kFirstRightBase + p],
                                 accumulators_[kSecondLeftBase + p], accumulators_[kSecondRightBase + p]};
        for (int k = 0; k < 4; ++k)
            if (float* out = outputs[4 * p + k]) out[frame] = values[k];
    }
}

// Uses the same channel order as copyAccumulators. The rows lie kVoiceRunLimit samples apart
// however short the run is, so count sets the copied length but not the stride.
void ToneGenerator::copyRun(float* const* outputs, int frame, int count) noexcept {
    for (int p = 0; p < kToneGeneratorPartCount; ++p) {
        const int rows[4] = {kFirstLeftBase + p, kFirstRightBase + p, kSecondLeftBase + p,
                             kSecondRightBase + p};
        for (int k = 0; k < 4; ++k)
            if (float* out = outputs[4 * p + k])
                std::memcpy(out + frame, runBuffer_ + size_t(rows[k]) * kVoiceRunLimit,
                            sizeof(float) * size_t(count));
    }
}

bool ToneGenerator::isVoiceSounding(int voice) const noexcept {
    const int v = voiceIndex(voice);
    return (blockOf(v).activeMask >> (v % kVoiceLaneCount)) & 1;
}

void ToneGenerator::rebuildActivity() noexcept {
    activity_ = 0;
    for (int v = 0; v < kVoiceLimit; ++v) {
        if (!isVoiceSounding(v)) continue;
        const VoiceState& s = voices_[v];
        // Two bits per part, one for each output pair: a voice of part 3 on the second pair sets
        // bit 7.
        activity_ |= 1u << (2 * clampPart(s.part) + (s.secondPair ? 1 : 0));
    }
}

// ---- Resets -----------------------------------------------------------------------

void ToneGenerator::resetAll() noexcept {
    for (int c = 0; c < kToneGeneratorChannelCount; ++c) {
        resetChannel(c);
        allSoundOff(c);
    }
    // This step sets a full reset apart from resetAllChannels, which leaves the voice slots to
    // allSoundOff.
    initVoiceSlots();
}

void ToneGenerator::resetAllChannels() noexcept {
    for (int c = 0; c < kToneGeneratorChannelCount; ++c) resetChannel(c);
}

void ToneGenerator::resetChannel(int channel) noexcept {
    // The sound is cut before the controllers return to their defaults, so the voices are not left
    // playing on with changed values.
    allSoundOff(channel & 0x0F);
    resetChannelControllers(channel & 0x0F);
}

void ToneGenerator::resetChannelControllers(int channel) noexcept {
    channels_[channel & 0x0F].reset();
}

// ---- Tempo-synchronised MGs ----------------------------------------------------------

void ToneGenerator::setMgSyncRate(int32_t* steps, int part, float step) noexcept {
    if (part < 0 || part >= kToneGeneratorPartCount) return;
    // The rate arrives per sample and is stored per control period, since the sync steps advance
    // at control rate. The conversion drops the fraction, so 1234.9 becomes 1234, and NaN, the one
    // value unequal to itself, becomes 0.
    const float perPeriod = step * float(kControlPeriod);
    // Limited to the int32 range so that a hostile tempo cannot overflow the conversion.
    steps[part] = perPeriod != perPeriod ? 0
                  : perPeriod < -2.0e9f  ? int32_t(-2000000000)
                  : perPeriod > 2.0e9f   ? int32_t(2000000000)
                                         : int32_t(perPeriod);
}

void ToneGenerator::setPitchMgSyncRate(int part, float step) noexcept {
    setMgSyncRate(pitchMgSync_, part, step);
}
void ToneGenerator::setVdfMgSyncRate(int part, float step) noexcept {
    setMgSyncRate(vdfMgSync_, part, step);
}
void ToneGenerator::setVdaMgSyncRate(int part, float step) noexcept {
    setMgSyncRate(vdaMgSync_, part, step);
}

// Lists voices in busy-list order from the head and returns how many were written. Voices beyond
// capacity are left out, so a result equal to capacity may be incomplete.
int ToneGenerator::busyVoices(int* voices, int capacity) const noexcept {
    int n = 0;
    for (const VoiceNode* node = busy_.head; node && n < capacity; node = node->next)
        voices[n++] = node->voice;
    return n;
}

} // namespace zem
