// Built-in initial records from which a new host and every reset start.
#pragma once

#include "engine/host/GlobalRecord.h"
#include "engine/host/ModeRecords.h"

namespace zem {

const TrackRecord& defaultTrackRecord();
const ProgramRecord& initProgramTemplate();
const CombinationRecord& initCombinationTemplate();
const GlobalRecord& defaultGlobalRecord();

} // namespace zem
