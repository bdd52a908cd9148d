// MIDI intake: the decoder records channel messages in the host event ring, and the
// drain at the start of each engine block acts on them: note bookkeeping and
// reports, bank select and program change, controller 92, wheels. Render thread.
#include "engine/host/CV9Host.h"

#include "engine/host/ByteOrder.h"

#include <algorithm>

namespace zem {

namespace {

// Compared with the type bytes of both effect slots in drainRotarySpeed, so controller 92 reaches
// no other effect.
constexpr int kRotarySpeakerType = 25;
constexpr int kRotarySpeedParameter = 27;

// Controllers that drive a per-track automation entry (position in the track's 15).
struct ControllerMapping {
    int controller;
    // Counted from zero within one track's block; MapControllerToParameter adds the track's start.
    int entry;
};
// A controller missing here changes no automation entry, though it can still be learned or queued
// as an event.
constexpr ControllerMapping kControllerMap[] = {
    {8, 5},   // OSC Balance
    {71, 7},  // Resonance
    {72, 11}, // Release Time
    {73, 9},  // Attack Time
    {74, 6},  // VDF Cutoff
    {75, 10}, // Decay Time
    {79, 8},  // VDF EG Int
    {91, 12}, // Dry/Wet Balance
};
constexpr int kAutomationEntriesPerTrack = 15;

} // namespace

// Track bytes the decoder and the drain read, taken in one short copy.
struct CV9Host::MidiTrackView {
    uint8_t channel[kTrackCount];   // channel nibble of the playing track
    // Bit 0x01 admits bank select and program change, bit 0x08 admits mapped controllers and
    // modulation reports.
    uint8_t receive[kTrackCount];   // receive switches of the playing track
    int8_t transpose[kTrackCount];  // track transpose
    int8_t osc1Octave[kTrackCount]; // OSC 1 octave of the track's program
    uint8_t keyChase[kTrackCount];
    int currentTrack;
    // Bit 0x01 admits polyphonic pressure, 0x02 bank select and program change, 0x04 the
    // performance controllers and RPN/NRPN messages.
    uint8_t globalReceive;
    uint8_t globalChannel;
    int8_t globalTranspose;

    // Compares the channel nibble alone; the other bits of the track's channel byte were masked
    // off when the view was taken.
    bool onChannel(int t, int ch) const { return channel[t] == ch; }
};

// All fields are read under one lock, so they describe the same moment. The decoder and the drain
// can then loop and notify from the copy.
CV9Host::MidiTrackView CV9Host::takeMidiTrackView() {
    MidiTrackView v{};
    std::lock_guard<EngineMutex> lock(engineLock);
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& track = playingTracks[size_t(t)];
        v.channel[t] = track.bytes[TrackRecord::kChannel] & TrackRecord::kChannelMask;
        v.receive[t] = track.bytes[TrackRecord::kReceive];
        v.transpose[t] = int8_t(track.bytes[TrackRecord::kTranspose]);
        v.osc1Octave[t] = int8_t(playingPrograms[size_t(t)].bytes()[ProgramRecord::kOsc1Octave]);
        v.keyChase[t] = uint8_t(getKeyChase(t));
    }
    v.currentTrack = getCurrentTrack();
    v.globalReceive = global->bytes[GlobalRecord::kReceive];
    v.globalChannel = global->bytes[GlobalRecord::kGlobalChannel] & 15;
    v.globalTranspose = int8_t(global->bytes[GlobalRecord::kTranspose]);
    return v;
}

// One take of the engine lock for the whole message: what the decoder and the
// selections it starts write is then written under the lock, and the render thread
// waits at most once per message.
void CV9Host::processMidiEvent(int32_t status, int32_t data1, int32_t data2, int32_t) {
    if (status < 0 || status > 0xFF) return;
    // HandleMidiMessage takes engineLock again further down, so EngineMutex has to allow nested
    // locking by the same thread.
    std::lock_guard<EngineMutex> lock(engineLock);
    // The tone generator gets the raw message before the host decodes it, whatever the host's
    // receive switches later filter out.
    toneGenerator.queueMidiEvent(status, data1, data2, 0);
    HandleMidiMessage(status, data1, data2, 0);
}

