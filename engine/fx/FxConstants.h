// Constants of the effect unit and of the effect DSP classes.
// Shared by every thread; compile-time values only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem::fx {

constexpr float kEngineRate = 31250.0f; // Hz
constexpr int kEngineBlockFrames = 32;  // frames per engine block
constexpr int kMaxBlockFrames = 32;     // frames the unit's work buffers hold

constexpr int kEffectTypeCount = 35;   // effect types 0-34
constexpr int kEffectSlotCount = 2;    // FX1, FX2
constexpr int kEffectChannelCount = 4; // two stereo pairs in and out
constexpr int kRoutingCount = 3;       // 0 parallel, 1 serial with side input, 2 serial
constexpr int kDspCount = kEffectSlotCount * kEffectTypeCount; // 70 DSP objects per unit

// Work memory shared by the DSP objects of one slot.
constexpr std::size_t kEffectWorkMemoryBytes = 263048; // bytes
constexpr std::size_t kEffectWorkMemoryAlignment = 16; // bytes
constexpr std::size_t kEffectCommonBlockBytes = 480;   // bytes at the start of the work memory
constexpr std::size_t kEffectStateOffset = 480;        // byte where a class's state record starts
constexpr std::size_t kEffectAttachCopyBegin = 336;    // first template byte copied on attach
constexpr std::size_t kEffectResetClearBegin = 432;    // bytes 432-447 cleared by reset
constexpr std::size_t kEffectResetClearEnd = 448;

// DSP parameter index space of every effect class.
constexpr int kDspParameterCount = 32;      // indexes 0-31
constexpr int kWetLevelParameter = 3;       // 0..100 percent
constexpr int kSecondWetLevelParameter = 4; // 0..100 percent
constexpr int kEffectSwitchParameter = 5;   // 0 off, 1 on
constexpr int kFirstKnobParameter = 20;     // knob k (0-7) is parameter 20 + k
constexpr int kKnobCount = 8;
constexpr int kWetLevelSteps = 101;         // stored integers 0..100
constexpr int kSwitchSteps = 2;             // stored integers 0..1
constexpr float kSilentOutputLevel = 0.01f; // isSilent threshold of outputLevel

// Effect unit.
constexpr int kUnitParameterCount = 12;   // own parameters 0-11
constexpr int kFx1FlatParameterBase = 12; // flat indexes 12-43: FX1 parameters 0-31
constexpr int kFx2FlatParameterBase = 44; // flat indexes 44-75: FX2 parameters 0-31
constexpr int kFlatParameterCount = 76;
constexpr int kOwnParameterSlot = 2;  // setParameterValue slot of the unit's own parameters
constexpr int kUnitQueueCapacity = 1; // change-queue entries of every DSP object and of the unit

constexpr float kGainSmoothing = 0.995f;     // per-sample coefficient: 200-sample time constant
constexpr float kGainDenormalOffset = 0.01f; // added and removed each sample so a gain settles at 0
constexpr float kRoutingFadeDone = 0.01f;    // input gains at or below this let a routing change complete
constexpr float kSignalThreshold = 1.0f / 32768.0f; // |sample| above 2^-15 counts as signal
constexpr int kSilenceBlocksToStop = 500;           // silent blocks until a slot stops (0.512 s)
constexpr float kPanFullScale = 0.9980469f;         // 511/512, the largest mix gain
constexpr int kPanPositionCount = 101;              // positions 1-101, 51 centre; 0 is off
constexpr int kPanOnBit = 0x80;                     // host pan byte: bit 7 switch, bits 0-6 position
constexpr int kPanPositionMask = 0x7F;

} // namespace zem::fx
