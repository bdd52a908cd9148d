// Built-in initial records from which a new host and every reset start. Each is
// built once, on first use, and never changes afterwards; any thread may read them.
#pragma once

#include "engine/host/GlobalRecord.h"
#include "engine/host/ModeRecords.h"

namespace zem {

// Neutral track: level 80, outputs 1 / 2, pan centre, full zones, receive all,
// channel 0 switched off, insert switch 0, sends 99 / 99 to buses 0 / 1.
const TrackRecord& defaultTrackRecord();
// "Init Drumkit": key k plays note k, note-on receive only, main bus, pan centre.
const DrumKitRecord& initDrumKitTemplate();
// "Init Prog   " with its neutral sound bytes and a drum kit whose notes are all 0.
const ProgramRecord& initProgramTemplate();
const CombinationRecord& initCombinationTemplate();
// Tracks as the default track with insert switch 1 and sends 0 / 0.
const MultiRecord& initMultiTemplate();
const ProgramModeRecord& initProgramModeTemplate();
const GlobalRecord& defaultGlobalRecord();
const PartRecord& initialPartRecord(); // all flags clear

} // namespace zem
