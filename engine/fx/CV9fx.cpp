/*
 * Runs two effect slots over four input channels, block by block, in one of three routings, and
 * joins the signals through eight smoothed gains. The constructor creates one DSP per slot and
 * effect type, and the DSPs of a slot share that slot's work memory. Type and routing changes are
 * only requested by the setters, which turn gain targets to zero and keep parameter values in
 * stored_; process() completes them at the end of a block. Within a block, scaleInputs moves the
 * gains, the routing's routine runs the DSPs, and silence counters decide which may be skipped.
 * Blocks of zeros that change no state are answered from a recorded output.
 */
#include "engine/fx/CV9fx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/fx/CV9fx000Dsp.h"
#include "engine/fx/EffectValueConversions.h"

using namespace zem::fx;

namespace {

// The unit's own parameters: integer range and default.
struct OwnParameterRow {
    int min;
    int max;
    int defaultValue;
};

constexpr OwnParameterRow kOwnRows[kUnitParameterCount] = {
    {0, 34, 0},                                             // 0 FX1 effect type
    {0, 34, 0},                                             // 1 FX2 effect type
    {0, 100, 50},                                           // 2-5 stored and reported only
    {0, 100, 50}, {0, 100, 50}, {0, 100, 50}, {0, 101, 50}, // 6 mix pan 1: 0 off, 1-101 position
    {0, 101, 50},                                           // 7 mix pan 2
    {0, 2, 0},                                              // 8 routing
    {0, 1, 1},                                              // 9, 10 stored and reported only
    {0, 1, 1},    {0, 0, 0},                                // 11 stored and reported only
};

constexpr int kFx1TypeParameter = 0;
constexpr int kFx2TypeParameter = 1;
constexpr int kPan1Parameter = 6;
constexpr int kPan2Parameter = 7;
constexpr int kRoutingParameter = 8;

// These values index routines_, so the constructor must list the routines in this order. The 0-2
// range in kOwnRows keeps the index within the array.
constexpr int kParallel = 0;
constexpr int kSerialSide = 1;
constexpr int kSerial = 2;

// Mix pan positions 1-101 as u = k / 512.
constexpr int kPanTable[kPanPositionCount] = {
    0,   5,   10,  15,  20,  26,  31,  36,  41,  46,  51,  56,  61,  66,  72,  77,  82,  87,  92,  97,  102,
    107, 112, 118, 123, 128, 133, 138, 143, 148, 153, 158, 164, 169, 174, 179, 184, 189, 194, 199, 204, 210,
    215, 220, 225, 230, 235, 240, 245, 250, 256, 261, 266, 271, 276, 281, 286, 291, 296, 301, 307, 312, 317,
    322, 327, 332, 337, 342, 347, 353, 358, 363, 368, 373, 378, 383, 388, 393, 399, 404, 409, 414, 419, 424,
    429, 434, 439, 445, 450, 455, 460, 465, 470, 475, 480, 485, 491, 496, 501, 506, 512};

// Both ends of a row are inclusive, hence the + 1: routing 0-2 has three steps. The index is not
// checked here, so callers must do it.
int integerFromNormalized(int index, float x) noexcept {
    const OwnParameterRow& row = kOwnRows[index];
    return normalizedToStep(row.max - row.min + 1, row.min, x);
}

float normalizedOwn(int index, int value) noexcept {
    const OwnParameterRow& row = kOwnRows[index];
    return normalizeValue(static_cast<float>(value), static_cast<float>(row.min),
                          static_cast<float>(row.max));
}

bool validSlot(int slot) noexcept {
    return slot >= 0 && slot < kEffectSlotCount;
}
bool validDspIndex(int index) noexcept {
    return index >= 0 && index < kDspParameterCount;
}

float clampUnit(float v) noexcept {
    return std::clamp(v, -1.0f, 1.0f);
}

// Whether every sample of the four inputs is +0 exactly (bitwise: -0 is not).
bool allZero(const float* const* inputs, int frames) noexcept {
    // ORing the raw bits leaves zero only if each sample was zero, so one test at the end covers
    // all channels. memcpy reads the bits of a float without breaking the aliasing rules.
    uint32_t bits = 0;
    for (int c = 0; c < kEffectChannelCount; ++c)
        for (int i = 0; i < frames; ++i) {
            uint32_t b;
            std::memcpy(&b, &inputs[c][i], sizeof b);
            bits |= b;
        }
    return bits == 0;
}

// A sample exactly at the threshold does not count as signal, and neither does NaN, because its
// comparison is false. An empty block has no signal.
bool hasSignal(const float* left, const float* right, int frames) noexcept {
    for (int i = 0; i < frames; ++i) {
        if (std::fabs(left[i]) > kSignalThreshold || std::fabs(right[i]) > kSignalThreshold) return true;
    }
    return false;
}

// Copies the whole text or nothing: "V9FX" needs a capacity of at least 5 for its terminator, and
// with less the buffer stays untouched.
bool copyString(const char* text, char* buffer, std::size_t capacity) noexcept {
    const std::size_t length = std::strlen(text);
    if (buffer == nullptr || capacity <= length) return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

} // namespace

void CV9fx::MemoryDeleter::operator()(EffectWorkMemory* memory) const noexcept {
    freeEffectWorkMemory(memory);
}

CV9fx::CV9fx() : CV9fx(effectTypeTable()) {}

CV9fx::CV9fx(const EffectTypeTable& types) {
    routines_ = {&CV9fx::processParallel, &CV9fx::processSerialSide, &CV9fx::processSerial};
    for (int g = 0; g < kGainCount; ++g) setGainTarget(g, 0.0f);
    for (int i = 0; i < kUnitParameterCount; ++i) ownValues_[i] = normalizedOwn(i, kOwnRows[i].defaultValue);
    panPosition_ = {kOwnRows[kPan1Parameter].defaultValue, kOwnRows[kPan2Parameter].defaultValue};

    for (int s = 0; s < kEffectSlotCount; ++s) {
        memory_[s].reset(allocateEffectWorkMemory());
        if (!memory_[s]) throw std::bad_alloc();
        for (int t = 0; t < kEffectTypeCount; ++t) {
            // A type without a factory of its own falls back to CV9fx000Dsp, so its number can
            // still be selected.
            const EffectDspFactory create =
                types[t].create != nullptr ? types[t].create : &makeEffectDsp<CV9fx000Dsp>;
            dsps_[s * kEffectTypeCount + t] = create(memory_[s].get(), kUnitQueueCapacity);
        }
        CV9fxDsp* noEffect = dspOf(s, 0);
        // stored_ has to be filled before applyEffectType, which copies it into the DSP. That call
        // also sets current_[s], which the routing request further down dereferences.
        for (int i = 0; i < kDspParameterCount; ++i) stored_[s][i] = noEffect->getDefaultParameter(i);
        applyEffectType(s);
    }
    for (int g = 0; g < 4; ++g) setGainTarget(g, 1.0f);
    // The routing request marks both slots as switching and turns all gain targets to zero. The
    // updateRouting and applyEffectType calls after the loop finish the change at once, with the
    // steps process() takes when a routing fade is over.
    for (int i = kRoutingParameter; i < kUnitParameterCount; ++i) {
        setParameter(i, ownValues_[i]); // routing default 0 requests parallel routing
    }
    updateRouting();
    for (int s = 0; s < kEffectSlotCount; ++s) applyEffectType(s);
}

CV9fx::~CV9fx() {
    // current_ only borrows objects that dsps_ owns, so clearing it deletes nothing.
    current_ = {};
}

bool CV9fx::getEffectName(char* buffer, std::size_t capacity) const noexcept {
    return copyString("V9FX", buffer, capacity);
}

bool CV9fx::getVendorString(char* buffer, std::size_t capacity) const noexcept {
    return copyString("Ovra Inc.", buffer, capacity);
}

bool CV9fx::getProductString(char* buffer, std::size_t capacity) const noexcept {
    return copyString("V9FX", buffer, capacity);
}

int CV9fx::getVendorVersion() const noexcept {
    return 1000;
}

int CV9fx::getVersion() const noexcept {
    return 1;
}

CV9fxDsp* CV9fx::dspOf(int slot, int type) const noexcept {
    return dsps_[static_cast<std::size_t>(slot * kEffectTypeCount + type)].get();
}

// Reports the requested type: type_ changes with the request, while currentDsp returns the old
// object until the switch completes. An invalid slot gives 0, which is also a real type number.
int CV9fx::effectType(int slot) const noexcept {
    return validSlot(slot) ? type_[slot] : 0;
}

const CV9fxDsp* CV9fx::currentDsp(int slot) const noexcept {
    return validSlot(slot) ? current_[slot] : nullptr;
}

// ---- parameters ----

void CV9fx::setDspParameter(int slot, int index, int frame, float x) noexcept {
    // Slot and index must already be checked. A value that arrives during a pending switch loses
    // its frame offset, because applyEffectType later hands it over at frame 0.
    if (current_[slot]->hasPendingSwitch()) {
        stored_[slot][index] = x; // given to the new type when the switch completes
    } else {
        current_[slot]->setParameter(index, frame, x);
    }
}

// Splits one flat index space into the FX1 range, the FX2 range and the unit's own parameters.
// Other indices are ignored.
void CV9fx::setParameter(int index, float x) noexcept {
    if (index >= kFx1FlatParameterBase && index < kFx2FlatParameterBase) {
        setDspParameter(0, index - kFx1FlatParameterBase, 0, x);
    } else if (index >= kFx2FlatParameterBase && index < kFlatParameterCount) {
        setDspParameter(1, index - kFx2FlatParameterBase, 0, x);
    } else if (index >= 0 && index < kUnitParameterCount) {
        setOwnParameter(index, x);
    }
}

void CV9fx::setOwnParameter(int index, float x) noexcept {
    // The value is snapped to a whole step and converted back, so getParameter reports the step in
    // force and not the exact x passed in.
    const int v = integerFromNormalized(index, x);
    ownValues_[index] = normalizedOwn(index, v);
    switch (index) {
    case kFx1TypeParameter:
    case kFx2TypeParameter: {
        // The two type parameters have indices 0 and 1, which are also the slot numbers.
        const int slot = index;
        type_[slot] = v;
        current_[slot]->beginSwitch();
        setSlotInputTargets(slot, 0.0f);
        const CV9fxDsp* next = dspOf(slot, v);
        // The new type starts from its own defaults, replacing anything stored for the slot.
        // Parameters set from now until the switch completes overwrite these entries.
        for (int i = 0; i < kDspParameterCount; ++i) stored_[slot][i] = next->getDefaultParameter(i);
        // In this routing inputs 2 and 3 reach FX2 through the mix gains, not through g0 and g1,
        // so g4-g7 have to fade as well. applyEffectType restores them from the pans.
        if (slot == 1 && requestedRouting_ == kSerialSide) {
            for (int g = 4; g < kGainCount; ++g) setGainTarget(g, 0.0f);
        }
        break;
    }
    case kPan1Parameter:
    case kPan2Parameter:
        panPosition_[index - kPan1Parameter] = v;
        setMixTargetsFromPans();
        break;
    case kRoutingParameter:
        requestedRouting_ = v;
        // Must come before beginSwitch, while the pending flag still tells the slots apart. A slot
        // already switching holds values for its coming type in stored_, and copying from the old
        // DSP would overwrite them.
        for (int s = 0; s < kEffectSlotCount; ++s) {
            if (!current_[s]->hasPendingSwitch()) storeCurrentValues(s);
        }
        for (int s = 0; s < kEffectSlotCount; ++s) current_[s]->beginSwitch();
        // process() waits for g0-g3 to fade before it changes the routing. If the routing
        // requested is the one in use there is no wait, and both slots are applied again at the
        // end of the next block.
        for (int g = 0; g < kGainCount; ++g) setGainTarget(g, 0.0f);
        break;
    default:
        break; // stored and reported only
    }
}

float CV9fx::getParameter(int index) const noexcept {
    if (index >= 0 && index < kUnitParameterCount) return ownValues_[index];
    if (index >= kFx1FlatParameterBase && index < kFx2FlatParameterBase) {
        return current_[0]->getParameter(index - kFx1FlatParameterBase);
    }
    if (index >= kFx2FlatParameterBase && index < kFlatParameterCount) {
        return current_[1]->getParameter(index - kFx2FlatParameterBase);
    }
    return 0.0f;
}

void CV9fx::setParameterValue(int slot, int index, int value, int frame) noexcept {
    if (slot == kOwnParameterSlot) {
        if (index < 0 || index >= kUnitParameterCount) return;
        // Pan values carry an on bit here: anything up to and including kPanOnBit turns the pan
        // off as position 0, and above it the masked bits are the position.
        if (index == kPan1Parameter || index == kPan2Parameter) {
            value = value > kPanOnBit ? (value & kPanPositionMask) : 0;
        }
        setParameter(index, normalizedOwn(index, value));
        return;
    }
    if (!validSlot(slot) || !validDspIndex(index)) return;
    // The conversion uses selectedDsp, the object applyEffectType will make current, so a value
    // sent during a switch is scaled for the DSP that receives it.
    setDspParameter(slot, index, frame, selectedDsp(slot)->toNormalized(index, value));
}

int CV9fx::getParameterValue(int slot, int index) const noexcept {
    if (slot == kOwnParameterSlot) {
        if (index < 0 || index >= kUnitParameterCount) return 0;
        return integerFromNormalized(index, ownValues_[index]);
    }
    if (!validSlot(slot) || !validDspIndex(index)) return 0;
    // During a switch the value comes from stored_, so one just set reads back at once although
    // the old DSP is still running.
    const float x =
        current_[slot]->hasPendingSwitch() ? stored_[slot][index] : current_[slot]->getParameter(index);
    return selectedDsp(slot)->fromNormalized(index, x);
}

// Takes a flat position in dsps_, slot * kEffectTypeCount + type, so the same type appears once
// for each slot.
int CV9fx::getDefaultParameterValue(int dsp, int index) const noexcept {
    if (dsp < 0 || dsp >= kDspCount) return 0;
    const CV9fxDsp* object = dsps_[static_cast<std::size_t>(dsp)].get();
    return object->fromNormalized(index, object->getDefaultParameter(index));
}

void CV9fx::reset() noexcept {
    // Queued level changes are applied before the queue is emptied, so the latest level is kept.
    // The gains drop to zero but their targets stay, so the sound ramps up again afterwards.
    levelQueue_.applyAll();
    levelQueue_.clear();
    gain_.fill(0.0f);
    for (CV9fxDsp* dsp : current_) dsp->reset();
}

void CV9fx::setLevel(int frame, float level) noexcept {
    // Only queued: getLevel returns the old level until the queue is applied, in scaleInputs or
    // reset.
    levelQueue_.queueFloat(frame, &level_, level);
}

float CV9fx::getLevel() const noexcept {
    return level_;
}

// ---- gains, types and routing ----

std::pair<float, float> CV9fx::mixPanGains(int position) noexcept {
    // Position 0 is off and gives silence on both sides. Otherwise the two gains add up to
    // kPanFullScale: position 1 is fully left, and position 51 reads 256, so u is 0.5. The cap
    // keeps the left gain from going negative at 101, where the table gives 512 / 512.
    if (position < 1 || position > kPanPositionCount) return {0.0f, 0.0f};
    const float u = std::min(static_cast<float>(kPanTable[position - 1]) / 512.0f, kPanFullScale);
    return {kPanFullScale - u, u};
}

void CV9fx::setGainTarget(int gain, float target) noexcept {
    // Chosen so that the smoothing step settles on the target. For target 1 the addend is 0.005 +
    // 0.01 = 0.015, and a gain starting at 0 goes to 0.005, then 0.009975, and on towards 1.
    // Adding the offset and subtracting it again rounds tiny remainders away, so a fading gain
    // settles instead of creeping through denormals.
    addend_[gain] = (1.0f - kGainSmoothing) * target + kGainDenormalOffset;
}

// Pan 1 places one signal through g4 (left) and g5 (right), pan 2 the other through g6 and g7.
// Which signals these are depends on the routing.
void CV9fx::setMixTargetsFromPans() noexcept {
    const auto [left1, right1] = mixPanGains(panPosition_[0]);
    const auto [left2, right2] = mixPanGains(panPosition_[1]);
    setGainTarget(4, left1);
    setGainTarget(5, right1);
    setGainTarget(6, left2);
    setGainTarget(7, right2);
}

// In the serial routings both slots are fed through g0, g1; in parallel slot s
// has g2s, g2s+1.
void CV9fx::setSlotInputTargets(int slot, float target) noexcept {
    const int first = currentRouting_ == kParallel ? 2 * slot : 0;
    setGainTarget(first, target);
    setGainTarget(first + 1, target);
}

void CV9fx::storeCurrentValues(int slot) noexcept {
    // Saves the values so that applyEffectType can give them back after it resets the DSP.
    for (int i = 0; i < kDspParameterCount; ++i) stored_[slot][i] = current_[slot]->getParameter(i);
}

void CV9fx::applyEffectType(int slot) noexcept {
    // The slot's DSPs share one work memory, so the incoming one is attached and reset before it
    // is activated. Parameters follow the reset.
    CV9fxDsp* dsp = selectedDsp(slot);
    current_[slot] = dsp;
    dsp->attachWorkMemory(memory_[slot].get());
    dsp->reset();
    dsp->activate();
    dsp->setParameter(kWetLevelParameter, 0, dsp->getDefaultParameter(kWetLevelParameter));
    dsp->setParameter(kSecondWetLevelParameter, 0, dsp->getDefaultParameter(kSecondWetLevelParameter));
    for (int i = kWetLevelParameter; i < kDspParameterCount; ++i) dsp->setParameter(i, 0, stored_[slot][i]);
    // Only targets are set, so the input ramps up from its faded level without a jump. The mix
    // targets are restored too, since a switch may have turned them to zero.
    setSlotInputTargets(slot, 1.0f);
    setMixTargetsFromPans();
}

void CV9fx::updateRouting() noexcept {
    currentRouting_ = requestedRouting_;
    for (int g = 0; g < 4; ++g) setGainTarget(g, 1.0f);
    setMixTargetsFromPans();
}

// ---- processing ----

void CV9fx::process(const float* const* inputs, float* const* outputs, int frames, bool enabled) noexcept {
    // With a null array nothing happens, and queued changes stay queued. Frames beyond
    // kMaxBlockFrames are not rendered.
    if (inputs == nullptr || outputs == nullptr) return;
    frames = std::clamp(frames, 0, kMaxBlockFrames);
    // An empty block must not count as zero input, because the recording below reads the first
    // output sample.
    const bool zeroInput = frames > 0 && allZero(inputs, frames);
    // If the last block was recorded and nothing has changed since, running the routine would give
    // the same constants again, so they are written directly.
    if (zeroInput && idle_ && atRest(enabled) && sameState(idleState(enabled), idleState_)) {
        for (int c = 0; c < kEffectChannelCount; ++c) {
            float value;
            std::memcpy(&value, &idleState_.output[static_cast<std::size_t>(c)], sizeof value);
            std::fill_n(outputs[c], frames, value);
        }
    } else {
        // Taken before the routine runs, since it moves gains and silence counters. Comparing with
        // the state afterwards shows whether the block changed anything.
        const bool restBefore = zeroInput && atRest(enabled);
        const IdleState before = idleState(enabled);
        // The routines rely on zeroed outputs: the parallel mix reads outputs 2 and 3 even when
        // FX2 was skipped, and the serial routine never writes them. As this happens before the
        // inputs are read, inputs and outputs must be separate buffers.
        for (int c = 0; c < kEffectChannelCount; ++c) std::fill_n(outputs[c], frames, 0.0f);
        (this->*routines_[static_cast<std::size_t>(currentRouting_)])(inputs, outputs, frames, enabled);
        // The block qualifies when it changed nothing and every output channel is one constant.
        idle_ = false;
        if (idleSkipping_ && restBefore && sameState(before, idleState(enabled))) {
            idleState_ = before;
            idle_ = true;
            // Each channel's first sample is recorded as bits and the rest are compared with it.
            // One different sample, even -0 among zeros, ends the search and the block does not
            // qualify.
            for (int c = 0; c < kEffectChannelCount && idle_; ++c) {
                uint32_t bits;
                std::memcpy(&bits, &outputs[c][0], sizeof bits);
                idleState_.output[static_cast<std::size_t>(c)] = bits;
                for (int i = 1; i < frames && idle_; ++i)
                    idle_ = std::memcmp(&outputs[c][i], &bits, sizeof bits) == 0;
            }
        }
    }
    // Frame offsets count from the start of a block, so entries must not carry over into the next
    // one.
    levelQueue_.clear();
    for (CV9fxDsp* dsp : current_) dsp->clearParameterQueue();

    if (currentRouting_ != requestedRouting_) {
        // The fade may take several blocks: at 0.995 per sample a gain of 1 is still about 0.28
        // after 256 frames. Until it is done the early return also holds back type changes, so
        // both slots keep their old DSPs.
        const bool faded = gain_[0] <= kRoutingFadeDone && gain_[1] <= kRoutingFadeDone &&
                           gain_[2] <= kRoutingFadeDone && gain_[3] <= kRoutingFadeDone;
        if (faded && current_[0]->hasPendingSwitch() && current_[1]->hasPendingSwitch()) {
            // Has to run before applyEffectType, which picks a slot's input gains by
            // currentRouting_.
            updateRouting();
            for (int s = 0; s < kEffectSlotCount; ++s) applyEffectType(s);
            // Zeroed counters make both new DSPs run from the next enabled block, even without
            // input.
            silence_ = {};
            secondInput_ = false;
        }
        return;
    }
    // A type change completes at the end of the first block after its request.
    for (int s = 0; s < kEffectSlotCount; ++s) {
        if (current_[s]->hasPendingSwitch()) {
            applyEffectType(s);
            silence_[s] = 0;
        }
    }
}

// Gains that the smoothing leaves as they are, nothing queued, and no DSP that a block
// without signal would run: a zero block then keeps the state it starts from.
bool CV9fx::atRest(bool enabled) const noexcept {
    if (levelQueue_.count() != 0) return false;
    // Repeats the step in scaleInputs exactly and must change with it. Float equality is intended:
    // the gain has to come out as the identical value.
    for (int k = 0; k < kGainCount; ++k)
        if (kGainSmoothing * gain_[k] + addend_[k] - kGainDenormalOffset != gain_[k]) return false;
    // With effects disabled no DSP runs, so the silence counters do not matter.
    return !enabled || (silence_[0] >= kSilenceBlocksToStop && silence_[1] >= kSilenceBlocksToStop);
}

CV9fx::IdleState CV9fx::idleState(bool enabled) const noexcept {
    // The output field is left for process() to fill, and sameState does not compare it. The DSP
    // pointers are included so that a type change ends an idle stretch.
    IdleState state;
    state.gain = gain_;
    state.addend = addend_;
    state.silence = silence_;
    state.dsp = {current_[0], current_[1]};
    state.routing = currentRouting_;
    state.enabled = enabled;
    state.secondInput = secondInput_;
    return state;
}

// Bitwise, so that -0 and 0 count as different gains.
bool CV9fx::sameState(const IdleState& a, const IdleState& b) noexcept {
    return std::memcmp(a.gain.data(), b.gain.data(), sizeof a.gain) == 0 &&
           std::memcmp(a.addend.data(), b.addend.data(), sizeof a.addend) == 0 && a.silence == b.silence &&
           a.dsp == b.dsp && a.routing == b.routing && a.enabled == b.enabled &&
           a.secondInput == b.secondInput;
}

// Smooths all eight gains per sample (g = 0.995 g + a - 0.01), scales the four
// inputs into A-D and keeps the mix gains of every sample for the mix.
void CV9fx::scaleInputs(const float* const* inputs, int frames) noexcept {
    std::array<float, kGainCount> g = gain_;
    for (int i = 0; i < frames; ++i) {
        // Level changes take effect at their own frame, before that sample is computed.
        levelQueue_.applyUpTo(i);
        for (int k = 0; k < kGainCount; ++k) g[k] = kGainSmoothing * g[k] + addend_[k] - kGainDenormalOffset;
        for (int c = 0; c < kBufferCount; ++c) buffer_[c][i] = g[c] * inputs[c][i];
        // The mix happens only after the DSPs have worked through the whole block, when the local
        // gains are already at their final values, hence one stored gain per sample.
        for (int m = 0; m < 4; ++m) mixGain_[m][i] = g[4 + m];
    }
    gain_ = g;
}

void CV9fx::countSilence(int slot, bool signal) noexcept {
    // Counts consecutive silent blocks and stops at the limit. Without that cap the counter would
    // differ after each block, and an idle state could never be recognised.
    silence_[slot] = signal ? 0 : std::min(silence_[slot] + 1, kSilenceBlocksToStop);
}

void CV9fx::processParallel(const float* const* inputs, float* const* outputs, int frames,
                            bool enabled) noexcept {
    // FX1 works in place on A and B; FX2 reads C and D and writes outputs 2 and 3. Outputs 0 and 1
    // then carry FX1 plus FX2 as placed by the pans. When disabled, C and D are mixed in directly
    // and outputs 2 and 3 stay zero.
    scaleInputs(inputs, frames);
    float* a = buffer_[0];
    float* b = buffer_[1];
    float* buffers[kBufferCount] = {buffer_[0], buffer_[1], buffer_[2], buffer_[3]};
    const float* x = buffer_[2];
    const float* y = buffer_[3];
    if (enabled) {
        // Input wakes a slot before the run test, but the counters advance on the slot's output. A
        // reverb-like tail therefore keeps its DSP running until the tail itself has been silent
        // for enough blocks.
        if (hasSignal(inputs[0], inputs[1], frames)) silence_[0] = 0;
        if (hasSignal(inputs[2], inputs[3], frames)) silence_[1] = 0;
        if (silence_[0] < kSilenceBlocksToStop) current_[0]->process(buffers, buffers, frames, 0);
        if (silence_[1] < kSilenceBlocksToStop) current_[1]->process(buffers, outputs, frames, 2);
        countSilence(0, hasSignal(a, b, frames));
        countSilence(1, hasSignal(outputs[2], outputs[3], frames));
        x = outputs[2];
        y = outputs[3];
    }
    for (int i = 0; i < frames; ++i) {
        // Clamped because the sum can exceed full scale: 0.7 + 0.5 * 0.8 is 1.1 and becomes 1.
        // Outputs 2 and 3 keep what FX2 wrote, unclamped.
        outputs[0][i] = clampUnit(a[i] + mixGain_[0][i] * x[i] + mixGain_[2][i] * y[i]);
        outputs[1][i] = clampUnit(b[i] + mixGain_[1][i] * x[i] + mixGain_[3][i] * y[i]);
    }
}

void CV9fx::processSerialSide(const float* const* inputs, float* const* outputs, int frames,
                              bool enabled) noexcept {
    scaleInputs(inputs, frames);
    float* a = buffer_[0];
    float* b = buffer_[1];
    float* buffers[2] = {a, b};
    if (enabled) {
        if (hasSignal(inputs[0], inputs[1], frames)) silence_[0] = 0;
        // Remembered for isActive and the idle comparison. A disabled block leaves the previous
        // answer in place.
        secondInput_ = hasSignal(inputs[2], inputs[3], frames);
        if (silence_[0] < kSilenceBlocksToStop) current_[0]->process(buffers, buffers, frames, 0);
        countSilence(0, hasSignal(a, b, frames));
    }
    // Inputs 2 and 3 join here, after FX1 and ahead of FX2. They are read unscaled, so the pans
    // alone set their level.
    for (int i = 0; i < frames; ++i) {
        a[i] = clampUnit(a[i] + mixGain_[0][i] * inputs[2][i] + mixGain_[2][i] * inputs[3][i]);
        b[i] = clampUnit(b[i] + mixGain_[1][i] * inputs[2][i] + mixGain_[3][i] * inputs[3][i]);
    }
    if (enabled) {
        // Measured after the mix, so the side inputs can wake FX2 while FX1 is silent.
        const bool signal = hasSignal(a, b, frames);
        if (signal) silence_[1] = 0;
        if (signal || silence_[1] < kSilenceBlocksToStop) current_[1]->process(buffers, buffers, frames, 0);
        countSilence(1, hasSignal(a, b, frames));
    }
    for (int i = 0; i < frames; ++i) {
        outputs[0][i] = clampUnit(a[i]);
        outputs[1][i] = clampUnit(b[i]);
        // The side inputs also pass straight through, without gain or clamping, whether effects
        // are enabled or not.
        outputs[2][i] = inputs[2][i];
        outputs[3][i] = inputs[3][i];
    }
}

void CV9fx::processSerial(const float* const* inputs, float* const* outputs, int frames,
                          bool enabled) noexcept {
    scaleInputs(inputs, frames);
    float* a = buffer_[0];
    float* b = buffer_[1];
    float* buffers[2] = {a, b};
    if (enabled) {
        if (hasSignal(inputs[0], inputs[1], frames)) silence_[0] = 0;
        secondInput_ = hasSignal(inputs[2], inputs[3], frames);
        if (silence_[0] < kSilenceBlocksToStop) current_[0]->process(buffers, buffers, frames, 0);
        countSilence(0, hasSignal(a, b, frames));
    }
    for (int i = 0; i < frames; ++i) {
        // Both results need both old samples, and a[i] is overwritten first. The pans act as a 2x2
        // matrix between the slots: pan 1 at 1 and pan 2 at 101 keep left and right apart, while
        // equal pans give both channels of FX2 the same balance of left and right. With both pans
        // off nothing reaches the output from FX1.
        const float left = a[i];
        const float right = b[i];
        a[i] = clampUnit(mixGain_[0][i] * left + mixGain_[2][i] * right);
        b[i] = clampUnit(mixGain_[1][i] * left + mixGain_[3][i] * right);
    }
    if (enabled) {
        const bool signal = hasSignal(a, b, frames);
        if (signal) silence_[1] = 0;
        if (signal || silence_[1] < kSilenceBlocksToStop) current_[1]->process(buffers, buffers, frames, 0);
        countSilence(1, hasSignal(a, b, frames));
    }
    for (int i = 0; i < frames; ++i) {
        outputs[0][i] = clampUnit(a[i]);
        outputs[1][i] = clampUnit(b[i]);
    }
}

bool CV9fx::isActive(int slot) const noexcept {
    // Slot 0 stands for the whole unit and is active while either counter is below the limit. Slot
    // 1 has its own counter only in parallel; in the serial routings it reports whether inputs 2
    // and 3 had signal in the last enabled block.
    const bool eitherRunning = silence_[0] < kSilenceBlocksToStop || silence_[1] < kSilenceBlocksToStop;
    if (slot == 0) return eitherRunning;
    if (slot != 1) return false;
    if (currentRouting_ == kParallel) return silence_[1] < kSilenceBlocksToStop;
    return secondInput_;
}
