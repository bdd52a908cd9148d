// Voice bookkeeping of the tone generator: the busy and free lists of the 64 voices,
// allocation and stealing, the 32-sample start queue, cutting, fading, releasing and
// retiring voices, and the silent state of every voice slot.
#include "engine/tonegen/ToneGenerator.h"

#include "engine/tonegen/InterpolationFilterSet.h"
#include "engine/tonegen/ToneGeneratorProgram.h"

namespace zem {
namespace {

// OSC 2 start delay by ProgramRecord byte 23, in units of 41.25 samples.
constexpr int16_t kOsc2StartDelaySteps[kOsc2DelayCount] = {
    0,    1,    2,    3,    4,    5,    7,    11,   14,   19,   25,   31,   38,   45,   54,   63,   73,
    84,   96,   109,  123,  138,  153,  170,  187,  206,  225,  246,  267,  290,  313,  338,  363,  390,
    418,  447,  476,  507,  540,  573,  607,  643,  679,  717,  756,  796,  838,  880,  924,  969,  1015,
    1062, 1111, 1160, 1211, 1264, 1317, 1372, 1428, 1485, 1544, 1604, 1665, 1727, 1791, 1856, 1922, 1990,
    2059, 2129, 2201, 2274, 2348, 2424, 2501, 2579, 2659, 2740, 2823, 2907, 2992, 3079, 3167, 3257, 3348,
    3440, 3534, 3629, 3726, 3824, 3923, 4024, 4127, 4231, 4336, 4443, 4551, 4661, 4772, 4885};

} // namespace

// ---- Lists ------------------------------------------------------------------------

void ToneGenerator::initVoiceLists() noexcept {
    // Both lists are emptied before the nodes are overwritten, because resetting a node also wipes
    // the link that the lists run through. From here on a node sits in exactly one of busy_ or
    // free_; the free list starts in ascending voice order.
    busy_.clear();
    free_.clear();
    for (int v = 0; v < kVoiceLimit; ++v) {
        nodes_[v] = VoiceNode{};
        nodes_[v].voice = v;
        free_.append(&nodes_[v]);
    }
    held_.clear();
    heldFree_.clear();
    for (HeldNote& n : heldPool_) heldFree_.append(&n);
}

// An entry is either waiting in pending_ or spare in pendingFree_. pendingOf_ maps a voice to its
// waiting entry, with null for none, so a start can be cancelled without searching the queue.
void ToneGenerator::initPendingStarts() noexcept {
    pending_.clear();
    pendingFree_.clear();
    for (PendingStart& e : pendingPool_) {
        e = PendingStart{};
        pendingFree_.append(&e);
    }
    for (PendingStart*& p : pendingOf_) p = nullptr;
}

// Gives each lane real output pointers, a filter set and the wave buffer, so a lane that has not
// yet played a note still points at valid memory.
void ToneGenerator::initVoiceSlots() noexcept {
    for (int b = 0; b < kVoiceBlockCount; ++b) {
        VoiceBlock& block = *blocks_[b];
        block = VoiceBlock{};
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            block.waveData[l] = waveData_;
            block.waveLength[l] = waveLength_;
            block.interpolationFilter[l] = &interpolationFilterSet(0);
            block.outLeft[l] = &accumulators_[kFirstLeftBase];
            block.outRight[l] = &accumulators_[kFirstRightBase];
        }
    }
    for (VoiceState& s : voices_) s = VoiceState{};
    // The seed must not be 0: nextRandomTuning feeds back an XOR of register bits, so an all-zero
    // register would stay zero and the random scale would give no offset.
    randomTuning_ = 22863;
    activity_ = 0;
}

// The append depends on the removal succeeding, so a node that is already free is not linked in
// twice. Appending at the tail keeps the longest-free voice at the head, which allocateVoice
// relies on.
void ToneGenerator::moveToFree(VoiceNode& node) noexcept {
    if (busy_.remove(&node)) free_.append(&node);
}

// Voices join busy_ at its tail, so the first match is the part's oldest busy voice; -1 means
// none. It can be the very voice being started, a case setUpModulation tests for.
int ToneGenerator::findPartVoice(int part) const noexcept {
    for (const VoiceNode* n = busy_.head; n; n = n->next)
        if (n->part == part) return n->voice;
    return -1;
}

// ---- Allocation and the start queue ----------------------------------------------------

VoiceNode* ToneGenerator::allocateVoice() noexcept {
    // With no free node, every node is on the busy list, so its head exists and is the oldest
    // voice.
    if (free_.head == nullptr) {
        // Steal the oldest note: its OSC 2 partner first, then the voice itself. The
        // partner counts only while it still points back, so a voice number that was
        // retired and reused by another note is left alone.
        VoiceNode* h = busy_.head;
        if (h->oscillator == 0 && h->partner >= 0 && h->partner < kVoiceLimit) {
            VoiceNode& partner = nodes_[h->partner];
            if (partner.partner == h->voice && busy_.contains(&partner)) {
                fadeOutVoice(partner.voice);
                moveToFree(partner);
            }
        }
        fadeOutVoice(h->voice);
        moveToFree(*h);
    }
    // A silent voice with the lowest number, else the one released or stolen first.
    VoiceNode* chosen = nullptr;
    // Free voices can still be fading out. If voices 9, 5 and 2 are free in that order and 9 still
    // sounds, 2 is chosen; if all three sound, the head, 9, is taken.
    for (VoiceNode* n = free_.head; n; n = n->next)
        if (!isVoiceSounding(n->voice) && (chosen == nullptr || n->voice < chosen->voice)) chosen = n;
    if (chosen == nullptr) chosen = free_.head;
    free_.remove(chosen);
    busy_.append(chosen);
    // Also cancels any start still waiting for this slot. The node's part, key and partner are not
    // reset here, so the caller has to fill them in before queueing the start.
    fadeOutVoice(chosen->voice);
    return chosen;
}

