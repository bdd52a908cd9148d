// One input connected to one MIDI source, or the application's own virtual destination:
// parses the byte stream into complete messages for the listener, stamped with their
// arrival time. Created and deleted on the main thread by the device manager;
// readPackets and parseByte run on the MIDI input thread and never allocate.
#pragma once

#include "app/midi/MidiInputListener.h"
#include "platform/midi/MidiSystem.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zem {

class MidiOutputPort;

enum class MidiParserState : uint8_t {
    Idle = 0,
    SysEx = 1,
    FirstData = 2,
    SecondData = 3,
    SingleData = 4,
};

using HostTimeSource = uint64_t (*)() noexcept;

class MidiInputEndpoint : public MidiPacketReceiver {
public:
    MidiInputEndpoint(MidiSystem& system, MidiInputListener* listener, uint32_t client, HostTimeSource clock);
    // Disconnects the source, disposes of the destination or port this object made;
    // no read runs on it afterwards.
    ~MidiInputEndpoint() override;
    MidiInputEndpoint(const MidiInputEndpoint&) = delete;
    MidiInputEndpoint& operator=(const MidiInputEndpoint&) = delete;

    // The virtual destination named name (others send to it).
    bool openDestination(std::string_view name);
    // A private input port "Input" subscribed from source.
    bool openInput(MidiEndpointRef source);

    void readPackets(MidiPacketList packets) noexcept override;
    void parseByte(uint64_t time, uint8_t byte) noexcept;

    // The entity lookup of the endpoint succeeds and equals entity.
    bool belongsToEntity(uint32_t entity) const;
    void linkOutput(MidiOutputPort* output);   // adds it once
    void unlinkOutput(MidiOutputPort* output); // removes every occurrence

    uint32_t client() const { return client_; }
    bool portCreated() const { return portCreated_; }
    MidiPortRef port() const { return port_; }
    bool destinationCreated() const { return destinationCreated_; }
    MidiEndpointRef endpoint() const { return endpoint_; }
    int32_t uniqueId() const { return uniqueId_; }
    MidiParserState state() const { return state_; }
    const std::vector<MidiOutputPort*>& linkedOutputs() const { return linkedOutputs_; }

private:
    void deliver(std::span<const uint8_t> bytes, uint64_t time) noexcept;

    MidiSystem& system_;
    MidiInputListener* listener_; // not owned
    uint32_t client_;
    HostTimeSource clock_;
    bool portCreated_ = false;
    MidiPortRef port_ = 0; // 0 for the virtual destination
    bool destinationCreated_ = false;
    MidiEndpointRef endpoint_ = 0; // the source, or the own virtual destination
    int32_t uniqueId_ = 0;         // kept, not used

    // Parser: MIDI input thread only.
    MidiParserState state_ = MidiParserState::Idle;
    std::array<uint8_t, 3> message_{}; // the channel or system-common message being assembled
    size_t messageLength_ = 0;
    std::vector<uint8_t> sysex_; // reserved for the largest dump the engine reads; never grown
    uint64_t messageTime_ = 0;   // host time of the pending message's status byte
    uint8_t singleByte_ = 0;     // a one-byte message being delivered

    std::vector<MidiOutputPort*> linkedOutputs_; // not owned
};

} // namespace zem