// Replaces the channel of the incoming message with the current track's: status 0x93 becomes 0x95
// when that track is on channel nibble 5.
void CV9Host::processMidiOnCurrentTrack(int32_t status, int32_t data1, int32_t data2, int32_t frameOffset) {
    if ((status & 0xF0) == 0xF0) { // system messages carry no channel
        processMidiEvent(status, data1, data2, frameOffset);
        return;
    }
    const int32_t channel = getTrackParameter(getCurrentTrack(), 11, 0, 0) & 15;
    processMidiEvent((status & 0xF0) | channel, data1, data2, frameOffset);
}

// Turns one channel message into ring events. Note bookkeeping and selections wait for the drain,
// while activity reports, controller learning and mapped controllers act at once.
void CV9Host::HandleMidiMessage(int32_t status, int32_t data1, int32_t data2, int32_t) {
    if ((status & 0xF0) == 0xF0) return;
    const int ch = status & 15;
    const MidiTrackView view = takeMidiTrackView();

    // Channel activity for the pages, held back while the browser auditions.
    const AuditionState& a = auditions;
    const bool programAudition = a.programAudition.load(std::memory_order_relaxed) != 0;
    const bool combinationAudition = a.combinationAudition.load(std::memory_order_relaxed) != 0;
    const bool previewAlone = a.programPreviewAlone.load(std::memory_order_relaxed) != 0;
    for (int t = 0; t < kTrackCount; ++t) {
        if (!view.onChannel(t, ch)) continue;
        // Without an audition every track on the channel is reported. A combination audition
        // silences the reports, but a program audition overrides that result: tracks other than
        // the current one are reported unless the preview plays alone.
        bool report = !combinationAudition && !programAudition;
        if (programAudition) report = t != view.currentTrack && !previewAlone;
        if (report) notify([t](CV9HostListener* l) { l->trackChannelMessage(t); });
    }

    if ((status & 0x80) == 0) return;
    // Draining on the spot makes room for the new event and keeps the order of arrival, since the
    // older events are handled first.
    if (eventRing.full()) DrainEventQueue();

    const uint8_t d1 = uint8_t(data1 & 0x7F), d2 = uint8_t(data2 & 0x7F);
    switch (status & 0xF0) {
    case 0x80:
        // Note-off is queued as a note with velocity 0, the same form as a note-on with velocity
        // 0, so drainNote needs a single release path. The release velocity is dropped.
        eventRing.push(ch, kHostEventNote, d1, 0);
        break;
    case 0x90:
        eventRing.push(ch, kHostEventNote, d1, d2);
        break;
    case 0xA0:
        if (view.globalReceive & 0x01) eventRing.push(ch, kHostEventPolyPressure, d1, d2);
        break;
    case 0xB0:
        handleController(view, ch, d1, d2);
        break;
    case 0xC0:
        if (view.globalReceive & 0x02) eventRing.push(ch, kHostEventProgramChange, d1);
        break;
    case 0xE0:
        eventRing.push(ch, kHostEventPitchBend, d1, d2);
        break;
    // Channel pressure (0xD0) ends here without an event.
    default:
        break;
    }
}

