// The render and mix cycle: one engine block drains the event ring, renders the
// tone generator, runs the nine insert units and the master unit and mixes parts,
// sends and returns onto the outputs with gain ramps. Render thread.
#include "engine/host/CV9Host.h"

#include "engine/host/GlobalParameters.h"
#include "engine/tonegen/DenormalFlushScope.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zem {

namespace {

// Renders one block in stages: events and voices first, then insert effects, sends, master
// effects, direct outputs and the final level. Shared state is copied into a snapshot under the
// engine lock, and the mixing stages work from that copy with the lock released. The effect lock
// is taken later, on its own, while the units run. Part, master return and output gains carry over
// from block to block, so a mute or level change fades instead of clicking. The buffers must be
// allocated through the block size call before anything is rendered.
constexpr float kRampUpFactor = 1.2505655f;   // lifts 0.001 to full scale in 31 samples
constexpr float kRampDownFactor = 0.7996382f; // brings full scale below 0.00001 in 52 samples
// A gain of 0 would stay 0 under multiplication, so a rising ramp starts from here instead.
constexpr float kRampStartFloor = 0.001f;
// A falling ramp would shrink forever without reaching 0; below this value it is cut to exact
// silence.
constexpr float kSilenceFloor = 0.00001f;
constexpr float kLevelScale = 1.0f / 99.0f; // send and return levels 0-99
constexpr int kMaxOutputPairs = 8;

// Fills gains with the per-sample ramp from start; answers the last gain.
float fillRamp(float start, bool up, float* gains, int32_t frames) noexcept {
    // From 0 the first rising sample is about 0.00125. A part already at 1 stays there through the
    // upper limit, and a muted part at 0 stays at 0, so steady states need no separate path.
    float g = up ? std::max(start, kRampStartFloor) : start;
    const float factor = up ? kRampUpFactor : kRampDownFactor;
    for (int32_t n = 0; n < frames; ++n) {
        g *= factor;
        if (g < kSilenceFloor) g = 0.0f;
        if (g > 1.0f) g = 1.0f;
        gains[n] = g;
    }
    // An empty block hands the start gain back, so the gain the caller stores is unchanged.
    return frames > 0 ? g : start;
}

// Adds to the target, so several parts can share a bus or an output; the target must be cleared at
// the start of the block.
void addScaled(float* to, const float* from, const float* gains, float scale, int32_t frames) noexcept {
    for (int32_t n = 0; n < frames; ++n) to[n] += from[n] * gains[n] * scale;
}

// Output byte k (1-8) names output pair k - 1; 0 is none. -1 when the pair is absent.
int outputPair(uint8_t assignment, int pairCount) noexcept {
    if (assignment < 1 || assignment > kMaxOutputPairs) return -1;
    const int pair = assignment - 1;
    // With two pairs present, byte 2 gives pair 1, while byte 3 gives -1 and its signal is
    // dropped, not moved to another pair.
    return pair < pairCount ? pair : -1;
}

} // namespace

// Holds copies, not references, so edits made on other threads during the mix can't change routing
// or levels halfway through a block.
struct CV9Host::RenderSnapshot {
    TrackRecord tracks[kPlayingTrackCount];
    bool drums[kPlayingTrackCount]; // oscillator mode 2
    uint8_t fx1Bus, fx2Bus, fx1Level, fx2Level;
    bool insertEffectsOff, masterEffectsOff;
    uint8_t outputLevelIndex;
    uint32_t activity; // bit 2p lane A of part p sounds, bit 2p+1 lane B
};

// Cuts one allocation into equal buffers. Reassigning the storage can move it, so each pointer is
// taken anew. With 36 part channels that is 83 buffers, or 42496 floats at size 512. No lock is
// taken, so it must not overlap a running block.
void CV9Host::allocateRenderBuffers(int32_t size) {
    const size_t n = size_t(std::max(size, 0));
    // 36 part + 36 insert-output + 4 bus + 4 master-output + 2 mix buffers and the ramp.
    renderStorage.assign(n * size_t(2 * kPartChannelCount + 4 + 4 + 2 + 1), 0.0f);
    float* next = renderStorage.data();
    auto take = [&]() {
        float* b = next;
        next += n;
        return b;
    };
    for (auto& b : partBuffers) b = take();
    for (auto& b : insertOutputs) b = take();
    for (auto& b : sendBuses) b = take();
    for (auto& b : masterOutputs) b = take();
    for (auto& b : mixOutputs) b = take();
    rampGains = take();
    // A negative size is kept as it is; rendering then returns early because no frames are left
    // after the limit.
    renderBufferSize = size;
}

void CV9Host::setBlockSize(int32_t size) {
    CGVTHost::setBlockSize(size);
    if (size != renderBufferSize) allocateRenderBuffers(size);
}

