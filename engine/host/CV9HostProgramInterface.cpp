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

// Bank and index bytes of the plug-in program's track, read under the engine lock
// (a program change on the render thread writes them).
CV9Host::PluginProgramRef CV9Host::pluginProgramRef() {
    std::lock_guard<EngineMutex> lock(engineLock);
    PluginProgramRef ref;
    ref.combination = getMode() == kHostModeCombination;
    if (ref.combination) {
        ref.bank = editor.combination[EditorState::kCombinationBank];
        ref.index = editor.combination[EditorState::kCombinationIndex];
    } else {
        const TrackRecord& t =
            getMode() == kHostModeProgram ? programMode.track : multi.tracks[size_t(getCurrentTrack())];
        ref.bank = t.bytes[TrackRecord::kBank];
        ref.index = t.bytes[TrackRecord::kIndex];
        ref.track = getCurrentTrack();
    }
    return ref;
}

void CV9Host::setProgram(int32_t index) {
    const PluginProgramRef ref = pluginProgramRef();
    if (index == ref.index) return;
    if (ref.combination)
        selectCombination(ref.bank, index);
    else
        selectProgram(ref.track, ref.bank, index, 0);
}

std::string CV9Host::pluginProgramName(int32_t index) {
    const PluginProgramRef ref = pluginProgramRef();
    if (ref.combination) return forPluginHost(getCombinationNameOfBank(ref.bank, index));
    return forPluginHost(getProgramNameOfBank(ref.bank, index));
}

std::string CV9Host::getProgramName() {
    return pluginProgramName(pluginProgramRef().index);
}

bool CV9Host::getProgramNameIndexed(int32_t, int32_t index, std::string& text) {
    text = pluginProgramName(index);
    return true;
}

} // namespace zem
