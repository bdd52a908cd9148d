/*
 * Maps each effect type number to its display name and to the factory for its DSP class. The type
 * number is itself the row index, so a lookup is a plain array access with no search. That makes
 * row order part of the contract, and a compile-time check stops the build when a row sits in the
 * wrong place. Callers either take the whole table by reference or ask for a single name by
 * number, and only the name lookup checks the range.
 */
#include "engine/fx/EffectTypeTable.h"

#include "engine/fx/CV9fx000Dsp.h"
#include "engine/fx/CV9fx001Dsp.h"
#include "engine/fx/CV9fx002Dsp.h"
#include "engine/fx/CV9fx003Dsp.h"
#include "engine/fx/CV9fx004Dsp.h"
#include "engine/fx/CV9fx005Dsp.h"
#include "engine/fx/CV9fx006Dsp.h"
#include "engine/fx/CV9fx007Dsp.h"
#include "engine/fx/CV9fx008Dsp.h"
#include "engine/fx/CV9fx009Dsp.h"
#include "engine/fx/CV9fx010Dsp.h"
#include "engine/fx/CV9fx011Dsp.h"
#include "engine/fx/CV9fx012Dsp.h"
#include "engine/fx/CV9fx013Dsp.h"
#include "engine/fx/CV9fx014Dsp.h"
#include "engine/fx/CV9fx015Dsp.h"
#include "engine/fx/CV9fx016Dsp.h"
#include "engine/fx/CV9fx017Dsp.h"
#include "engine/fx/CV9fx018Dsp.h"
#include "engine/fx/CV9fx019Dsp.h"
#include "engine/fx/CV9fx020Dsp.h"
#include "engine/fx/CV9fx021Dsp.h"
#include "engine/fx/CV9fx022Dsp.h"
#include "engine/fx/CV9fx023Dsp.h"
#include "engine/fx/CV9fx024Dsp.h"
#include "engine/fx/CV9fx025Dsp.h"
#include "engine/fx/CV9fx026Dsp.h"
#include "engine/fx/CV9fx027Dsp.h"
#include "engine/fx/CV9fx028Dsp.h"
#include "engine/fx/CV9fx029Dsp.h"
#include "engine/fx/CV9fx030Dsp.h"
#include "engine/fx/CV9fx031Dsp.h"
#include "engine/fx/CV9fx032Dsp.h"
#include "engine/fx/CV9fx033Dsp.h"
#include "engine/fx/CV9fx034Dsp.h"