// Learning comes first, then the mapped parameter, then the ring event. The first two do not
// depend on the global receive switches.
void CV9Host::handleController(const MidiTrackView& view, int ch, int controller, int value) {
    for (int t = 0; t < kTrackCount; ++t) {
        if (view.onChannel(t, ch)) {
            learnControllerFromMidi(ch, controller);
            // One call is enough, because learning is given the channel and not a track.
            break;
        }
    }
    for (int t = 0; t < kTrackCount; ++t) {
        // This finds out whether some track on the channel receives controllers. The mapping walks
        // the tracks itself, so calling it for each one here would repeat the changes.
        if (view.onChannel(t, ch) && (view.receive[t] & 0x08)) {
            MapControllerToParameter(ch, controller, value);
            break;
        }
    }

    // Gates the performance controllers, parameter selection and data entry. Sound off, controller
    // reset and notes off are queued regardless.
    const bool controllers = (view.globalReceive & 0x04) != 0;
    RpnState& rpn = rpnStates[size_t(ch)];
    switch (controller) {
    case 120:
        eventRing.push(ch, kHostEventAllSoundOff, 0);
        break;
    case 121:
        eventRing.push(ch, kHostEventResetControllers, 0);
        break;
    case 123:
    // Controllers 124 to 127 change the channel mode, and by the MIDI standard each of them also
    // ends all notes.
    case 124:
    case 125:
    case 126:
    case 127:
        eventRing.push(ch, kHostEventAllNotesOff, 0);
        break;
    case 32:
        // Bank select shares the global switch of program change. The bank comes from controller
        // 32 alone; controller 0 falls to the default case.
        if (view.globalReceive & 0x02) eventRing.push(ch, kHostEventBankSelect, uint8_t(value));
        break;
    case 1:
    case 2:
    case 7:
    case 64:
    case 92:
        if (controllers) {
            const int32_t kind = controller == 1    ? kHostEventModulation
                                 : controller == 2  ? kHostEventBreath
                                 : controller == 7  ? kHostEventVolume
                                 : controller == 64 ? kHostEventDamper
                                                    : kHostEventRotarySpeed;
            eventRing.push(ch, kind, uint8_t(value));
        }
        break;
    case 98:
    case 99:
        if (controllers) {
            // The latest of controllers 98 to 101 decides whether data entry addresses an NRPN or
            // an RPN. This state is kept per channel between messages.
            rpn.nrpnSelected = 1;
            (controller == 98 ? rpn.nrpnLsb : rpn.nrpnMsb) = uint8_t(value);
        }
        break;
    case 100:
    case 101:
        if (controllers) {
            rpn.nrpnSelected = 0;
            (controller == 100 ? rpn.rpnLsb : rpn.rpnMsb) = uint8_t(value);
        }
        break;
    case 6:
        // Data entry has meaning only through the earlier selection. For example, 101 = 0, 100 =
        // 0, then 6 = 12 queues a bend range of 12.
        if (!controllers) break;
        if (rpn.nrpnSelected) {
            // NRPN numbers beyond MSB 5 or LSB 7 are dropped here, so the event carries a pair
            // within those ranges.
            if (rpn.nrpnMsb <= 5 && rpn.nrpnLsb <= 7)
                eventRing.push(ch, kHostEventNrpnData, rpn.nrpnMsb, rpn.nrpnLsb, uint8_t(value));
        } else if (rpn.rpnMsb == 0 && rpn.rpnLsb == 0) {
            eventRing.push(ch, kHostEventBendRange, uint8_t(value));
        }
        break;
    default:
        break;
    }
}

// Applies a mapped controller to every track that is on the channel and has its receive parameter
// equal to 1. Other controllers return without effect.
void CV9Host::MapControllerToParameter(int32_t channel, int32_t controller, int32_t value) {
    const ControllerMapping* mapping = nullptr;
    for (const ControllerMapping& m : kControllerMap)
        if (m.controller == controller) mapping = &m;
    if (!mapping) return;
    // The factor is 101/128, so 0 to 127 becomes whole steps from 0 to 100: 64 gives 50 and 127
    // gives 100. Dividing by 100 then yields 0 to 1.
    const int v = int(float(std::clamp(value, 0, 127)) * 0.7890625f);
    const float normalised = float(v) / 100.0f;
    bool automate;
    uint8_t channels[kTrackCount], receive[kTrackCount];
    {
        // The switches of all tracks are gathered before the first parameter is set, so the
        // changes below cannot alter which tracks are chosen.
        std::lock_guard<EngineMutex> lock(engineLock);
        automate = global->bytes[GlobalRecord::kAutomation] == 1;
        for (int t = 0; t < kTrackCount; ++t) {
            channels[t] = uint8_t(getTrackParameter(t, 11, 0, 0));
            receive[t] = uint8_t(getTrackParameter(t, 14, 0, 0));
        }
    }
    for (int t = 0; t < kTrackCount; ++t) {
        if (channels[t] != channel || receive[t] != 1) continue;
        // Track blocks follow one another after index 0. Resonance on track 2 is 1 + 15 * 2 + 7 =
        // 38.
        const int32_t index = 1 + kAutomationEntriesPerTrack * t + mapping->entry;
        if (automate)
            setParameterAutomated(index, normalised);
        else
            setParameter(index, normalised);
    }
}

