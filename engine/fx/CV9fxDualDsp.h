// Base of the dual effect types 26-33: the left input runs through the shared
// delay half (parameters 20-23), the right input through the type's own right
// half (parameters 24-27); parameters 3 and 4 are the left and right wet levels,
// kept in the state record, and the effect switch silences both. The base owns
// the knob front, the wet levels, the delay half's words and its line; a type
// adds its right half. Render thread, under the effect lock; parameter changes
// under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/DelayHalf.h"
#include "engine/fx/FourLaneLine.h"

struct DualClassData {
    EffectKnobRanges knobs; // parameters 20-27
    float defaultWet[2];    // percent: defaults of parameters 3 and 4
    float templateWet[2];   // left and right wet words after activation
    // true: activation loads the delay half with its default knob values (the
    // phaser sounds before any parameter arrives); false: all its words are 0.
    bool delayStartsAtDefaults;
};

// The first words of every dual type's state record (byte 480 of the work memory).
struct DualHeader {
    float wet[2];         // left, right wet levels, 0..1 (parameters 3 and 4)
    DelayHalfState delay; // the left delay half
    uint32_t unused7;
};
static_assert(sizeof(DualHeader) == 32);

class CV9fxDualDsp : public CV9fxKnobDsp {
public:
    static constexpr int kDelayTimeParameter = 20;                             // ms 0..500
    static constexpr int kFeedbackParameter = 22;                              // -99..99
    static constexpr int kHighDampParameter = 23;                              // 0..99
    static constexpr std::size_t kHeaderOffset = 480;                          // bytes
    static constexpr std::size_t kRightStateOffset = 480 + sizeof(DualHeader); // bytes

    // data: kept for the object's life (not owned). delayLineOffset: byte of the
    // delay half's 16,384-float line in the work memory.
    CV9fxDualDsp(EffectWorkMemory* memory, int64_t queueCapacity, const DualClassData& data,
                 std::size_t delayLineOffset);

    // 3 and 4 write the left / right wet word (step / 100) at the given frame and
    // answer x; get answers the word.
    float setParameter(int index, int frame, float x) noexcept override;
    float getParameter(int index) const noexcept override;
    float getDefaultParameter(int index) const noexcept override;
    void reset() noexcept override;
    void activate() noexcept override;
    void attachWorkMemory(EffectWorkMemory* memory) noexcept override;

    const DualHeader& header() const noexcept { return *header_; }

protected:
    // Knobs 24-27 of the right half.
    virtual void applyRightKnob(int index, int frame, int step) noexcept = 0;
    // Points the right half at its words and lines in the current work memory.
    virtual void placeRightHalf() noexcept = 0;
    // Activation: copies the right half's template into its words.
    virtual void loadRightTemplate() noexcept = 0;
    // Reset: clears the right half's lines and filter state.
    virtual void clearRightHalf() noexcept = 0;

    void applyKnob(int index, int frame, int step) noexcept final;
    // The delay-half conversions of a knob step onto the words of any delay half
    // (parameter 20, 22 or 23 or the right half's equal of them at 24, 26, 27).
    void applyDelayKnob(DelayHalfState& half, int role, int frame, int step) noexcept;

    DualHeader& header() noexcept { return *header_; }
    MonoLine delayLine() const noexcept { return MonoLine(delayLine_, DelayHalf::kLineFrames - 1); }
    // Left and right wet words, 0 while the effect switch is off.
    float leftWet() const noexcept { return effectSwitchOn() ? header_->wet[0] : 0.0f; }
    float rightWet() const noexcept { return effectSwitchOn() ? header_->wet[1] : 0.0f; }
    // The right-half state record right after the header (each type asserts that
    // it ends before its first line).
    template <class State> State* rightState() noexcept {
        return reinterpret_cast<State*>(workMemory()->at(kRightStateOffset));
    }

private:
    void placeHeader() noexcept;

    const DualClassData& data_;
    const std::size_t delayLineOffset_;
    DualHeader* header_ = nullptr;
    float* delayLine_ = nullptr;
};
