/*
 * Keeps a destination reference and asks the MIDI system for its entity at each query.
 */
#include "app/midi/MidiOutputPort.h"

namespace zem {

MidiOutputPort::MidiOutputPort(MidiSystem& system, uint32_t client, MidiEndpointRef destination)
    : system_(system), client_(client), destination_(destination) {}

bool MidiOutputPort::belongsToEntity(uint32_t entity) const {
    if (!created_) return false;
    uint32_t own = 0;
    // A failed lookup therefore matches entity 0, unlike in MidiInputEndpoint.
    if (!system_.endpointEntity(destination_, own)) own = 0;
    return own == entity;
}

} // namespace zem
