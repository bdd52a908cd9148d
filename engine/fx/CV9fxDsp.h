// Base of the effect classes CV9fx000Dsp to CV9fx034Dsp. Each effect slot owns one
// object of every class; the 35 objects share the slot's EffectWorkMemory and only
// the one of the slot's current type is attached and processes audio. All
// operations run on the render thread or under the effect lock; none allocates.
#pragma once

#include <cstdint>

#include "engine/fx/EffectWorkMemory.h"
#include "engine/fx/ParameterChangeQueue.h"

class CV9fxDsp {
public:
    // memory: the slot's work memory, not owned. Null makes the object allocate
    // and own a memory of its own (throws std::bad_alloc when that fails).
    // queueCapacity: entries of the timed-change queue (the effect unit uses 1).
    CV9fxDsp(EffectWorkMemory* memory, int64_t queueCapacity);
    virtual ~CV9fxDsp();
    CV9fxDsp(const CV9fxDsp&) = delete;
    CV9fxDsp& operator=(const CV9fxDsp&) = delete;

    // Processes channels `channel` and `channel + 1` of inputs into the same
    // channels of outputs (inputs and outputs may be the same buffers);
    // frames <= 32. The base runs processSamples.
    virtual void process(const float* const* inputs, float* const* outputs, int frames, int channel) noexcept;

    // Stored integer value <-> normalised 0..1 value of a parameter (index 0-31).
    virtual float toNormalized(int index, int value) const noexcept;
    virtual int fromNormalized(int index, float x) const noexcept;

    // Type-switch protocol: wet level to 0 at once and the pending flag set;
    // activate clears the flag.
    virtual void beginSwitch() noexcept;
    virtual bool hasPendingSwitch() const noexcept;
    virtual bool isSwitchPending() const noexcept;
    // True while outputLevel is not above 0.01.
    virtual bool isSilent() const noexcept;

    // frame: sample offset within the next block for a timed change (the common
    // parameters ignore it). Answers the normalised value actually taken.
    virtual float setParameter(int index, int frame, float x) noexcept;
    virtual float getParameter(int index) const noexcept;
    virtual float getDefaultParameter(int index) const noexcept;

    virtual void setSampleRate(float rate) noexcept; // Hz; empty in the base
    virtual void setSharedInt(int32_t value) noexcept;
    // Base part: applies every queued change, empties the queue and clears
    // bytes 432-447 of the common block. Classes call it first, then clear their state.
    virtual void reset() noexcept;
    // Base part: clears the pending flag. Classes call it first.
    virtual void activate() noexcept;
    virtual void clearParameterQueue() noexcept;
    // Base part: stores the memory (null keeps the current one), copies template
    // bytes 336-479 into it (not the constants), then runs placeState.
    virtual void attachWorkMemory(EffectWorkMemory* memory) noexcept;

    EffectWorkMemory* workMemory() const noexcept { return memory_; }
    const ParameterChangeQueue& parameterQueue() const noexcept { return queue_; }

protected:
    // The class kernel: same contract as process. At the top of every frame i
    // it calls applyChangesUpTo(i).
    virtual void processSamples(const float* const* inputs, float* const* outputs, int frames,
                                int channel) noexcept = 0;

    // Points the class's state and lines into the current work memory and writes
    // its class gains; run by attachWorkMemory. Empty in the base.
    virtual void placeState() noexcept {}

    // Timed writes into the work memory: frame <= 0 writes at once; otherwise
    // queued for that frame of the block (dropped when the queue is full).
    void queueIntChange(int32_t frame, int32_t* target, int32_t value) noexcept;
    void queueFloatChange(int32_t frame, float* target, float value) noexcept;
    void applyChangesUpTo(int32_t frame) noexcept;

    EffectCommonBlock& common() noexcept { return memory_->common; }
    const EffectCommonBlock& common() const noexcept { return memory_->common; }
    bool effectSwitchOn() const noexcept { return common().effectSwitch != 0; }
    // wetLevel when the effect switch is on, else 0: the crossfade weight of most classes.
    float switchedWetLevel() const noexcept { return effectSwitchOn() ? common().wetLevel : 0.0f; }

private:
    EffectWorkMemory* memory_ = nullptr;    // in use, not owned unless equal to ownMemory_
    EffectWorkMemory* ownMemory_ = nullptr; // allocated by this object, freed with it
    bool pendingSwitch_ = false;
    ParameterChangeQueue queue_;
};
