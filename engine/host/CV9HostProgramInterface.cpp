// The plug-in program interface: the 100 programs are the sounds of the current
// bank, the combinations of the current combination's bank in combination mode,
// the programs of the current track's bank otherwise. Main thread.
#include "engine/host/CV9Host.h"

#include <string>

namespace zem {

namespace {

// Characters 126 and 127 show as arrows on the instrument; a plug-in host gets ">" and "<".
std::string forPluginHost(std::string name) {
    for (char& c : name) {
        if (c == 126)
            c = '>';
        else if (c == 127)
            c = '<';
    }
    return name;
}

} // namespace

const TrackRecord& CV9Host::pluginProgramTrack() {
    if (getMode() == kHostModeProgram) return programMode.track;
    return multi.tracks[size_t(getCurrentTrack())];
}

void CV9Host::setProgram(int32_t index) {
    if (getMode() == kHostModeCombination) {
        if (index != getCurrentCombinationIndex()) selectCombination(getCurrentCombinationBank(), index);
        return;
    }
    const TrackRecord& track = pluginProgramTrack();
    if (index != track.bytes[TrackRecord::kIndex])
        selectProgram(getCurrentTrack(), track.bytes[TrackRecord::kBank], index, 0);
}

std::string CV9Host::pluginProgramName(int32_t index) {
    if (getMode() == kHostModeCombination)
        return forPluginHost(getCombinationNameOfBank(getCurrentCombinationBank(), index));
    return forPluginHost(getProgramNameOfBank(pluginProgramTrack().bytes[TrackRecord::kBank], index));
}

std::string CV9Host::getProgramName() {
    if (getMode() == kHostModeCombination) return pluginProgramName(getCurrentCombinationIndex());
    return pluginProgramName(pluginProgramTrack().bytes[TrackRecord::kIndex]);
}

bool CV9Host::getProgramNameIndexed(int32_t, int32_t index, std::string& text) {
    text = pluginProgramName(index);
    return true;
}

} // namespace zem