namespace {

// Rows whose class is not built yet run the pass-through class CV9fx000Dsp, so
// choosing such a type leaves the signal dry. Each effect class replaces the
// factory of its own row (and adds its include above).
constexpr EffectDspFactory kPassThrough = &makeEffectDsp<CV9fx000Dsp>;

// Built at compile time, so it is ready before any start-up code runs and is never written. Each
// factory is an instantiation of makeEffectDsp, so the class's header must be included above. A
// new type goes in at the position of its number, not simply where it reads well: Compressor is
// type 34 and therefore row 34.
constexpr EffectTypeTable kTable = {{
    {EffectType::NoEffect, "No Effect", &makeEffectDsp<CV9fx000Dsp>},
    {EffectType::Hall, "Hall", &makeEffectDsp<CV9fx001Dsp>},
    {EffectType::EnsembleHall, "Ensemble Hall", &makeEffectDsp<CV9fx002Dsp>},
    {EffectType::ConcertHall, "Concert Hall", &makeEffectDsp<CV9fx003Dsp>},
    {EffectType::Room, "Room", &makeEffectDsp<CV9fx004Dsp>},
    {EffectType::LargeRoom, "Large Room", &makeEffectDsp<CV9fx005Dsp>},
    {EffectType::LiveStage, "Live Stage", &makeEffectDsp<CV9fx006Dsp>},
    {EffectType::EarlyReflection1, "Early Reflection 1", &makeEffectDsp<CV9fx007Dsp>},
    {EffectType::EarlyReflection2, "Early Reflection 2", &makeEffectDsp<CV9fx008Dsp>},
    {EffectType::EarlyReflection3, "Early Reflection 3", &makeEffectDsp<CV9fx009Dsp>},
    {EffectType::StereoDelay, "Stereo Delay", &makeEffectDsp<CV9fx010Dsp>},
    {EffectType::CrossDelay, "Cross Delay", &makeEffectDsp<CV9fx011Dsp>},
    {EffectType::StereoChorus1, "Stereo Chorus 1", &makeEffectDsp<CV9fx012Dsp>},
    {EffectType::StereoChorus2, "Stereo Chorus 2", &makeEffectDsp<CV9fx013Dsp>},
    {EffectType::StereoFlanger, "Stereo Flanger", &makeEffectDsp<CV9fx014Dsp>},
    {EffectType::CrossFlanger, "Cross Flanger ",
     &makeEffectDsp<CV9fx015Dsp>}, // the trailing blank is part of the name
    {EffectType::Phaser1, "Phaser 1", &makeEffectDsp<CV9fx016Dsp>},
    {EffectType::Phaser2, "Phaser 2", &makeEffectDsp<CV9fx017Dsp>},
    {EffectType::StereoTremolo1, "Stereo Tremolo 1", &makeEffectDsp<CV9fx018Dsp>},
    {EffectType::StereoTremolo2, "Stereo Tremolo 2", &makeEffectDsp<CV9fx019Dsp>},
    {EffectType::Equalizer, "Equalizer", &makeEffectDsp<CV9fx020Dsp>},
    {EffectType::OverDrive, "Over Drive", &makeEffectDsp<CV9fx021Dsp>},
    {EffectType::Distortion, "Distortion", &makeEffectDsp<CV9fx022Dsp>},
    {EffectType::Exciter, "Exciter", &makeEffectDsp<CV9fx023Dsp>},
    {EffectType::SymphonicEnsemble, "Symphonic Ensemble", &makeEffectDsp<CV9fx024Dsp>},
    {EffectType::RotarySpeaker, "Rotary Speaker", &makeEffectDsp<CV9fx025Dsp>},
    {EffectType::DelayHall, "Delay / Hall", &makeEffectDsp<CV9fx026Dsp>},
    {EffectType::DelayRoom, "Delay / Room", &makeEffectDsp<CV9fx027Dsp>},
    {EffectType::DelayEarlyReflection, "Delay / Early Reflection", &makeEffectDsp<CV9fx028Dsp>},
    {EffectType::DelayDelay, "Delay / Delay", &makeEffectDsp<CV9fx029Dsp>},
    {EffectType::DelayChorus, "Delay / Chorus", &makeEffectDsp<CV9fx030Dsp>},
    {EffectType::DelayFlanger, "Delay / Flanger", &makeEffectDsp<CV9fx031Dsp>},
    {EffectType::DelayPhaser, "Delay / Phaser", &makeEffectDsp<CV9fx032Dsp>},
    {EffectType::DelayTremolo, "Delay / Tremolo", &makeEffectDsp<CV9fx033Dsp>},
    {EffectType::Compressor, "Compressor", &makeEffectDsp<CV9fx034Dsp>},
}};

// Compares each row's type with its index and gives up at the first mismatch. If the Hall row were
// removed, Ensemble Hall (type 2) would move to row 1 and the test would fail at t = 1. Names and
// factories are not compared, so keeping those matched to the type is up to whoever edits a row.
constexpr bool rowsInTypeOrder() {
    for (int t = 0; t < zem::fx::kEffectTypeCount; ++t) {
        if (static_cast<int>(kTable[t].type) != t) return false;
    }
    return true;
}
static_assert(rowsInTypeOrder(), "row n of the effect-type table must describe type n");

} // namespace

// Hands out the one shared table, not a copy; the reference stays valid for the whole run. Code
// that indexes it must keep the type within 0 to kEffectTypeCount - 1 itself.
const EffectTypeTable& effectTypeTable() noexcept {
    return kTable;
}

const char* effectTypeName(int type) noexcept {
    // The parameter is signed, so both ends are tested before indexing; kEffectTypeCount itself is
    // already out of range. Unknown numbers still get a valid string pointer, not null.
    if (type < 0 || type >= zem::fx::kEffectTypeCount) return "";
    return kTable[type].name;
}
