// Where the host calls into the tone generator and drains its event ring. Each
// call is made with the engine lock held by the caller.
#include "engine/host/CV9Host.h"

namespace zem {

void CV9Host::drainHostEvents() noexcept {}
void CV9Host::resetToneGenerator() noexcept {}
void CV9Host::resetToneGeneratorChannels() noexcept {}
void CV9Host::killPartVoices(int) noexcept {}
void CV9Host::resetMidiChannel(int) noexcept {}
void CV9Host::retimeTempoSyncedMgs() {}

} // namespace zem
