// Test harness for the modulation effect classes (types 12-19, 24, 25): makes one
// DSP object with its own work memory, starts it as the effect unit does
// (attach, reset, activate, wet levels, switch on) with the host's initial knob
// values, and renders whole signals in 32-frame blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/EffectTypeTable.h"
#include "engine/fx/FxConstants.h"

namespace modtest {

constexpr int kBlock = 32;
constexpr int kUnset = INT_MIN; // knob the host does not show: the class default stays

struct HostInitialValues {
    int type;
    int knobs[8];
    int wetLevel; // percent
};

// The host's initial knob values and default wet level of each type.
inline constexpr HostInitialValues kHostInitial[] = {
    {12, {60, 9, 3, kUnset, 10, kUnset, 0, 0}, 40},
    {13, {20, 79, 2, kUnset, 5, kUnset, 0, 0}, 40},
    {14, {70, 5, 6, -75, 0, kUnset, 0, 0}, 60},
    {15, {37, 6, 6, 80, 25, kUnset, 0, 0}, 75},
    {16, {60, 22, 0, -75, 99, kUnset, kUnset, kUnset}, 75},
    {17, {69, 18, 3, 87, 99, kUnset, kUnset, kUnset}, 40},
    {18, {80, 52, 0, 99, kUnset, kUnset, 0, 0}, 100},
    {19, {63, 109, 3, 0, kUnset, kUnset, 0, 0}, 100},
    {24, {80, kUnset, kUnset, kUnset, kUnset, kUnset, 0, 0}, 50},
    {25, {62, kUnset, 5, kUnset, kUnset, kUnset, kUnset, kUnset}, 100},
};

inline const HostInitialValues& hostInitial(int type) {
    for (const HostInitialValues& row : kHostInitial) {
        if (row.type == type) return row;
    }
    return kHostInitial[0];
}

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

class DspHarness {
public:
    explicit DspHarness(int type, int64_t queueCapacity = 8)
        : type_(type), dsp_(effectTypeTable()[type].create(nullptr, queueCapacity)) {
        start();
    }

    // The effect unit's order when a type becomes current, then the host's values.
    void start() {
        dsp_->attachWorkMemory(dsp_->workMemory());
        dsp_->reset();
        dsp_->activate();
        const HostInitialValues& host = hostInitial(type_);
        setValue(zem::fx::kWetLevelParameter, host.wetLevel);
        setValue(zem::fx::kSecondWetLevelParameter, host.wetLevel);
        setValue(zem::fx::kEffectSwitchParameter, 1);
        for (int k = 0; k < 8; ++k) {
            const int index = zem::fx::kFirstKnobParameter + k;
            if (host.knobs[k] == kUnset) {
                dsp_->setParameter(index, 0, dsp_->getDefaultParameter(index));
            } else {
                setValue(index, host.knobs[k]);
            }
        }
    }

    // A stored integer value, converted as the effect unit converts it.
    float setValue(int index, int value, int frame = 0) {
        return dsp_->setParameter(index, frame, dsp_->toNormalized(index, value));
    }

    Stereo render(const std::vector<float>& left, const std::vector<float>& right) {
        Stereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
        for (std::size_t start = 0; start < left.size(); start += kBlock) {
            const int frames = static_cast<int>(std::min<std::size_t>(kBlock, left.size() - start));
            const float* in[2] = {left.data() + start, right.data() + start};
            float* o[2] = {out.left.data() + start, out.right.data() + start};
            dsp_->process(in, o, frames, 0);
            dsp_->clearParameterQueue();
        }
        return out;
    }
    Stereo render(const std::vector<float>& both) { return render(both, both); }

    CV9fxDsp& dsp() { return *dsp_; }
    template <class T> T& as() { return dynamic_cast<T&>(*dsp_); }

private:
    int type_;
    std::unique_ptr<CV9fxDsp> dsp_;
};

inline std::vector<float> impulse(std::size_t length, float amplitude = 0.5f, std::size_t at = 0) {
    std::vector<float> v(length, 0.0f);
    if (at < length) v[at] = amplitude;
    return v;
}

inline std::vector<float> noise(std::size_t length, float amplitude, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(length);
    for (float& x : v) x = dist(rng);
    return v;
}

inline std::vector<float> sine(std::size_t length, float amplitude, double hz) {
    std::vector<float> v(length);
    for (std::size_t i = 0; i < length; ++i) {
        v[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * hz * i / 31250.0));
    }
    return v;
}

inline std::size_t argMaxAbs(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    std::size_t best = from;
    for (std::size_t i = from; i < to; ++i) {
        if (std::fabs(v[i]) > std::fabs(v[best])) best = i;
    }
    return best;
}

inline float peakAbs(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(v[i]));
    return peak;
}

} // namespace modtest
