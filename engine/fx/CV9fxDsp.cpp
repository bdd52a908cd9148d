/*
 * Provides what the effect classes share: ownership of the work memory, the parameters common to
 * them all, the switch-over flag and the queue of timed changes. Common parameters are looked up
 * in a small table and written to the common block at once, while derived classes queue their own
 * changes and apply them frame by frame as they render. Storage can be replaced, after which
 * placeState() lets the derived class point into the new block again.
 */
#include "engine/fx/CV9fxDsp.h"

#include <cstring>
#include <new>

#include "engine/fx/EffectValueConversions.h"

namespace {

using zem::fx::kEffectAttachCopyBegin;
using zem::fx::kEffectCommonBlockBytes;
using zem::fx::kEffectResetClearBegin;
using zem::fx::kEffectResetClearEnd;

// The three parameters every class has. level is the common-block word the
// parameter sets; null for the effect switch, which sets effectSwitch.
struct CommonParameterRow {
    int index;
    int steps;                       // stored integers 0..steps-1
    float defaultValue;              // normalised
    float EffectCommonBlock::*level; // word = step / (steps - 1)
};

constexpr CommonParameterRow kCommonRows[] = {
    {zem::fx::kWetLevelParameter, zem::fx::kWetLevelSteps, 1.0f, &EffectCommonBlock::wetLevel},
    {zem::fx::kSecondWetLevelParameter, zem::fx::kWetLevelSteps, 1.0f, &EffectCommonBlock::wetLevel2},
    {zem::fx::kEffectSwitchParameter, zem::fx::kSwitchSteps, 0.0f, nullptr},
};

// A null result means the index is not a common parameter; each caller then returns its own
// fallback.
const CommonParameterRow* findRow(int index) noexcept {
    for (const CommonParameterRow& row : kCommonRows) {
        if (row.index == index) return &row;
    }
    return nullptr;
}

constexpr int32_t kSwitchOn = -1; // all bits set

} // namespace

CV9fxDsp::CV9fxDsp(EffectWorkMemory* memory, int64_t queueCapacity) : queue_(queueCapacity) {
    if (memory == nullptr) {
        // Only a block allocated here is recorded in ownMemory_, which is what the destructor
        // releases; a block passed in stays with the caller. Derived constructors place their own
        // state, because their overrides cannot be reached from here.
        ownMemory_ = allocateEffectWorkMemory();
        if (ownMemory_ == nullptr) throw std::bad_alloc();
        memory = ownMemory_;
    }
    memory_ = memory;
}

CV9fxDsp::~CV9fxDsp() {
    freeEffectWorkMemory(ownMemory_);
}

void CV9fxDsp::process(const float* const* inputs, float* const* outputs, int frames, int channel) noexcept {
    processSamples(inputs, outputs, frames, channel);
}

float CV9fxDsp::toNormalized(int index, int value) const noexcept {
    const CommonParameterRow* row = findRow(index);
    if (row == nullptr) return 0.0f;
    return stepToNormalized(value, row->steps, 0);
}

int CV9fxDsp::fromNormalized(int index, float x) const noexcept {
    const CommonParameterRow* row = findRow(index);
    if (row == nullptr) return 0;
    return normalizedToStep(row->steps, 0, x);
}

void CV9fxDsp::beginSwitch() noexcept {
    // The call is virtual, so a derived override sees the wet level drop too. The flag stays set
    // until activate().
    setParameter(zem::fx::kWetLevelParameter, 0, 0.0f);
    pendingSwitch_ = true;
}

bool CV9fxDsp::hasPendingSwitch() const noexcept {
    return pendingSwitch_;
}

bool CV9fxDsp::isSwitchPending() const noexcept {
    return pendingSwitch_;
}

bool CV9fxDsp::isSilent() const noexcept {
    // Written as a negated comparison so that a NaN level also counts as silent.
    return !(common().outputLevel > zem::fx::kSilentOutputLevel);
}

float CV9fxDsp::setParameter(int index, int /*frame*/, float x) noexcept {
    const CommonParameterRow* row = findRow(index);
    // An unknown index hands x back unchanged and stores nothing.
    if (row == nullptr) return x;
    const int step = normalizedToStep(row->steps, 0, x);
    if (row->level != nullptr) {
        // Dividing by steps - 1 makes the last step exactly 1.0; with 101 steps, step 50 would
        // give 0.5. The caller gets this stepped value, not its own x.
        const float value = static_cast<float>(step) / static_cast<float>(row->steps - 1);
        common().*(row->level) = value;
        return value;
    }
    common().effectSwitch = step == 1 ? kSwitchOn : 0;
    return step == 1 ? 1.0f : 0.0f;
}

float CV9fxDsp::getParameter(int index) const noexcept {
    const CommonParameterRow* row = findRow(index);
    if (row == nullptr) return 0.0f;
    if (row->level != nullptr) return common().*(row->level);
    return effectSwitchOn() ? 1.0f : 0.0f;
}

float CV9fxDsp::getDefaultParameter(int index) const noexcept {
    const CommonParameterRow* row = findRow(index);
    return row == nullptr ? 0.0f : row->defaultValue;
}

void CV9fxDsp::setSampleRate(float /*rate*/) noexcept {}

void CV9fxDsp::setSharedInt(int32_t value) noexcept {
    common().sharedInt = value;
}

void CV9fxDsp::reset() noexcept {
    // Pending changes are applied rather than dropped, so parameters keep their latest values. The
    // clearing comes last, so it also wipes any change that landed in the cleared range.
    queue_.applyAll();
    clearParameterQueue();
    std::memset(memory_->at(kEffectResetClearBegin), 0, kEffectResetClearEnd - kEffectResetClearBegin);
}

void CV9fxDsp::activate() noexcept {
    pendingSwitch_ = false;
}

void CV9fxDsp::clearParameterQueue() noexcept {
    queue_.clear();
}

void CV9fxDsp::attachWorkMemory(EffectWorkMemory* memory) noexcept {
    if (memory != nullptr) {
        memory_ = memory;
        // Bytes before kEffectAttachCopyBegin keep what the new block already holds; the rest of
        // the common block starts from the template.
        const auto* source = reinterpret_cast<const std::byte*>(&effectCommonTemplate());
        std::memcpy(memory_->at(kEffectAttachCopyBegin), source + kEffectAttachCopyBegin,
                    kEffectCommonBlockBytes - kEffectAttachCopyBegin);
    }
    // Runs for a null argument too, in which case the current block stays and the pointers are
    // merely set again.
    placeState();
}

void CV9fxDsp::queueIntChange(int32_t frame, int32_t* target, int32_t value) noexcept {
    queue_.queueInt(frame, target, value);
}

void CV9fxDsp::queueFloatChange(int32_t frame, float* target, float value) noexcept {
    queue_.queueFloat(frame, target, value);
}

void CV9fxDsp::applyChangesUpTo(int32_t frame) noexcept {
    // Sample loops call this at the top of each frame with the index inside the block, so queued
    // frame numbers count from the block's start.
    queue_.applyUpTo(frame);
}
