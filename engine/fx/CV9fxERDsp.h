// The early-reflection family (types 7-9): the summed input runs through a low
// and a high shelf into a delay line; 25 weighted taps, spread by the reflection
// time and shifted by the pre-delay, are summed, diffused by two series all-passes
// and split into left and right by two more; the wet level crossfades. The three
// type classes differ only in their tap gains and defaults. Render thread, under
// the effect lock; parameter changes under the same lock.
#pragma once

#include <array>
#include <cstdint>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/EarlyReflectionState.h"
#include "engine/fx/EffectKnobRange.h"

struct EarlyReflectionClassData {
  std::array<EffectKnobRange, 8> knobs;                    // parameters 20-27
  std::array<float, kReflectionTapCount> tapGains;         // in tap order
  float defaultWetLevel;                                   // percent
};

class CV9fxERDsp : public CV9fxDsp {
 public:
  static constexpr int kReflectionTimeParameter = 20;  // steps 1..80: the host's stored value + 10
  static constexpr int kPreDelayParameter = 21;        // ms 0..200
  static constexpr int kHighEqParameter = 26;
  static constexpr int kLowEqParameter = 27;
  static constexpr int kLastTapFrame = 31259;          // taps are limited to 0..31,259 frames

  // ms per unit of reflection time for each of the 25 taps.
  static const std::array<float, kReflectionTapCount>& reflectionTimeTable() noexcept;
  // Frames of tap i (0-24) for a reflection time step and a pre-delay in ms:
  // truncate(clamp((F[i] x time + preDelay) x 31.25 + 1, 0, 31,259)).
  static int32_t tapFrames(int tap, float reflectionTime, float preDelay) noexcept;
  // Frames of all-pass k (0-3) for a reflection time step: truncate(step x factor[k]) + 1.
  static int32_t allpassFrames(int allpass, int reflectionTime) noexcept;

  // data: the type's class data, kept for the object's life (not owned).
  CV9fxERDsp(EffectWorkMemory* memory, int64_t queueCapacity, const EarlyReflectionClassData& data);

  float toNormalized(int index, int value) const noexcept override;
  int fromNormalized(int index, float x) const noexcept override;
  float setParameter(int index, int frame, float x) noexcept override;
  float getParameter(int index) const noexcept override;
  float getDefaultParameter(int index) const noexcept override;
  void reset() noexcept override;
  void activate() noexcept override;
  void attachWorkMemory(EffectWorkMemory* memory) noexcept override;

  EarlyReflectionState& state() noexcept { return *state_; }

 protected:
  void processSamples(const float* const* inputs, float* const* outputs, int frames,
                      int channel) noexcept override;

 private:
  void placeState() noexcept;
  void loadDefaultSteps() noexcept;
  void queueTaps(int frame) noexcept;

  const EarlyReflectionClassData& data_;
  EarlyReflectionState template_{};
  std::array<float, 8> knobValues_{};
  EarlyReflectionState* state_ = nullptr;
  float preDelayStep_ = 0.0f;        // ms, current step of parameter 21
  float reflectionTimeStep_ = 0.0f;  // current step of parameter 20
};
