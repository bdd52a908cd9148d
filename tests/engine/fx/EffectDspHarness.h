// Drives one effect DSP object the way the effect unit does: attach to a slot
// memory, reset, activate, defaults of parameters 3-31, then the host's knob
// values and wet level, in 32-frame blocks with the change queue cleared after
// each block. Test support for the effect-type suites.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/EffectWorkMemory.h"

// Fails at the first sample that is not finite or lies outside -1..1; what names the input.
inline void expectFiniteAndBounded(const std::vector<float>& v, const char* what) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        ASSERT_TRUE(std::isfinite(v[i]) && std::fabs(v[i]) <= 1.0f)
            << what << " sample " << i << " = " << v[i];
    }
}

struct WorkMemoryDeleter {
    void operator()(EffectWorkMemory* memory) const { freeEffectWorkMemory(memory); }
};
using WorkMemoryPtr = std::unique_ptr<EffectWorkMemory, WorkMemoryDeleter>;

using DspMaker = std::function<std::unique_ptr<CV9fxDsp>(EffectWorkMemory*, int64_t)>;

// The values the host pushes when a type is chosen: eight knob integers and the wet level.
struct HostSettings {
    std::array<int, 8> knobs;
    int wetLevel; // percent
};

class EffectDspHarness {
public:
    static constexpr int kBlock = 32;

    explicit EffectDspHarness(const DspMaker& make, int64_t queueCapacity = 1)
        : memory_(allocateEffectWorkMemory()), dsp_(make(memory_.get(), queueCapacity)) {}

    CV9fxDsp& dsp() { return *dsp_; }

    void makeCurrent(const HostSettings& host, bool switchOn = true) {
        dsp_->attachWorkMemory(memory_.get());
        dsp_->reset();
        dsp_->activate();
        dsp_->setParameter(3, 0, dsp_->getDefaultParameter(3));
        dsp_->setParameter(4, 0, dsp_->getDefaultParameter(4));
        for (int index = 3; index < 32; ++index)
            dsp_->setParameter(index, 0, dsp_->getDefaultParameter(index));
        for (int k = 0; k < 8; ++k) setKnob(k, host.knobs[k]);
        setInteger(3, host.wetLevel);
        setInteger(4, host.wetLevel);
        setInteger(5, switchOn ? 1 : 0);
    }

    // As the unit's setParameterValue: the integer normalised by the class, frame 0.
    float setInteger(int index, int value, int frame = 0) {
        return dsp_->setParameter(index, frame, dsp_->toNormalized(index, value));
    }
    float setKnob(int knob, int value) { return setInteger(20 + knob, value); }

    // Renders left/right in place, block by block.
    void render(std::vector<float>& left, std::vector<float>& right) {
        const std::size_t frames = std::min(left.size(), right.size());
        for (std::size_t start = 0; start < frames; start += kBlock) {
            const int n = static_cast<int>(std::min<std::size_t>(kBlock, frames - start));
            float* channels[2] = {left.data() + start, right.data() + start};
            dsp_->process(channels, channels, n, 0);
            dsp_->clearParameterQueue();
        }
    }

    // Renders copies of left/right and expects both outputs finite and within -1..1.
    void renderAndCheck(std::vector<float> left, std::vector<float> right, const char* what) {
        render(left, right);
        expectFiniteAndBounded(left, what);
        expectFiniteAndBounded(right, what);
    }

private:
    WorkMemoryPtr memory_;
    std::unique_ptr<CV9fxDsp> dsp_;
};

template <class Dsp> DspMaker dspMaker() {
    return [](EffectWorkMemory* memory, int64_t capacity) { return std::make_unique<Dsp>(memory, capacity); };
}

inline int firstNonZero(const std::vector<float>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != 0.0f) return static_cast<int>(i);
    }
    return -1;
}