// Empties the ring in order of arrival. One view serves the whole run, so a program change handled
// here does not alter how the events behind it are matched to tracks.
void CV9Host::DrainEventQueue() {
    // Checked before the view is taken, so an idle block does not take the engine lock.
    if (eventRing.size() == 0) return;
    const MidiTrackView view = takeMidiTrackView();
    while (eventRing.size() > 0) {
        // Copied before the pop, because the slot may be reused once it is released.
        const HostEvent e = eventRing.front();
        eventRing.pop();
        const int ch = e.channel & 15;
        const bool currentOnChannel = view.onChannel(view.currentTrack, ch);
        switch (e.kind) {
        case kHostEventNote:
            drainNote(view, e);
            break;
        case kHostEventModulation:
            if (currentOnChannel && (view.receive[view.currentTrack] & 0x08)) {
                const int32_t value = e.data1;
                notify([value](CV9HostListener* l) { l->modulationWheelChanged(1, value); });
            }
            break;
        case kHostEventBankSelect: {
            // A bank select counts for the combination on the global channel, or for a track on
            // this channel that receives program changes.
            bool accept = getMode() == kHostModeCombination && ch == view.globalChannel;
            for (int t = 0; t < kTrackCount && !accept; ++t)
                accept = view.onChannel(t, ch) && (view.receive[t] & 0x01);
            // Nothing is selected yet: the bank waits in the channel's latch until a program
            // change uses it.
            if (accept) bankLatches[size_t(ch)].set(e.data1, 1);
            break;
        }
        case kHostEventRotarySpeed:
            // Values 64 to 127 mean on, 0 to 63 off.
            drainRotarySpeed(ch, e.data1 > 63);
            break;
        case kHostEventAllSoundOff:
            notify([](CV9HostListener* l) { l->allSoundOff(); });
            break;
        case kHostEventAllNotesOff:
            notify([](CV9HostListener* l) { l->allNotesOff(); });
            break;
        case kHostEventProgramChange:
            drainProgramChange(view, ch, e.data1);
            break;
        case kHostEventPitchBend:
            // The two 7-bit halves are passed on separately; the centre position is 0 and 64.
            if (currentOnChannel) {
                const int32_t lsb = e.data1, msb = e.data2;
                notify([=](CV9HostListener* l) { l->pitchBendChanged(lsb, msb); });
            }
            break;
        default:
            break;
        }
    }
}

