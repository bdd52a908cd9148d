// The output side of one MIDI destination: keeps the destination and opens nothing,
// since nothing in the system sends MIDI out. Main thread.
#pragma once

#include "platform/midi/MidiSystem.h"

#include <cstdint>

namespace zem {

class MidiOutputPort {
public:
    MidiOutputPort(MidiSystem& system, uint32_t client, MidiEndpointRef destination);

    // Created, and its destination's entity (0 when the lookup fails) is entity.
    bool belongsToEntity(uint32_t entity) const;

    uint32_t client() const { return client_; }
    MidiEndpointRef destination() const { return destination_; }
    bool created() const { return created_; }
    MidiPortRef port() const { return port_; }

private:
    MidiSystem& system_;
    uint32_t client_;
    MidiEndpointRef destination_;
    bool created_ = true; // stands for the destination; no platform port to fail
    MidiPortRef port_ = 0;
};

} // namespace zem
