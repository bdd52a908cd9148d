// Calls the sound selections make into other families of the host: the tone
// generator, the MIDI intake and the program parameters.
#include "engine/host/CV9Host.h"

namespace zem {

// One MIDI message into the tone generator's ring, taking effect at the start of the
// next block; the caller holds the engine lock.
void CV9Host::queueToneGeneratorMessage(int status, int data1, int data2) noexcept {
    toneGenerator.queueMidiEvent(status, data1, data2, 0);
}

// Playing program `part` was replaced whole by a selection. The tone generator reads
// the playing records through the pointers bound at start-up and the voices were cut,
// so the next note starts from the new program; nothing is cached to refresh.
void CV9Host::reloadPlayingPart(int) noexcept {}

// Clears the pending flag of a channel's bank-select latch (0-15), keeping the bank.
void CV9Host::clearBankSelectRequest(int channel) noexcept {
    bankLatches[size_t(channel & 15)].pending = 0;
}

void CV9Host::retimeTrackMgs(int part, bool fromPlayingCopy) {
    updatePitchMgSyncRate(part, fromPlayingCopy, programEditTempo());
    updateVdfMgSyncRate(part, fromPlayingCopy, programEditTempo());
    updateVdaMgSyncRate(part, fromPlayingCopy, programEditTempo());
}

} // namespace zem