void CV9Host::process(float** inputs, float** outputs, int32_t frames) {
    (void)inputs;
    // Comes before the block so that tempo-synced MGs are already retimed when the voices are
    // rendered.
    if (renderOwner) setTempo(float(renderOwner->getHostTempo()));
    renderBlock(outputs, frames, true);
}

void CV9Host::processReplacing(float** inputs, float** outputs, int32_t frames) {
    (void)inputs;
    renderBlock(outputs, frames, false);
}

void CV9Host::renderBlock(float** outputs, int32_t frames, bool accumulate) noexcept {
    if (!outputs) return;
    // The working buffers hold no more than this many frames, so a longer request is cut short and
    // the output samples past that point are not written.
    frames = std::min(frames, renderBufferSize);
    if (frames <= 0) return;
    DenormalFlushScope flush;

    // These are the buffers the mix adds into, so leftovers from the last block would be heard
    // again.
    for (float* b : mixOutputs) std::fill(b, b + frames, 0.0f);
    for (float* b : sendBuses) std::fill(b, b + frames, 0.0f);

    // One take of the engine lock per block: the drain (and every selection or edit
    // it starts), the tone generator and the snapshot of what the mix reads.
    RenderSnapshot snap;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Runs first so that waiting events already act on this block, and the snapshot below
        // includes the changes they made.
        drainHostEvents();
        snap.activity = renderToneGenerator(frames);
        for (int p = 0; p < kPlayingTrackCount; ++p) {
            snap.tracks[p] = playingTracks[size_t(p)];
            snap.drums[p] = playingPrograms[size_t(p)].bytes()[ProgramRecord::kOscMode] > 1;
        }
        const uint8_t* master = playingHead.masterEffect.bytes;
        snap.fx1Bus = master[MasterEffectRoutingBlock::kFx1Bus];
        snap.fx2Bus = master[MasterEffectRoutingBlock::kFx2Bus];
        snap.fx1Level = master[MasterEffectRoutingBlock::kFx1Level];
        snap.fx2Level = master[MasterEffectRoutingBlock::kFx2Level];
        snap.insertEffectsOff = global->bytes[GlobalRecord::kInsertEffectsOff] != 0;
        snap.masterEffectsOff = global->bytes[GlobalRecord::kMasterEffectsOff] != 0;
        snap.outputLevelIndex = std::min<uint8_t>(global->bytes[GlobalRecord::kOutputLevel], 4);
    }

    const int pairCount = extraOutputPairs + 1;
    uint8_t pairActive[kMaxOutputPairs] = {};
    for (int p = 0; p < kPlayingTrackCount; ++p) {
        const TrackRecord& t = snap.tracks[p];
        const int pairA = outputPair(t.bytes[TrackRecord::kOutputA], pairCount);
        const int pairB = outputPair(t.bytes[TrackRecord::kOutputB], pairCount);
        // Two bits for each part: lane B of part 3 is bit 7. This marks pairs with sounding
        // voices; effects still ringing after the voices stop are added during the mix.
        if ((snap.activity >> (2 * p)) & 1 && pairA >= 0) pairActive[pairA] = 1;
        if ((snap.activity >> (2 * p + 1)) & 1 && pairB >= 0) pairActive[pairB] = 1;
    }

    // The order is fixed: the master return needs the master unit's output from the part mix, and
    // the output level has to scale the finished sum.
    mixParts(snap, frames, pairActive);
    mixMasterReturn(snap, frames, pairActive);
    applyOutputLevel(snap, frames);

    const int channels = 2 * pairCount;
    for (int c = 0; c < channels; ++c) {
        if (!outputs[c]) continue;
        if (accumulate)
            for (int32_t n = 0; n < frames; ++n) outputs[c][n] += mixOutputs[size_t(c)][n];
        else
            std::memcpy(outputs[c], mixOutputs[size_t(c)], sizeof(float) * size_t(frames));
    }

    // The two channels of a pair are reported alike, since activity is tracked by pair.
    if (renderOwner) {
        for (int k = 0; k < pairCount; ++k) {
            renderOwner->setOutputChannelActive(2 * k, pairActive[k] != 0);
            renderOwner->setOutputChannelActive(2 * k + 1, pairActive[k] != 0);
        }
    }
}

