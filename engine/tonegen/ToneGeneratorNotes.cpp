// Note handling of the tone generator: which parts a note reaches, the held-note list
// that mono parts and the damper use, hold, damper and the channel-wide offs.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/ToneGeneratorProgram.h"

namespace zem {

int ToneGenerator::findDrumKey(const ProgramRecord& program, int fromKey) noexcept {
    // A negative start (scale offset below the lowest key) searches from key 0, so the
    // search never reads before the kit's first key record.
    for (int k = fromKey < 0 ? 0 : fromKey; k < kDrumKeyCount; ++k)
        if (program.drumKit.keys[k].soundNumber() != 0) return k;
    return -1;
}

// Both bounds of each zone are inclusive, so a zone whose bottom lies above its top admits
// nothing. The key tested is the one played, before any transpose. The tracks must be bound before
// this is called.
bool ToneGenerator::inPartZones(int part, int key, int velocity) const noexcept {
    const uint8_t* t = track(part).bytes;
    return t[TrackRecord::kKeyZoneBottom] <= key && key <= t[TrackRecord::kKeyZoneTop] &&
           t[TrackRecord::kVelocityZoneBottom] <= velocity && velocity <= t[TrackRecord::kVelocityZoneTop];
}

void ToneGenerator::noteOn(int channel, int key, int velocity) noexcept {
    if (velocity <= 0) {
        noteOff(channel, key);
        return;
    }
    if (!hasPlayData() || key < 0 || key > 127) return;
    channel &= 0x0F;
    if (velocity > 127) velocity = 127;
    // Recorded before the parts are looked at, so the key counts as held on its channel even when
    // no part starts a voice for it; the mono fallback in noteOff depends on this list.
    recordHeldNote(channel, key, velocity);

    for (int p = 0; p < kToneGeneratorPartCount; ++p) {
        const uint8_t* t = track(p).bytes;
        if ((t[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) || partChannel(p) != channel) continue;
        if (!inPartZones(p, key, velocity)) continue;
        // For a part that is not a drum part this sum is only a range check: key 120 with
        // transpose 12 gives 132 and the part stays silent. The voice keeps the untransposed key.
        int k = key + readSigned8(t[TrackRecord::kTranspose]);
        if (k < 0 || k > 127) continue;

        const ProgramRecord& prog = program(p);
        if (oscillatorMode(prog) != kOscModeDrums) {
            if (isMonoProgram(prog)) cutPartVoices(p, -1);
            startPartNote(p, key, velocity, -1);
            continue;
        }
        // The drum kit is indexed by the fully shifted key: key 36 with an octave of 1 and no
        // transposes looks up 48, and a kit key without a sound passes the search on to the next
        // higher one that has one.
        k += 12 * readSigned8(prog.bytes()[ProgramRecord::kOsc1Octave]) + globalTranspose();
        if (k < 0 || k > 127) continue;
        const int drumKey = findDrumKey(prog, k);
        if (drumKey < 0) continue;
        const DrumKeyRecord& rec = prog.drumKit.keys[drumKey];
        // Tested before the cuts below, so a key that does not play leaves the sounding voices
        // alone.
        if (!(rec.bytes[DrumKeyRecord::kReceive] & kDrumKeyPlays)) continue;
        const int group = rec.bytes[DrumKeyRecord::kGroup];
        // Cutting has to precede the start, or the new voice would fall to its own cut. Group 0
        // belongs to no exclusive group.
        if (isMonoProgram(prog))
            cutPartVoices(p, -1);
        else if (group != 0)
            cutExclusiveGroup(p, group);
        // Passes the played key, not drumKey, because note-off looks voices up by the played key.
        startPartNote(p, key, velocity, group);
    }
}

void ToneGenerator::noteOff(int channel, int key) noexcept {
    if (!hasPlayData() || key < 0 || key > 127) return;
    channel &= 0x0F;
    // Must come before the loop: the released key is then either out of the list or marked as
    // damper-held, and cannot be picked as its own fallback.
    recordHeldNote(channel, key, 0);

    for (int p = 0; p < kToneGeneratorPartCount; ++p) {
        if (partChannel(p) != channel) continue;
        if (!isMonoProgram(program(p))) {
            releasePartKey(p, key);
            continue;
        }
        // A mono part falls back to the latest key still held on its channel.
        const HeldNote* latest = nullptr;
        // Entries are appended at the tail, so the last match is the newest. With 60, 64 and 67
        // played in that order, releasing 67 yields 64.
        for (const HeldNote* n = held_.head; n; n = n->next)
            if (n->channel == channel && !n->damperHeld && inPartZones(p, n->key, n->velocity)) latest = n;
        if (latest == nullptr) {
            releasePartKey(p, -1);
            continue;
        }
        const int heldKey = latest->key;
        const int heldVelocity = latest->velocity;
        // Restarts only if the released key was the one sounding. With 60 held and 64 sounding,
        // releasing 60 cuts nothing and 64 plays on without a retrigger.
        if (cutPartVoices(p, key) > 0) startPartNote(p, heldKey, heldVelocity, -1);
    }
}

void ToneGenerator::recordHeldNote(int channel, int key, int velocity) noexcept {
    if (velocity > 0) {
        HeldNote* n = heldFree_.head;
        if (n != nullptr) {
            heldFree_.remove(n);
        } else {
            n = held_.head; // pool used up: the oldest entry makes room
            if (n == nullptr) return;
            held_.remove(n);
        }
        *n = HeldNote{channel, key, velocity, 0, nullptr};
        held_.append(n);
        return;
    }
    const bool damper = channels_[channel].damperDown();
    for (HeldNote* n = held_.head; n;) {
        // Read before the entry moves, since appending it to the other list changes its link.
        HeldNote* next = n->next;
        if (n->channel == channel && n->key == key) {
            if (damper) {
                n->damperHeld = 1;
            } else {
                held_.remove(n);
                heldFree_.append(n);
            }
        }
        n = next;
    }
}

void ToneGenerator::startPartNote(int part, int key, int velocity, int group) noexcept {
    const int mode = oscillatorMode(program(part));
    if (mode != kOscModeSingle && mode != kOscModeDouble && mode != kOscModeDrums) return;
    const int channel = partChannel(part);
    auto fill = [&](VoiceNode& n, int oscillator, int partner) {
        n.part = part;
        n.channel = channel;
        n.partner = partner;
        n.key = key;
        n.velocity = velocity;
        n.damperHeld = 0;
        n.oscillator = oscillator;
        n.group = group;
    };
    VoiceNode* a = allocateVoice();
    if (mode != kOscModeDouble) {
        fill(*a, 0, -1);
        queueVoiceStart(*a);
        return;
    }
    // Both nodes are taken before either is filled, because each stores the other's voice number
    // as its partner; -1 means no partner.
    VoiceNode* b = allocateVoice();
    fill(*a, 0, b->voice);
    fill(*b, 1, a->voice);
    queueVoiceStart(*a);
    queueVoiceStart(*b);
}

// Repeats the key arithmetic of noteOn so that note-off reads the same drum key record; the two
// must be changed together.
bool ToneGenerator::isReleasable(const VoiceNode& node) const noexcept {
    const ProgramRecord& prog = program(clampPart(node.part));
    if (!isHoldProgram(prog)) return true;
    if (oscillatorMode(prog) != kOscModeDrums) return false;
    // Under hold a drum voice ends on note-off only when its key asks for it.
    const int k = node.key + readSigned8(track(clampPart(node.part)).bytes[TrackRecord::kTranspose]) +
                  12 * readSigned8(prog.bytes()[ProgramRecord::kOsc1Octave]) + globalTranspose();
    if (k < 0 || k > 127) return false;
    const int drumKey = findDrumKey(prog, k);
    return drumKey >= 0 &&
           (prog.drumKit.keys[drumKey].bytes[DrumKeyRecord::kReceive] & kDrumKeyNoteOffUnderHold);
}

void ToneGenerator::releasePartKey(int part, int key) noexcept {
    // The damper defers a release only if the part responds to it and its channel has it down.
    // Marked voices stay in the busy list until releaseDamperHeldVoices finds them.
    const bool damper = (track(part).bytes[TrackRecord::kReceive] & kTrackRespondsToDamper) &&
                        channels_[partChannel(part)].damperDown();
    for (VoiceNode* node = busy_.head; node;) {
        VoiceNode* next = node->next;
        if (node->part == part && (key < 0 || node->key == key)) {
            bool release = false;
            if (key < 0) {
                if (damper)
                    node->damperHeld = 1;
                else
                    release = isReleasable(*node);
            } else if (isReleasable(*node)) {
                if (damper)
                    node->damperHeld = 1;
                else
                    release = true;
            }
            if (release) {
                releaseVoice(node->voice);
                moveToFree(*node);
            }
        }
        node = next;
    }
}

void ToneGenerator::dropDamperHeldNotes(int channel) noexcept {
    for (HeldNote* n = held_.head; n;) {
        HeldNote* next = n->next;
        if (n->channel == channel && n->damperHeld) {
            held_.remove(n);
            heldFree_.append(n);
        }
        n = next;
    }
}

void ToneGenerator::releaseDamperHeldVoices(int channel) noexcept {
    for (VoiceNode* node = busy_.head; node;) {
        VoiceNode* next = node->next;
        // With host data bound, the part's present channel decides, not the one stored when the
        // note started.
        const int ch = hasPlayData() ? partChannel(clampPart(node->part)) : node->channel;
        if (node->damperHeld && ch == channel) {
            releaseVoice(node->voice);
            moveToFree(*node);
        }
        node = next;
    }
}

// Goes through noteOff, so hold programs and the damper still apply. Keys are released in
// ascending order, so a mono part may restart a higher held key until that key's own turn comes.
void ToneGenerator::allNotesOff(int channel) noexcept {
    for (int k = 0; k < 128; ++k) noteOff(channel, k);
}

void ToneGenerator::allSoundOff(int channel) noexcept {
    channel &= 0x0F;
    dropDamperHeldNotes(channel);
    for (int k = 0; k < 128; ++k) noteOff(channel, k);
    // Has to follow the note-offs, which with the damper down only mark voices instead of
    // releasing them. The cut comes last, for voices that ignored their note-off, such as those of
    // a hold program.
    releaseDamperHeldVoices(channel);
    cutChannelVoices(channel);
}

} // namespace zem