// Keeps the held-note counts per channel and reports notes to the listeners. A note on a channel
// that no track uses leaves the counts alone, both when pressed and when released.
void CV9Host::drainNote(const MidiTrackView& view, const HostEvent& e) {
    const int ch = e.channel & 15;
    const int key = e.data1 & 0x7F;
    const int velocity = e.data2 & 0x7F;
    NoteBookkeeping::KeyPair& pair = notes.pairs[ch][key];
    bool matched = false;

    if (velocity == 0) {
        for (int t = 0; t < kTrackCount; ++t) {
            if (!view.onChannel(t, ch)) continue;
            matched = true;
            notify([t, key](CV9HostListener* l) { l->trackNoteOff(t, key); });
        }
        if (!matched) return;
        // One release ends all strikes of the key: with three notes held, two of them on this key,
        // the channel count drops to 1.
        notes.channelHeld[ch] = uint8_t(notes.channelHeld[ch] - notes.keyHeld[ch][key]);
        notes.keyHeld[ch][key] = 0;
        // Read before the pair is cleared below, since the reports need it.
        const uint8_t released = pair.velocity;
        // A velocity is released for the whole channel at once. Other keys struck with the same
        // velocity lose their pair too, while their held counts stay.
        for (int k = 0; k < 128; ++k)
            if (k != key && notes.pairs[ch][k].velocity == released) notes.pairs[ch][k] = {0, 0};
        pair = {0, 0};
        notes.velocityHeld[ch][released] = 0;
        for (int t = 0; t < kTrackCount; ++t)
            if (view.onChannel(t, ch))
                notify([t, released](CV9HostListener* l) { l->trackVelocityReleased(t, released); });
        notify([key](CV9HostListener* l) { l->noteOff(key, 0); });
        return;
    }

    for (int t = 0; t < kTrackCount; ++t) {
        if (!view.onChannel(t, ch)) continue;
        matched = true;
        // Key chase selects the sounding key, not the pressed one: key 60 with global transpose 0,
        // track transpose -2 and octave 1 selects 70.
        if (view.keyChase[t])
            setSelectedDrumKey(t, key + view.globalTranspose + view.transpose[t] + 12 * view.osc1Octave[t]);
        for (int n = 0; n < 8; ++n) {
            // Each of the eight note events has its own switch, and they start off after
            // resetMidiIntakeState.
            if (!noteEventEnables[size_t(n)].load(std::memory_order_relaxed)) continue;
            // The third and fourth events carry the velocity, the other six the key.
            const int32_t value = (n == 2 || n == 3) ? velocity : key;
            notify([n, t, value](CV9HostListener* l) {
                switch (n) {
                case 0:
                    l->noteEvent1(t, value);
                    break;
                case 1:
                    l->noteEvent2(t, value);
                    break;
                case 2:
                    l->noteEvent3(t, value);
                    break;
                case 3:
                    l->noteEvent4(t, value);
                    break;
                case 4:
                    l->noteEvent5(t, value);
                    break;
                case 5:
                    l->noteEvent6(t, value);
                    break;
                case 6:
                    l->noteEvent7(t, value);
                    break;
                default:
                    l->noteEvent8(t, value);
                    break;
                }
            });
        }
        notify([t, key](CV9HostListener* l) { l->trackNoteOn(t, key); });
        notify([t, velocity](CV9HostListener* l) { l->trackNoteVelocity(t, velocity); });
    }
    if (!matched) return;
    ++notes.keyHeld[ch][key];
    ++notes.channelHeld[ch];
    ++notes.velocityHeld[ch][velocity];
    ++pair.count;
    // The key was struck again without a release. Its old velocity is reported as released before
    // the new one is stored: after 90 and then 40, the listeners see 90 released.
    if (pair.velocity != 0) {
        const int32_t old = pair.velocity;
        for (int t = 0; t < kTrackCount; ++t)
            if (view.onChannel(t, ch))
                notify([t, old](CV9HostListener* l) { l->trackVelocityReleased(t, old); });
    }
    pair.velocity = uint8_t(velocity);
    // The general note-on report follows the current track, so notes for other channels reach the
    // listeners only through the per-track reports above.
    if (view.onChannel(view.currentTrack, ch))
        notify([key, velocity](CV9HostListener* l) { l->noteOn(key, velocity); });
}