// Keeps pending_, pendingFree_ and pendingOf_ in step; a voice with nothing waiting is left as it
// is.
void ToneGenerator::dropPendingStart(int voice) noexcept {
    PendingStart* e = pendingOf_[voice];
    if (e == nullptr) return;
    pending_.remove(e);
    pendingFree_.append(e);
    pendingOf_[voice] = nullptr;
}

// Dropping first limits a voice to one waiting start, the latest. If the pool is empty, the start
// is not queued.
void ToneGenerator::queueVoiceStart(VoiceNode& node) noexcept {
    dropPendingStart(node.voice);
    PendingStart* e = pendingFree_.takeFirst();
    if (e == nullptr) return;
    int countdown = kVoiceStartDelay;
    if (node.oscillator == 1) {
        // The byte is unsigned, so only the upper end needs limiting. A delay byte of 10 selects
        // 25 steps, and 25 x 41.25 = 1031.25 adds 1031 samples to the common delay.
        int index = program(clampPart(node.part)).bytes()[kOsc2StartDelay];
        if (index >= kOsc2DelayCount) index = kOsc2DelayCount - 1;
        countdown += int(float(kOsc2StartDelaySteps[index]) * kOsc2DelayUnit);
    }
    e->node = &node;
    e->countdown = countdown;
    pending_.append(e);
    pendingOf_[node.voice] = e;
}

// One call counts as one sample for every waiting entry, so a countdown of 32 starts its voice on
// the 32nd call. The queue is not sorted by time, hence the full walk.
void ToneGenerator::processPendingStarts() noexcept {
    for (PendingStart* e = pending_.head; e;) {
        // Read before the entry moves to the other list, which changes its link.
        PendingStart* next = e->next;
        if (--e->countdown <= 0) {
            VoiceNode* node = e->node;
            pending_.remove(e);
            pendingFree_.append(e);
            pendingOf_[node->voice] = nullptr;
            startVoice(*node);
        }
        e = next;
    }
}

// ---- Cutting, fading, releasing -----------------------------------------------------

template <class Match> int ToneGenerator::cutVoices(Match match) noexcept {
    // Free nodes keep the data of their last note and may still sound, so matching ones are faded
    // too but not counted. This pass comes first so that voices freed below are not visited twice.
    for (VoiceNode* n = free_.head; n; n = n->next)
        if (match(*n)) fadeOutVoice(n->voice);
    int cut = 0;
    for (VoiceNode* n = busy_.head; n;) {
        VoiceNode* next = n->next;
        if (match(*n)) {
            fadeOutVoice(n->voice);
            moveToFree(*n);
            ++cut;
        }
        n = next;
    }
    return cut;
}

// A negative key matches every key of the part.
int ToneGenerator::cutPartVoices(int part, int key) noexcept {
    return cutVoices([&](const VoiceNode& n) { return n.part == part && (key < 0 || n.key == key); });
}

int ToneGenerator::cutExclusiveGroup(int part, int group) noexcept {
    return cutVoices([&](const VoiceNode& n) { return n.part == part && n.group == group; });
}

int ToneGenerator::cutChannelVoices(int channel) noexcept {
    return cutVoices([&](const VoiceNode& n) { return n.channel == channel; });
}

void ToneGenerator::killPartVoices(int part) noexcept {
    if (part < 0 || part >= kToneGeneratorPartCount) return;
    cutVoices([&](const VoiceNode& n) { return n.part == part; });
}

// Ramps the amplitude linearly from its present value to 0 over kFadeSamples. A waiting start is
// dropped even when the result is false, which means the amplitude envelope had already finished
// and no ramp was set. The node stays on its list; callers that free the voice call moveToFree
// themselves.
bool ToneGenerator::fadeOutVoice(int voice) noexcept {
    dropPendingStart(voice);
    VoiceState& s = voices_[voice];
    if (s.vdaEgFinished()) return false;
    fadeEnvelopes(voice);
    VoiceBlock& b = blockOf(voice);
    const int l = voice % kVoiceLaneCount;
    b.amplitudeTarget[l] = 0.0f;
    b.amplitudeStep[l] = -b.amplitudeCurrent[l] / float(kFadeSamples);
    s.running = false;
    return true;
}

// The voice goes through its envelope release instead of the short fade, and its node stays on the
// busy list until it is retired, cut or stolen.
void ToneGenerator::releaseVoice(int voice) noexcept {
    dropPendingStart(voice); // a voice released before it started never sounds
    if (!voices_[voice].vdaEgFinished()) releaseEnvelopes(voice);
}

// The busy test makes a repeated call harmless to the lists and keeps a voice that is already free
// from being faded again.
void ToneGenerator::retireVoice(int voice) noexcept {
    VoiceNode& node = nodes_[voice];
    if (!busy_.contains(&node)) return;
    fadeOutVoice(voice);
    moveToFree(node);
}

} // namespace zem
