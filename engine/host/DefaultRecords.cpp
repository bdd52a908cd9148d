#include "engine/host/DefaultRecords.h"

namespace zem {

const TrackRecord& defaultTrackRecord() {
    static const TrackRecord record{};
    return record;
}

const ProgramRecord& initProgramTemplate() {
    static const ProgramRecord record{};
    return record;
}

const CombinationRecord& initCombinationTemplate() {
    static const CombinationRecord record{};
    return record;
}

const GlobalRecord& defaultGlobalRecord() {
    static const GlobalRecord record{};
    return record;
}

} // namespace zem