// Sets the rotary speed in each effect unit that this channel controls and that holds a rotary
// speaker. The types are copied under engineLock, whose scope here ends before effectLock is
// taken.
void CV9Host::drainRotarySpeed(int ch, bool on) {
    // The effect types of every unit on this channel, read from the playing copies.
    uint8_t masterTypes[2];
    uint8_t insertTypes[kPlayingTrackCount][2];
    bool partOnChannel[kPlayingTrackCount];
    uint8_t globalChannel;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        globalChannel = global->bytes[GlobalRecord::kGlobalChannel] & 15;
        masterTypes[0] = playingHead.masterEffect.bytes[MasterEffectRoutingBlock::kFx1Type];
        masterTypes[1] = playingHead.masterEffect.bytes[MasterEffectRoutingBlock::kFx2Type];
        for (int p = 0; p < kPlayingTrackCount; ++p) {
            const uint8_t* block = playingPrograms[size_t(p)].bytes() + ProgramRecord::kInsertEffect;
            insertTypes[p][0] = block[0];
            insertTypes[p][1] = block[1];
            partOnChannel[p] =
                (playingTracks[size_t(p)].bytes[TrackRecord::kChannel] & TrackRecord::kChannelMask) == ch;
        }
    }
    // The master effects follow the global channel in combination and multi mode; in other modes
    // only the insert effects respond.
    const bool masterActive = mode == kHostModeCombination || mode == kHostModeMulti;
    std::lock_guard<EngineMutex> lock(effectLock);
    auto apply = [on](CV9fx& unit, const uint8_t types[2]) {
        // Both slots are tested, so a unit with two rotary speakers changes both.
        for (int slot = 0; slot < 2; ++slot)
            if (types[slot] == kRotarySpeakerType) unit.setParameterValue(slot, kRotarySpeedParameter, on, 0);
    };
    if (ch == globalChannel && masterActive) apply(*masterUnit, masterTypes);
    for (int p = 0; p < kPlayingTrackCount; ++p)
        if (partOnChannel[p]) apply(*insertUnits[size_t(p)], insertTypes[p]);
}

// Selects either one combination or the programs of the receiving tracks, using the bank latched
// on the channel if one is pending.
void CV9Host::drainProgramChange(const MidiTrackView& view, int ch, int program) {
    BankSelectLatch& latch = bankLatches[size_t(ch)];
    const int32_t playingMode = getMode();
    // In combination mode the global channel belongs to the combination, so tracks on that channel
    // do not change program as well.
    if (ch == view.globalChannel && playingMode == kHostModeCombination) {
        int32_t bank;
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            // Without a pending bank select the change stays in the bank of the current
            // combination.
            bank = latch.pending ? latch.bank.load()
                                 : int32_t(editor.combination[EditorState::kCombinationBank]);
        }
        // A latched bank serves one program change; the next one starts from the current bank
        // again.
        latch.pending = 0;
        selectCombinationFromMidi(bank, program);
        return;
    }
    // Program mode has a single track, so only track 0 is considered there.
    const int last = playingMode == kHostModeProgram ? 0 : kTrackCount - 1;
    for (int t = 0; t <= last; ++t) {
        if (!view.onChannel(t, ch) || !(view.receive[t] & 0x01)) continue;
        int32_t bank;
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            // The fallback is each track's own bank, so one message can select from different
            // banks on different tracks.
            bank = latch.pending ? latch.bank.load()
                                 : int32_t(playingTracks[size_t(t)].bytes[TrackRecord::kBank]);
        }
        selectProgramFromMidi(t, bank, program);
    }
    // Cleared after the loop, so every track on the channel sees the same latched bank.
    latch.pending = 0;
}

void CV9Host::resetMidiIntakeState() {
    // The -1 is a placeholder: with pending at 0 the drain takes the current bank instead of
    // reading it.
    for (auto& latch : bankLatches) latch.set(-1, 0);
    notes = NoteBookkeeping{};
    for (auto& enable : noteEventEnables) enable.store(0, std::memory_order_relaxed);
}

// ---- Where decoded messages leave the intake ------------------------------------

// learnControllerFromMidi: CV9HostControllerLearn.cpp.

// Program change on the global channel in combination mode.
void CV9Host::selectCombinationFromMidi(int32_t bank, int32_t program) {
    selectCombination(bank, program);
}

// Program change for a track that receives program changes on its channel.
void CV9Host::selectProgramFromMidi(int track, int32_t bank, int32_t program) {
    selectProgram(track, bank, program, 1);
}

} // namespace zem