// Goes through the parts twice, first for effects and sends under the effect lock, then for the
// direct outputs without it. The ramp buffer is shared by the parts, so each part's ramp is
// computed again in the second pass.
void CV9Host::mixParts(const RenderSnapshot& snap, int32_t frames, uint8_t pairActive[8]) noexcept {
    const int pairCount = extraOutputPairs + 1;
    const bool globalHeld = globalHold.load(std::memory_order_relaxed) != 0;
    const uint16_t audible = audibleMask.load(std::memory_order_relaxed);
    // Start and direction are kept for the second pass. Reading the hold flags again there could
    // fade the direct signal up while the sends fade down.
    float rampStart[kPlayingTrackCount];
    bool rampUp[kPlayingTrackCount];

    // One take of the effect lock per block: every unit runs, and the master unit's
    // activity is read for the returns.
    {
        std::lock_guard<EngineMutex> lock(effectLock);
        for (int p = 0; p < kPlayingTrackCount; ++p) {
            const TrackRecord& t = snap.tracks[p];
            // A part that is switched off skips its insert unit too, and its stored gain stays put
            // until it is switched on again. The second pass tests the same snapshot byte, so it
            // never reads a ramp start that was not set.
            if (t.bytes[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) continue;
            const float* const* in = &partBuffers[size_t(4 * p)];
            float* const* out = &insertOutputs[size_t(4 * p)];
            CV9fx& unit = *insertUnits[size_t(p)];
            const bool on = !snap.insertEffectsOff && t.bytes[TrackRecord::kInsertSwitch] != 0;
            // A unit takes a limited number of frames per call, so a longer block is fed in
            // slices, with the last one shorter where needed.
            for (int32_t done = 0; done < frames; done += zem::fx::kMaxBlockFrames) {
                const int32_t n = std::min<int32_t>(zem::fx::kMaxBlockFrames, frames - done);
                const float* inSlice[4] = {in[0] + done, in[1] + done, in[2] + done, in[3] + done};
                float* outSlice[4] = {out[0] + done, out[1] + done, out[2] + done, out[3] + done};
                // Called even with the effect off, because the mix reads the insert outputs and
                // not the part buffers.
                unit.process(inSlice, outSlice, n, on);
            }
            const int pairA = outputPair(t.bytes[TrackRecord::kOutputA], pairCount);
            const int pairB = outputPair(t.bytes[TrackRecord::kOutputB], pairCount);
            // Keeps a pair marked while an effect still rings after its voices have ended.
            if (unit.isActive(0) && pairA >= 0) pairActive[pairA] = 1;
            if (unit.isActive(1) && pairB >= 0) pairActive[pairB] = 1;

            rampStart[p] = partGain[size_t(p)];
            // The gain rises only with no hold on the part, no global hold and the part's audible
            // bit set; any one of these missing makes it fall.
            rampUp[p] = partHold[size_t(p)].load(std::memory_order_relaxed) == 0 && !globalHeld &&
                        ((audible >> p) & 1);
            fillRamp(rampStart[p], rampUp[p], rampGains, frames);

            // Stored levels above 99 count as 99, so a send never amplifies; level 50 gives about
            // 0.505.
            const float send1 = float(std::min<uint8_t>(t.bytes[TrackRecord::kSend1], 99)) * kLevelScale;
            const float send2 = float(std::min<uint8_t>(t.bytes[TrackRecord::kSend2], 99)) * kLevelScale;
            // Any value but 0 picks the second stereo bus, which is send buffers 2 and 3.
            const int bus1 = t.bytes[TrackRecord::kSend1Bus] != 0 ? 1 : 0;
            const int bus2 = t.bytes[TrackRecord::kSend2Bus] != 0 ? 1 : 0;
            const int lane2 = snap.drums[p] ? 2 : 0; // send 2 takes lane B in a drums program
            addScaled(sendBuses[size_t(2 * bus1)], out[0], rampGains, send1, frames);
            addScaled(sendBuses[size_t(2 * bus1 + 1)], out[1], rampGains, send1, frames);
            addScaled(sendBuses[size_t(2 * bus2)], out[lane2], rampGains, send2, frames);
            addScaled(sendBuses[size_t(2 * bus2 + 1)], out[lane2 + 1], rampGains, send2, frames);
        }

        // The master unit can run only now, when all parts have added their sends to the buses.
        const float* busIn[4] = {sendBuses[0], sendBuses[1], sendBuses[2], sendBuses[3]};
        for (int32_t done = 0; done < frames; done += zem::fx::kMaxBlockFrames) {
            const int32_t n = std::min<int32_t>(zem::fx::kMaxBlockFrames, frames - done);
            const float* inSlice[4] = {busIn[0] + done, busIn[1] + done, busIn[2] + done, busIn[3] + done};
            float* outSlice[4] = {masterOutputs[0] + done, masterOutputs[1] + done, masterOutputs[2] + done,
                                  masterOutputs[3] + done};
            masterUnit->process(inSlice, outSlice, n, !snap.masterEffectsOff);
        }
        // Copied while the effect lock is held, since the return mix reads it after the lock is
        // released.
        masterActive[0] = masterUnit->isActive(0);
        masterActive[1] = masterUnit->isActive(1);
    }

    // Direct outputs, with the same ramp as the sends (recomputed from the same start).
    for (int p = 0; p < kPlayingTrackCount; ++p) {
        const TrackRecord& t = snap.tracks[p];
        if (t.bytes[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) continue;
        // The gain is stored only in this pass; storing it in the first would be harmless to the
        // sends but would lose the common starting point.
        partGain[size_t(p)] = fillRamp(rampStart[p], rampUp[p], rampGains, frames);
        const float* const* out = &insertOutputs[size_t(4 * p)];
        const int pairA = outputPair(t.bytes[TrackRecord::kOutputA], pairCount);
        if (pairA >= 0) {
            addScaled(mixOutputs[size_t(2 * pairA)], out[0], rampGains, 1.0f, frames);
            addScaled(mixOutputs[size_t(2 * pairA + 1)], out[1], rampGains, 1.0f, frames);
        }
        if (snap.drums[p]) {
            const int pairB = outputPair(t.bytes[TrackRecord::kOutputB], pairCount);
            if (pairB >= 0) {
                addScaled(mixOutputs[size_t(2 * pairB)], out[2], rampGains, 1.0f, frames);
                addScaled(mixOutputs[size_t(2 * pairB + 1)], out[3], rampGains, 1.0f, frames);
            }
        }
    }
}

void CV9Host::mixMasterReturn(const RenderSnapshot& snap, int32_t frames, uint8_t pairActive[8]) noexcept {
    const int pairCount = extraOutputPairs + 1;
    const bool up = globalHold.load(std::memory_order_relaxed) == 0;
    // Advances once per block, before the returns are looked at, so a fade goes on even while
    // neither return has an output pair. Part holds don't affect it, just the global one.
    masterReturnGain = fillRamp(masterReturnGain, up, rampGains, frames);
    struct Return {
        uint8_t bus, level;
        int slot;
    };
    const Return returns[2] = {{snap.fx1Bus, snap.fx1Level, 0}, {snap.fx2Bus, snap.fx2Level, 1}};
    // Both returns may name the same pair, in which case they add up there.
    for (const Return& r : returns) {
        const int pair = outputPair(r.bus, pairCount);
        if (pair < 0) continue;
        const float level = float(std::min<uint8_t>(r.level, 99)) * kLevelScale;
        addScaled(mixOutputs[size_t(2 * pair)], masterOutputs[size_t(2 * r.slot)], rampGains, level, frames);
        addScaled(mixOutputs[size_t(2 * pair + 1)], masterOutputs[size_t(2 * r.slot + 1)], rampGains, level,
                  frames);
        if (masterActive[r.slot]) pairActive[pair] = 1;
    }
}

void CV9Host::applyOutputLevel(const RenderSnapshot& snap, int32_t frames) noexcept {
    const float target =
        kOutputLevelFactors[snap.outputLevelIndex] * outputVolume.load(std::memory_order_relaxed);
    const float step = (target - currentOutputGain) * 0.03125f;
    const int channels = 2 * (extraOutputPairs + 1);
    for (int c = 0; c < channels; ++c) {
        float* y = mixOutputs[size_t(c)];
        for (int32_t n = 0; n < frames; ++n) {
            const float g = currentOutputGain + step * float(n + 1);
            float v = y[n] * g;
            // Tested after the gain, so a very quiet tail leaves as exact zeros.
            if (std::fabs(v) < kSilenceFloor) v = 0.0f;
            y[n] = v;
        }
    }
    // Stored after the channel loop so that all channels start from the same gain; updating it
    // inside would give the later channels a different level.
    currentOutputGain = target;
}

// The engine lock is released before the effect lock is taken, so the two are not held together
// here.
void CV9Host::resume() {
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        resetToneGenerator();
    }
    std::lock_guard<EngineMutex> lock(effectLock);
    masterUnit->reset();
    for (auto& unit : insertUnits) unit->reset();
}

void CV9Host::suspend() {
    std::lock_guard<EngineMutex> lock(engineLock);
    resetToneGeneratorChannels();
}

void CV9Host::setTempo(float bpm) {
    // An unchanged tempo costs just this comparison, which matters because the tempo is passed in
    // again with each accumulating block.
    if (bpm == tempo) return;
    tempo = bpm;
    retimeTempoSyncedMgs(bpm);
}

void CV9Host::resetAllParts() {
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // All parts are silenced under one hold of the lock, so no block is rendered with only
        // some of them cut.
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
    }
    // Sent for all 128 keys whether or not they sound, so listeners need no record of held keys,
    // and sent after the lock is released.
    for (int key = 0; key < 128; ++key) notify([key](CV9HostListener* l) { l->noteOff(key, 0); });
}

} // namespace zem
