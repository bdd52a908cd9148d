// Calls the sound selections make into other families of the host. Each body is
// completed by its family; until then a call leaves that family's state as it is.
#include "engine/host/CV9Host.h"

namespace zem {

// ---- Tone generator (made with the engine lock held where noted) -----------------------

// One MIDI message into the tone generator's ring (ToneGenerator::queueMidiEvent with
// frame offset 0); the caller holds the engine lock.
void CV9Host::queueToneGeneratorMessage(int, int, int) noexcept {}

// Playing program `part` was replaced whole by a selection. The tone generator reads
// the playing records through the pointers bound at start-up; anything it derives
// from a part's program ahead of the next note is refreshed here.
void CV9Host::reloadPlayingPart(int) noexcept {}

// ---- MIDI intake ------------------------------------------------------------------------

// Clears the pending flag of a channel's bank-select latch (0-15), keeping the bank.
void CV9Host::clearBankSelectRequest(int) noexcept {}

// Clears the host's pitch-bend and modulation-wheel state.
void CV9Host::clearWheelState() noexcept {}

// ---- Program parameters -----------------------------------------------------------------

// Recomputes the tempo-synchronised pitch, VDF and VDA MG rates of a part from its
// playing program with the owner's tempo.
void CV9Host::retimeTrackMgs(int) {}

// ---- Track offsets and effect routing -----------------------------------------------------

// Refreshes the offset base of a track (0-7) in a playing mode from its edit program.
void CV9Host::refreshTrackOffsetBase(int32_t, int) {}

// Sends the insert block of a part's playing program (parts 0-8) to its unit.
void CV9Host::pushInsertEffectSettings(int) {}

// Sends the playing master-effect block to the master unit.
void CV9Host::pushMasterEffectSettings() {}

} // namespace zem
