// What the MIDI device manager calls of the platform's MIDI layer: the client, the
// virtual destination, input ports and their connections, the lists of sources and
// destinations and what is known of an endpoint. Main thread, except that receivers
// are called on the MIDI input thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zem {

// An endpoint is a port of some client of the MIDI layer; 0 means none.
using MidiEndpointRef = uint32_t;
// One of our own ports.
using MidiPortRef = uint32_t;

// One packet of a read: the bytes as they arrived and their host time (0: not stamped).
struct MidiPacket {
    uint64_t hostTime; // host-clock ticks
    std::span<const uint8_t> bytes;
};
using MidiPacketList = std::span<const MidiPacket>;

// Takes the packets that arrive at one port of ours. MIDI input thread.
class MidiPacketReceiver {
public:
    virtual ~MidiPacketReceiver() = default;
    virtual void readPackets(MidiPacketList packets) noexcept = 0;
};

enum MidiNotificationMessage : int32_t {
    kMidiObjectAdded = 2,
    kMidiObjectRemoved = 3,
};
enum MidiObjectType : int32_t {
    kMidiObjectSource = 2,
    kMidiObjectDestination = 3,
};

// A change of the set of endpoints.
struct MidiNotification {
    int32_t message;       // MidiNotificationMessage
    MidiEndpointRef child; // the endpoint added or removed
    int32_t childType;     // MidiObjectType
};

// Takes the client's notifications. Main thread.
class MidiNotificationHandler {
public:
    virtual ~MidiNotificationHandler() = default;
    virtual void handleNotification(const MidiNotification* notification) = 0;
};

class MidiSystem {
public:
    virtual ~MidiSystem() = default;

    // Creates the client; its notifications go to handler (not owned) until disposeClient.
    virtual bool createClient(std::string_view name, MidiNotificationHandler* handler) = 0;
    virtual void disposeClient() = 0;
    virtual uint32_t clientRef() const = 0; // 0 when there is no client

    // A destination that other programs send to. endpoint is written before receiver
    // (not owned) can first be called; after disposeDestination it is never called again.
    virtual bool createDestination(std::string_view name, MidiPacketReceiver* receiver,
                                   MidiEndpointRef& endpoint) = 0;
    virtual void disposeDestination(MidiEndpointRef endpoint) = 0;

    // A private input port; port is written before receiver can first be called, and
    // after disposePort the receiver is never called again.
    virtual bool createInputPort(std::string_view name, MidiPacketReceiver* receiver, MidiPortRef& port) = 0;
    virtual void disposePort(MidiPortRef port) = 0;
    virtual bool connectSource(MidiPortRef port, MidiEndpointRef source) = 0;
    virtual void disconnectSource(MidiPortRef port, MidiEndpointRef source) = 0;

    // Other clients' endpoints, in the layer's order.
    virtual std::vector<MidiEndpointRef> sources() = 0;
    virtual std::vector<MidiEndpointRef> destinations() = 0;
    virtual bool endpointEntity(MidiEndpointRef endpoint, uint32_t& entity) = 0;
    virtual bool endpointUniqueId(MidiEndpointRef endpoint, int32_t& uniqueId) = 0;

    // The network session: enabling it for anyone, and its two endpoints (0 when none).
    virtual void enableNetworkSession() = 0;
    virtual MidiEndpointRef networkSourceEndpoint() = 0;
    virtual MidiEndpointRef networkDestinationEndpoint() = 0;
};

} // namespace zem
