#include "engine/fx/EffectTypeTable.h"

#include "engine/fx/CV9fx000Dsp.h"
#include "engine/fx/CV9fx010Dsp.h"
#include "engine/fx/CV9fx011Dsp.h"
#include "engine/fx/CV9fx020Dsp.h"
#include "engine/fx/CV9fx021Dsp.h"
#include "engine/fx/CV9fx022Dsp.h"

namespace {

// Rows whose class is not built yet run the pass-through class CV9fx000Dsp, so
// choosing such a type leaves the signal dry. Each effect class replaces the
// factory of its own row (and adds its include above).
constexpr EffectDspFactory kPassThrough = &makeEffectDsp<CV9fx000Dsp>;

constexpr EffectTypeTable kTable = {{
    {EffectType::NoEffect, "No Effect", &makeEffectDsp<CV9fx000Dsp>},
    {EffectType::Hall, "Hall", kPassThrough},
    {EffectType::EnsembleHall, "Ensemble Hall", kPassThrough},
    {EffectType::ConcertHall, "Concert Hall", kPassThrough},
    {EffectType::Room, "Room", kPassThrough},
    {EffectType::LargeRoom, "Large Room", kPassThrough},
    {EffectType::LiveStage, "Live Stage", kPassThrough},
    {EffectType::EarlyReflection1, "Early Reflection 1", kPassThrough},
    {EffectType::EarlyReflection2, "Early Reflection 2", kPassThrough},
    {EffectType::EarlyReflection3, "Early Reflection 3", kPassThrough},
    {EffectType::StereoDelay, "Stereo Delay", &makeEffectDsp<CV9fx010Dsp>},
    {EffectType::CrossDelay, "Cross Delay", &makeEffectDsp<CV9fx011Dsp>},
    {EffectType::StereoChorus1, "Stereo Chorus 1", kPassThrough},
    {EffectType::StereoChorus2, "Stereo Chorus 2", kPassThrough},
    {EffectType::StereoFlanger, "Stereo Flanger", kPassThrough},
    {EffectType::CrossFlanger, "Cross Flanger ", kPassThrough},  // the trailing blank is part of the name
    {EffectType::Phaser1, "Phaser 1", kPassThrough},
    {EffectType::Phaser2, "Phaser 2", kPassThrough},
    {EffectType::StereoTremolo1, "Stereo Tremolo 1", kPassThrough},
    {EffectType::StereoTremolo2, "Stereo Tremolo 2", kPassThrough},
    {EffectType::Equalizer, "Equalizer", &makeEffectDsp<CV9fx020Dsp>},
    {EffectType::OverDrive, "Over Drive", &makeEffectDsp<CV9fx021Dsp>},
    {EffectType::Distortion, "Distortion", &makeEffectDsp<CV9fx022Dsp>},
    {EffectType::Exciter, "Exciter", kPassThrough},
    {EffectType::SymphonicEnsemble, "Symphonic Ensemble", kPassThrough},
    {EffectType::RotarySpeaker, "Rotary Speaker", kPassThrough},
    {EffectType::DelayHall, "Delay / Hall", kPassThrough},
    {EffectType::DelayRoom, "Delay / Room", kPassThrough},
    {EffectType::DelayEarlyReflection, "Delay / Early Reflection", kPassThrough},
    {EffectType::DelayDelay, "Delay / Delay", kPassThrough},
    {EffectType::DelayChorus, "Delay / Chorus", kPassThrough},
    {EffectType::DelayFlanger, "Delay / Flanger", kPassThrough},
    {EffectType::DelayPhaser, "Delay / Phaser", kPassThrough},
    {EffectType::DelayTremolo, "Delay / Tremolo", kPassThrough},
    {EffectType::Compressor, "Compressor", kPassThrough},
}};

constexpr bool rowsInTypeOrder() {
  for (int t = 0; t < zem::fx::kEffectTypeCount; ++t) {
    if (static_cast<int>(kTable[t].type) != t) return false;
  }
  return true;
}
static_assert(rowsInTypeOrder(), "row n of the effect-type table must describe type n");

}  // namespace

const EffectTypeTable& effectTypeTable() noexcept { return kTable; }

const char* effectTypeName(int type) noexcept {
  if (type < 0 || type >= zem::fx::kEffectTypeCount) return "";
  return kTable[type].name;
}
