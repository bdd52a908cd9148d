// Connects every MIDI source the platform offers and publishes the own virtual
// destination; its endpoints hand each parsed message to the listener. One per process,
// made by createMidiDeviceManager at start-up. Main thread: creation, notifications,
// the network setting and deletion; only the endpoints' reads run on the MIDI thread.
#pragma once

#include "app/midi/MidiInputEndpoint.h"
#include "app/midi/MidiInputListener.h"
#include "app/midi/MidiOutputPort.h"
#include "platform/clock/HostClock.h"
#include "platform/midi/MidiSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class MidiDeviceManager : public MidiNotificationHandler {
public:
    MidiDeviceManager(MidiInputListener* listener, std::unique_ptr<MidiSystem> system,
                      HostTimeSource clock = &HostClock::now);
    // Forgets the virtual destination, deletes the inputs, then the outputs, then the client.
    ~MidiDeviceManager() override;
    MidiDeviceManager(const MidiDeviceManager&) = delete;
    MidiDeviceManager& operator=(const MidiDeviceManager&) = delete;

    // Creates the client; on success sets up the endpoints. Without a client the
    // manager stays empty and MIDI input is off.
    bool createClient(std::string_view clientName);
    void setUp();

    void addSource(MidiEndpointRef source);
    void addDestination(MidiEndpointRef destination);
    void removeEndpoint(const MidiNotification& notification);
    void handleNotification(const MidiNotification* notification) override;
    void setNetworkMidiEnabled(bool on);

    MidiInputListener* listener() const { return listener_; }
    bool clientCreated() const { return clientCreated_; }
    uint32_t client() const { return client_; }
    const std::vector<std::unique_ptr<MidiInputEndpoint>>& inputs() const { return inputs_; }
    const std::vector<std::unique_ptr<MidiOutputPort>>& outputs() const { return outputs_; }
    bool networkMidiEnabled() const { return networkMidiEnabled_; }
    MidiInputEndpoint* virtualDestination() const { return virtualDestination_; }
    MidiSystem& system() const { return *system_; }

private:
    void removeSource(MidiEndpointRef source);
    void removeDestination(MidiEndpointRef destination);

    std::unique_ptr<MidiSystem> system_; // outlives every endpoint and port
    HostTimeSource clock_;
    MidiInputListener* listener_; // not owned
    std::string clientName_;
    bool clientCreated_ = false;
    uint32_t client_ = 0;
    std::vector<std::unique_ptr<MidiInputEndpoint>> inputs_; // the virtual destination first
    std::vector<std::unique_ptr<MidiOutputPort>> outputs_;
    bool networkMidiEnabled_ = false;
    MidiInputEndpoint* virtualDestination_ = nullptr; // an entry of inputs_
};

// Creates the process's manager once (later calls do nothing, also after destruction).
// system: the platform's MIDI layer, the ALSA sequencer when none is given.
void createMidiDeviceManager(std::string_view clientName, MidiInputListener* listener,
                             std::unique_ptr<MidiSystem> system = nullptr);
void destroyMidiDeviceManager();
MidiDeviceManager* midiDeviceManager(); // null when none
// Tests: destroys the manager and lets the next createMidiDeviceManager make one again.
void resetMidiDeviceManagerForTesting();

} // namespace zem
