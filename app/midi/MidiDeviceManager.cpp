/*
 * Keeps a list of input endpoints and a list of output ports in step with the MIDI system.
 * createClient fills them once; after that, notifications and the network setting change them
 * through the same add and remove methods. An input and an output of the same entity are linked,
 * whichever of them arrives first, and the input then holds a plain pointer to the output. The
 * functions at the end keep the process's single manager.
 */
#include "app/midi/MidiDeviceManager.h"

#include "platform/midi/AlsaMidiSystem.h"

#include <algorithm>

namespace zem {

MidiDeviceManager::MidiDeviceManager(MidiInputListener* listener, std::unique_ptr<MidiSystem> system,
                                     HostTimeSource clock)
    : system_(std::move(system)), clock_(clock), listener_(listener) {}

MidiDeviceManager::~MidiDeviceManager() {
    virtualDestination_ = nullptr;
    // Inputs go first because they were given plain pointers to the outputs.
    inputs_.clear();
    outputs_.clear();
    if (clientCreated_) system_->disposeClient();
}

bool MidiDeviceManager::createClient(std::string_view clientName) {
    // A repeated call succeeds without opening the endpoints a second time and keeps the first
    // name. After a failure the flag is still false, so a further call tries again.
    if (clientCreated_) return true;
    clientName_ = clientName;
    if (!system_->createClient(clientName, this)) return false;
    clientCreated_ = true;
    client_ = system_->clientRef();
    setUp();
    return true;
}

void MidiDeviceManager::setUp() {
    // The virtual destination comes before the walk over the system's endpoints: addDestination
    // must already know it to skip it, or the manager would open an output to its own input.
    auto destination = std::make_unique<MidiInputEndpoint>(*system_, listener_, client_, clock_);
    destination->openDestination(clientName_);
    virtualDestination_ = destination.get();
    inputs_.push_back(std::move(destination));

    // Opens nothing on Linux; with the setting still off its endpoints are skipped below.
    system_->enableNetworkSession();

    for (const MidiEndpointRef source : system_->sources()) addSource(source);
    for (const MidiEndpointRef destinationRef : system_->destinations()) addDestination(destinationRef);
}

void MidiDeviceManager::addSource(MidiEndpointRef source) {
    if (source == 0) return;
    // While the setting is off, the network endpoint is refused here, whether it comes from the
    // walk in setUp or from a notification.
    if (!networkMidiEnabled_ && source == system_->networkSourceEndpoint()) return;
    const bool known = std::any_of(inputs_.begin(), inputs_.end(),
                                   [&](const auto& input) { return input->endpoint() == source; });
    // A source that was listed at setup and is announced again keeps its one endpoint, so its
    // messages are not received twice.
    if (known) return;

    auto input = std::make_unique<MidiInputEndpoint>(*system_, listener_, client_, clock_);
    input->openInput(source);
    // The plain pointer stays valid after the move and when the vector grows, because only the
    // unique_ptr moves, not the endpoint.
    MidiInputEndpoint* added = input.get();
    inputs_.push_back(std::move(input));

    uint32_t entity = 0;
    // Without an entity the input stays in the list, but is linked to no output.
    if (system_->endpointEntity(source, entity)) {
        for (const auto& output : outputs_) {
            if (output->belongsToEntity(entity)) added->linkOutput(output.get());
        }
    }
}

void MidiDeviceManager::addDestination(MidiEndpointRef destination) {
    if (destination == 0) return;
    if (!networkMidiEnabled_ && destination == system_->networkDestinationEndpoint()) return;
    if (virtualDestination_ != nullptr && destination == virtualDestination_->endpoint()) return;
    const bool known = std::any_of(outputs_.begin(), outputs_.end(),
                                   [&](const auto& output) { return output->destination() == destination; });
    if (known) return;

    outputs_.push_back(std::make_unique<MidiOutputPort>(*system_, client_, destination));
    MidiOutputPort* added = outputs_.back().get();

    uint32_t entity = 0;
    if (system_->endpointEntity(destination, entity)) {
        // The counterpart of the loop in addSource. If a device's source arrives first, it finds
        // no output there and is linked here when the destination follows.
        for (const auto& input : inputs_) {
            if (input->belongsToEntity(entity)) input->linkOutput(added);
        }
    }
}

void MidiDeviceManager::removeDestination(MidiEndpointRef destination) {
    for (auto it = outputs_.begin(); it != outputs_.end();) {
        if ((*it)->destination() != destination) {
            ++it;
            continue;
        }
        // Must come before the erase, which deletes the port; an input still linked to it would
        // keep a dangling pointer.
        for (const auto& input : inputs_) input->unlinkOutput(it->get());
        // erase returns the next entry, so the iterator is advanced by hand only for entries that
        // stay.
        it = outputs_.erase(it);
    }
}

void MidiDeviceManager::removeSource(MidiEndpointRef source) {
    for (auto it = inputs_.begin(); it != inputs_.end();) {
        if ((*it)->endpoint() != source) {
            ++it;
            continue;
        }
        // Cleared before the endpoint is deleted, because addDestination reads through this
        // pointer.
        if (it->get() == virtualDestination_) virtualDestination_ = nullptr;
        it = inputs_.erase(it);
    }
}

// Child types other than source and destination are ignored, as is a child of 0.
void MidiDeviceManager::removeEndpoint(const MidiNotification& notification) {
    if (notification.child == 0) return;
    if (notification.childType == kMidiObjectDestination) {
        removeDestination(notification.child);
    } else if (notification.childType == kMidiObjectSource) {
        removeSource(notification.child);
    }
}

void MidiDeviceManager::handleNotification(const MidiNotification* notification) {
    if (notification == nullptr) return;
    switch (notification->message) {
    case kMidiObjectAdded:
        if (notification->childType == kMidiObjectSource) {
            addSource(notification->child);
        } else if (notification->childType == kMidiObjectDestination) {
            addDestination(notification->child);
        }
        break;
    case kMidiObjectRemoved:
        removeEndpoint(*notification);
        break;
    default:
        break;
    }
}

void MidiDeviceManager::setNetworkMidiEnabled(bool on) {
    if (on == networkMidiEnabled_) return;
    // Must change before the add calls below, which refuse the network endpoints while the flag is
    // off.
    networkMidiEnabled_ = on;
    const MidiEndpointRef source = system_->networkSourceEndpoint();
    const MidiEndpointRef destination = system_->networkDestinationEndpoint();
    if (on) {
        addSource(source);
        addDestination(destination);
    } else {
        // removeSource does not check for 0 itself and would delete an input whose endpoint is 0;
        // the same holds for the destination.
        if (source != 0) removeSource(source);
        if (destination != 0) removeDestination(destination);
    }
}

namespace {

MidiDeviceManager* theManager = nullptr;
// Separate from theManager, because a null pointer cannot tell "never made" from "already
// destroyed".
bool managerCreated = false;

} // namespace

void createMidiDeviceManager(std::string_view clientName, MidiInputListener* listener,
                             std::unique_ptr<MidiSystem> system) {
    if (managerCreated) return;
    managerCreated = true;
    if (system == nullptr) system = std::make_unique<AlsaMidiSystem>();
    auto* manager = new MidiDeviceManager(listener, std::move(system));
    // The result is not checked: without a client the manager still exists, and clientCreated()
    // tells the difference.
    manager->createClient(clientName);
    // Set last, so midiDeviceManager() still returns null while the endpoints are being set up.
    theManager = manager;
}

void destroyMidiDeviceManager() {
    // Deleting null does nothing, so this may be called without a manager or twice.
    delete theManager;
    theManager = nullptr;
}

void resetMidiDeviceManagerForTesting() {
    destroyMidiDeviceManager();
    managerCreated = false;
}

MidiDeviceManager* midiDeviceManager() {
    return theManager;
}

} // namespace zem
