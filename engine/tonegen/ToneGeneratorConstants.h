// Sizes, periods and rates of the tone generator: parts, voices, rings, outputs.
// Constants only; any thread.
#pragma once

#include <cstdint>

namespace zem {

constexpr int kToneGeneratorPartCount = 9;     // parts 0-7 plus the preview part 8
constexpr int kToneGeneratorChannelCount = 16; // MIDI channels 1-16 as 0-15
constexpr int kVoiceLimit = 64;                // voices in use; fixed
constexpr int kVoiceSlotCount = 256;           // voice slots held by the voice blocks
constexpr int kVoiceBlockCount = 64;           // blocks of four slots, allocated at construction
constexpr int kPartOutputCount = 36;           // 4 channels per part: first pair L/R, second pair L/R
constexpr int kToneEventRingSize = 1024;       // MIDI events queued between blocks
constexpr int kActivityPeriod = 3125;          // samples between activity rebuilds (0.1 s)
constexpr int kControlPeriod = 660;            // samples between control-rate updates
constexpr int kVoiceStartDelay = 32;           // samples from note-on to voice start
constexpr int kFadeSamples = 32;               // samples a faded voice takes to reach 0
constexpr float kInitialToneRate = 44100.0f;   // Hz, before the host sets the engine rate
constexpr float kOsc2DelayUnit = 41.25f;       // samples per OSC 2 start-delay table unit
constexpr int kOsc2DelayCount = 100;           // ProgramRecord byte 23 range 0-99
constexpr float kSilentAmplitude = 0.00001f;   // below this a finished voice goes silent
constexpr int32_t kMidiBendCentre = 8192;

// Accumulator layout: index = pair base + part.
constexpr int kFirstLeftBase = 0;
constexpr int kFirstRightBase = 9;
constexpr int kSecondLeftBase = 18;
constexpr int kSecondRightBase = 27;

} // namespace zem
