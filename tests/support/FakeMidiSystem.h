// A MIDI layer for tests: sources, destinations and their entities set by the test,
// a network session with its two endpoints, injected notifications, and a log of the
// calls the manager makes. Main thread.
#pragma once

#include "platform/midi/MidiSystem.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zem::test {

// Keeps outside endpoints in one map and receivers by port number in another. A test drives the
// manager through notify() and deliver(), then reads the log. Receivers and the handler are raw
// pointers the fake does not own, so they must stay valid until they are disposed of here.
class FakeMidiSystem : public MidiSystem {
public:
    static constexpr uint32_t kClient = 128;
    static constexpr MidiEndpointRef kNetworkSource = 0x7001;
    static constexpr MidiEndpointRef kNetworkDestination = 0x7002;

    struct Endpoint {
        uint32_t entity;
        bool source;
        bool destination;
    };

    bool failClient = false;
    std::vector<std::string> log; // the calls, in order: "connect 5120", "disposePort 1", ...
    std::vector<std::string>* alsoLogTo = nullptr; // a copy that outlives the fake
    std::map<MidiEndpointRef, Endpoint> endpoints;
    std::map<MidiPortRef, MidiPacketReceiver*> receivers; // own ports and the destination's port
    MidiNotificationHandler* handler = nullptr;
    bool networkEnabled = false;

    FakeMidiSystem() {
        // Both network endpoints are listed from the start, whether or not the session has been
        // enabled.
        endpoints[kNetworkSource] = {0x70, true, false};
        endpoints[kNetworkDestination] = {0x70, false, true};
    }

    void addSource(MidiEndpointRef ref, uint32_t entity) { endpoints[ref] = {entity, true, false}; }
    void addDestination(MidiEndpointRef ref, uint32_t entity) { endpoints[ref] = {entity, false, true}; }
    void notify(int32_t message, MidiEndpointRef child, int32_t childType) {
        // Lives only for the call, so a handler must copy what it wants to keep.
        const MidiNotification notification{message, child, childType};
        if (handler != nullptr) handler->handleNotification(&notification);
    }
    // Packets arriving at one of our ports.
    void deliver(MidiPortRef port, MidiPacketList packets) {
        // Packets for an unknown or disposed port are dropped.
        const auto found = receivers.find(port);
        if (found != receivers.end()) found->second->readPackets(packets);
    }
    bool connected(MidiEndpointRef source) const {
        // Compares whole log entries, so 512 is not mistaken for 5120; clearing the log clears the
        // answer as well.
        return std::find(log.begin(), log.end(), "connect " + std::to_string(source)) != log.end() &&
               std::find(log.begin(), log.end(), "disconnect " + std::to_string(source)) == log.end();
    }

    bool createClient(std::string_view, MidiNotificationHandler* notificationHandler) override {
        // Fails before the handler is stored or anything is logged, so after a failed first call
        // clientRef() is still 0 and notify() reaches nobody.
        if (failClient) return false;
        handler = notificationHandler;
        record("createClient");
        return true;
    }
    void disposeClient() override {
        handler = nullptr;
        record("disposeClient");
    }
    uint32_t clientRef() const override { return handler != nullptr ? kClient : 0; }

    bool createDestination(std::string_view name, MidiPacketReceiver* receiver,
                           MidiEndpointRef& ref) override {
        const MidiPortRef port = nextPort++;
        // Own destinations get a ref with the client in the upper bits and the port in the low 8:
        // port 2 gives 128 * 256 + 2 = 32770. disposeDestination and endpointEntity take it apart
        // again, which holds for ports below 256.
        ref = (kClient << 8) | port;
        receivers[port] = receiver;
        record("createDestination " + std::string(name));
        return true;
    }
    void disposeDestination(MidiEndpointRef ref) override {
        receivers.erase(ref & 0xff);
        record("disposeDestination " + std::to_string(ref));
    }
    bool createInputPort(std::string_view, MidiPacketReceiver* receiver, MidiPortRef& port) override {
        // Shares the counter with createDestination, so the two kinds never collide in receivers.
        // Unlike a destination, a new input port is not logged.
        port = nextPort++;
        receivers[port] = receiver;
        return true;
    }
    void disposePort(MidiPortRef port) override {
        receivers.erase(port);
        record("disposePort " + std::to_string(port));
    }
    bool connectSource(MidiPortRef, MidiEndpointRef source) override {
        record("connect " + std::to_string(source));
        return true;
    }
    void disconnectSource(MidiPortRef, MidiEndpointRef source) override {
        record("disconnect " + std::to_string(source));
    }

    std::vector<MidiEndpointRef> sources() override { return list(true); }
    std::vector<MidiEndpointRef> destinations() override { return list(false); }
    bool endpointEntity(MidiEndpointRef ref, uint32_t& entity) override {
        const auto found = endpoints.find(ref);
        // Own destinations are not in the map; the ref's upper bits identify them, and the client
        // number serves as their entity. Other unknown refs fail.
        if (found == endpoints.end()) return (ref >> 8) == kClient ? (entity = kClient, true) : false;
        entity = found->second.entity;
        return true;
    }
    bool endpointUniqueId(MidiEndpointRef ref, int32_t& uniqueId) override {
        uniqueId = static_cast<int32_t>(ref);
        return true;
    }

    void enableNetworkSession() override { networkEnabled = true; }
    MidiEndpointRef networkSourceEndpoint() override { return kNetworkSource; }
    MidiEndpointRef networkDestinationEndpoint() override { return kNetworkDestination; }

private:
    void record(std::string call) {
        // Copies before the move below empties the string.
        if (alsoLogTo != nullptr) alsoLogTo->push_back(call);
        log.push_back(std::move(call));
    }
    std::vector<MidiEndpointRef> list(bool wantSources) const {
        std::vector<MidiEndpointRef> found;
        // The map is sorted by ref, so results ascend whatever order the test added them in. Own
        // destinations are absent.
        for (const auto& [ref, endpoint] : endpoints) {
            if (wantSources ? endpoint.source : endpoint.destination) found.push_back(ref);
        }
        return found;
    }

    MidiPortRef nextPort = 0;
};

} // namespace zem::test
