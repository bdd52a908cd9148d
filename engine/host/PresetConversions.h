// Conversions from the encoding the preset resources store to the engine's own,
// applied whenever a preset program or combination is copied into engine data.
// Pure functions on byte images, any thread.
#pragma once

#include "engine/host/ModeRecords.h"

#include <cstdint>

namespace zem {

constexpr size_t kCompactProgramSize = 178; // a ProgramRecord before its drum kit

// Two effect-type bytes: preset 33 (no effect) becomes 0, any other v becomes v + 1.
// A preset value of 34 or more names no effect type and becomes 0 as well.
void convertPresetEffectTypes(uint8_t* types);
// Two effect pan bytes: 0 becomes 51, any other v becomes 0x80 | (102 - v).
void convertPresetEffectLevels(uint8_t* levels);
// A ProgramRecord holding a compact preset program: the two VDF bytes 93 and 134
// become 0x80, then the insert pans (65, 66) and types (59, 60) are converted.
void expandPresetProgram(ProgramRecord& program);
// A preset combination's master-effect block: pans (6, 7), then types (0, 1).
void convertPresetMasterEffect(MasterEffectRoutingBlock& block);

// A card kit's key pan 101, 102 or 103 stands for the sub bus at pan 0, 50 or 100;
// such a key gets bus 1 and that pan, any other key stays as it is.
void convertCardKeyPan(DrumKeyRecord& key, int pan);
void convertCardKitPans(DrumKitRecord& kit);

} // namespace zem
