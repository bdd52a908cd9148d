// The delay-plus-reverb family (types 26 "Delay / Hall" and 27 "Delay / Room"):
// the left input runs through the delay half; the right input, scaled by its wet
// level, passes a two-stage input filter into a pre-delay line; one tap feeds two
// series all-passes and four damped combs, whose collector sum a third all-pass
// diffuses; two more taps go straight to the output. The two types differ only
// in their DelayReverbClassData. Render thread, under the effect lock; parameter
// changes under the same lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxDualDsp.h"
#include "engine/fx/ReverbLaneTable.h"
#include "engine/fx/ShelfSection.h"

struct DelayReverbClassData {
    DualClassData dual;
    float allpassTapBase;                 // frames behind the pre-delay's first tap
    float rightTapBase;                   // frames
    std::array<float, 3> allpass;         // g0, g1, g2
    float directGain;                     // gd
    float rightGain;                      // gr
    std::array<float, 4> collector;       // c0-c3
    std::array<int32_t, 3> allpassDelays; // d0, d1, d2: frames
    std::array<int32_t, 4> combDelays;    // frames
    std::array<int32_t, 4> collectorTaps; // frames
    ShelfSection inputFirst;              // {f0, f1, h0}: y = h0 (x + f0 x') + f1 y'
    ShelfSection inputSecond;             // {f2, f3, h1}: P[n] = h1 (y + f2 y') + f3 P[n + 1]
    const ReverbLaneTable* reverbTime;    // 98 rows, parameter 24; not owned
    const ReverbLaneTable* damping;       // 100 rows, parameter 26; not owned
};

// Right-half words of types 26-27, after the dual header.
struct DelayReverbState {
    float allpass[3];   // g0, g1, g2
    float directGain;   // gd
    float rightGain;    // gr
    float collector[4]; // c0-c3
    int32_t allpassTap; // pre-delay line taps, frames (parameter 27)
    int32_t directTap;
    int32_t rightTap;
    int32_t allpassDelay[3]; // d0, d1, d2: frames
    int32_t combDelay[4];    // frames
    int32_t collectorTap[4]; // frames
    float combDamping[4];    // parameter 26
    float combInput[4];      // parameter 26
    float combFeedback[4];   // parameter 24
    ShelfSection inputFirst;
    ShelfSection inputSecond;
    float previousInput; // x'
    float previousFirst; // y'
    float feedGain;      // all-pass feed gain, 1.0
    int32_t position;    // reverb lines, counts down
};

class CV9fxDLYRVBDsp : public CV9fxDualDsp {
public:
    static constexpr int kReverbTimeParameter = 24;
    static constexpr int kHighDampParameter = 26;
    static constexpr int kPreDelayParameter = 27;  // ms 0..150
    static constexpr int32_t kPreDelayMinimum = 6; // frames between the input and the direct tap at 0 ms
    static constexpr std::size_t kPreDelayLineOffset = 880; // bytes, 16,384 floats
    static constexpr uint32_t kPreDelayLineFrames = 16384;
    static constexpr std::size_t kAllpassLineOffset = 66416; // bytes, 1,024 frames of four floats
    static constexpr uint32_t kAllpassLineFrames = 1024;
    static constexpr std::size_t kCombLineOffset = 82800; // bytes, 4,096 frames of four floats
    static constexpr uint32_t kCombLineFrames = 4096;
    static constexpr std::size_t kDelayLineOffset = 148336; // bytes, 16,384 floats

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxDLYRVBDsp(EffectWorkMemory* memory, int64_t queueCapacity, const DelayReverbClassData& data);

    const DelayReverbClassData& classData() const noexcept { return data_; }
    const DelayReverbState& reverb() const noexcept { return *right_; }

protected:
    void applyRightKnob(int index, int frame, int step) noexcept override;
    void placeRightHalf() noexcept override;
    void loadRightTemplate() noexcept override;
    void clearRightHalf() noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    const DelayReverbClassData& data_;
    DelayReverbState template_{};
    DelayReverbState* right_ = nullptr;
    float* preDelayLine_ = nullptr;
    float* allpassLine_ = nullptr;
    float* combLine_ = nullptr;
};
