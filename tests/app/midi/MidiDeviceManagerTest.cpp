/*
 * Runs the MIDI device manager against a fake MIDI system and checks which endpoints it holds,
 * links and connects. The fixture registers a keyboard's source and destination, then gives the
 * fake to the manager while keeping a raw pointer to it. After createClient, the tests play the
 * system's part through notify and deliver, and compare the manager's inputs and outputs with the
 * fake's connections and log. The remaining tests cover a client that fails, the process-wide
 * factory and the Bluetooth pairing screen.
 */
#include "app/midi/MidiDeviceManager.h"
#include "app/midi/V9BTMIDICentralViewController.h"
#include "support/FakeMidiSystem.h"
#include "support/RecordingMidiListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zem {
namespace {

using test::FakeMidiSystem;

constexpr MidiEndpointRef kKeyboard = 0x1400;     // a hardware source
constexpr MidiEndpointRef kKeyboardThru = 0x1401; // the same device's destination
constexpr MidiEndpointRef kOtherProgram = 0x8100; // another program's virtual source
constexpr MidiEndpointRef kSynthDestination = 0x1500;

class MidiDeviceManagerTest : public testing::Test {
protected:
    MidiDeviceManagerTest() {
        auto owned = std::make_unique<FakeMidiSystem>();
        // Taken before the move, which leaves owned empty. The pointer is valid only as long as
        // the manager lives.
        system = owned.get();
        system->addSource(kKeyboard, 0x14);
        // The same entity, 0x14, as the source above: this is what makes the manager link the
        // output to that input.
        system->addDestination(kKeyboardThru, 0x14);
        manager = std::make_unique<MidiDeviceManager>(&listener, std::move(owned));
    }

    bool hasInput(MidiEndpointRef source) const {
        return std::any_of(manager->inputs().begin(), manager->inputs().end(),
                           [&](const auto& input) { return input->endpoint() == source; });
    }
    bool hasOutput(MidiEndpointRef destination) const {
        return std::any_of(manager->outputs().begin(), manager->outputs().end(),
                           [&](const auto& output) { return output->destination() == destination; });
    }
    // The pointer is borrowed and ends with the removal of the source; it is null when no input
    // has that endpoint.
    MidiInputEndpoint* input(MidiEndpointRef source) const {
        for (const auto& each : manager->inputs()) {
            if (each->endpoint() == source) return each.get();
        }
        return nullptr;
    }

    // Declared before the manager and so destroyed after it, since the manager is given its
    // address.
    test::RecordingMidiListener listener;
    FakeMidiSystem* system = nullptr; // owned by the manager
    std::unique_ptr<MidiDeviceManager> manager;
};

TEST_F(MidiDeviceManagerTest, SetUpPublishesTheDestinationFirstAndConnectsTheSources) {
    ASSERT_TRUE(manager->createClient("Zem"));
    EXPECT_TRUE(manager->clientCreated());
    EXPECT_EQ(manager->client(), FakeMidiSystem::kClient);
    // The keyboard and the program's own virtual destination, which is held as an input because
    // other programs send to it.
    ASSERT_EQ(manager->inputs().size(), 2u);
    EXPECT_EQ(manager->inputs()[0].get(), manager->virtualDestination());
    EXPECT_TRUE(manager->virtualDestination()->destinationCreated());
    // The second entry in the log: just one logged call comes before the destination is created.
    EXPECT_EQ(system->log[1], "createDestination Zem");
    // The system's session is on after set-up, although its endpoints stay out of the manager's
    // lists until setNetworkMidiEnabled(true).
    EXPECT_TRUE(system->networkEnabled);
    EXPECT_TRUE(system->connected(kKeyboard));
    // The keyboard's own destination is linked to its input.
    ASSERT_TRUE(hasOutput(kKeyboardThru));
    EXPECT_EQ(input(kKeyboard)->linkedOutputs().size(), 1u);
}

TEST_F(MidiDeviceManagerTest, MessagesReachTheListenerFromEachEndpoint) {
    manager->createClient("Zem");
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    const MidiPacket packet{42, note};
    system->deliver(input(kKeyboard)->port(), MidiPacketList(&packet, 1));
    // The virtual destination is addressed by the low byte of its endpoint here, where the
    // keyboard is addressed by its input's port.
    system->deliver(manager->virtualDestination()->endpoint() & 0xff, MidiPacketList(&packet, 1));
    const auto messages = listener.messages();
    ASSERT_EQ(messages.size(), 2u);
    // The listener is told the endpoint a message came in by, not the port used for delivery.
    EXPECT_EQ(messages[0].source, kKeyboard);
    EXPECT_EQ(messages[1].source, manager->virtualDestination()->endpoint());
    EXPECT_EQ(messages[1].hostTime, 42u);
}

TEST_F(MidiDeviceManagerTest, TheNetworkSessionFollowsTheSetting) {
    manager->createClient("Zem");
    EXPECT_FALSE(hasInput(FakeMidiSystem::kNetworkSource));
    EXPECT_FALSE(hasOutput(FakeMidiSystem::kNetworkDestination));
    // While the setting is off, an announcement from the system must not let the network endpoints
    // in either.
    system->notify(kMidiObjectAdded, FakeMidiSystem::kNetworkSource, kMidiObjectSource);
    system->notify(kMidiObjectAdded, FakeMidiSystem::kNetworkDestination, kMidiObjectDestination);
    EXPECT_FALSE(hasInput(FakeMidiSystem::kNetworkSource));
    EXPECT_FALSE(hasOutput(FakeMidiSystem::kNetworkDestination));

    // Switching the setting on adds both endpoints and connects the source without a further
    // notification.
    manager->setNetworkMidiEnabled(true);
    EXPECT_TRUE(hasInput(FakeMidiSystem::kNetworkSource));
    EXPECT_TRUE(hasOutput(FakeMidiSystem::kNetworkDestination));
    EXPECT_TRUE(system->connected(FakeMidiSystem::kNetworkSource));

    manager->setNetworkMidiEnabled(false);
    EXPECT_FALSE(hasInput(FakeMidiSystem::kNetworkSource));
    EXPECT_FALSE(hasOutput(FakeMidiSystem::kNetworkDestination));
    EXPECT_FALSE(system->connected(FakeMidiSystem::kNetworkSource));
    // Switching the network off leaves hardware inputs alone.
    EXPECT_TRUE(hasInput(kKeyboard));
}

TEST_F(MidiDeviceManagerTest, OwnDestinationGetsNoOutputAndAnotherProgramsSourceAnInput) {
    manager->createClient("Zem");
    const MidiEndpointRef own = manager->virtualDestination()->endpoint();
    system->notify(kMidiObjectAdded, own, kMidiObjectDestination);
    // An output to the own destination would send the program's messages back into itself.
    EXPECT_FALSE(hasOutput(own));

    system->addSource(kOtherProgram, 0x81);
    system->notify(kMidiObjectAdded, kOtherProgram, kMidiObjectSource);
    EXPECT_TRUE(hasInput(kOtherProgram));
    EXPECT_TRUE(system->connected(kOtherProgram));
}

TEST_F(MidiDeviceManagerTest, SourceZeroASecondAddAndOtherNotificationsAreIgnored) {
    manager->createClient("Zem");
    const size_t inputs = manager->inputs().size();
    const size_t outputs = manager->outputs().size();
    system->notify(kMidiObjectAdded, 0, kMidiObjectSource);
    system->notify(kMidiObjectAdded, 0, kMidiObjectDestination);
    // Both endpoints are already held from set-up, so a repeated announcement must not list them
    // twice.
    system->notify(kMidiObjectAdded, kKeyboard, kMidiObjectSource);
    system->notify(kMidiObjectAdded, kKeyboardThru, kMidiObjectDestination);
    system->notify(kMidiObjectAdded, 0x1600, 1); // neither source nor destination
    system->notify(kMidiObjectRemoved, 0, kMidiObjectSource);
    system->notify(1, kKeyboard, kMidiObjectSource); // setup changed
    manager->handleNotification(nullptr);
    EXPECT_EQ(manager->inputs().size(), inputs);
    EXPECT_EQ(manager->outputs().size(), outputs);
}

TEST_F(MidiDeviceManagerTest, ARemovedDestinationIsUnlinkedFromEveryInputBeforeItGoes) {
    // Added before createClient, so set-up finds it. It shares entity 0x14, which links the one
    // destination to two inputs.
    system->addSource(0x1402, 0x14); // a second port of the keyboard
    manager->createClient("Zem");
    ASSERT_EQ(input(kKeyboard)->linkedOutputs().size(), 1u);
    ASSERT_EQ(input(0x1402)->linkedOutputs().size(), 1u);

    system->notify(kMidiObjectRemoved, kKeyboardThru, kMidiObjectDestination);
    EXPECT_FALSE(hasOutput(kKeyboardThru));
    EXPECT_TRUE(input(kKeyboard)->linkedOutputs().empty());
    // Looking at the second input as well catches an unlinking that stops at the first match.
    EXPECT_TRUE(input(0x1402)->linkedOutputs().empty());
    EXPECT_TRUE(hasInput(kKeyboard)); // the source stays
}

TEST_F(MidiDeviceManagerTest, ALateDestinationIsLinkedToTheInputsOfItsEntity) {
    manager->createClient("Zem");
    // Entity 0x15 matches no input, so the destination becomes an output without being linked to
    // the keyboard.
    system->addDestination(kSynthDestination, 0x15);
    system->notify(kMidiObjectAdded, kSynthDestination, kMidiObjectDestination);
    EXPECT_TRUE(hasOutput(kSynthDestination));
    EXPECT_EQ(input(kKeyboard)->linkedOutputs().size(), 1u); // only its own entity's port

    // Entity 0x14 is the keyboard's, so its links go from one to two.
    system->addDestination(0x1403, 0x14);
    system->notify(kMidiObjectAdded, 0x1403, kMidiObjectDestination);
    EXPECT_EQ(input(kKeyboard)->linkedOutputs().size(), 2u);
}

TEST_F(MidiDeviceManagerTest, ARemovedSourceIsDisconnectedAndDeleted) {
    manager->createClient("Zem");
    // Read now, because the notification deletes the input that holds it.
    const MidiPortRef port = input(kKeyboard)->port();
    system->notify(kMidiObjectRemoved, kKeyboard, kMidiObjectSource);
    EXPECT_FALSE(hasInput(kKeyboard));
    EXPECT_FALSE(system->connected(kKeyboard));
    EXPECT_EQ(system->receivers.count(port), 0u);

    // Removing the own destination forgets it.
    system->notify(kMidiObjectRemoved, manager->virtualDestination()->endpoint(), kMidiObjectSource);
    // The destination is held among the inputs, hence the source kind in the notification. The
    // separate pointer has to be cleared with it, or it would refer to a deleted input.
    EXPECT_EQ(manager->virtualDestination(), nullptr);
    EXPECT_TRUE(manager->inputs().empty());
}

TEST_F(MidiDeviceManagerTest, DeletionTakesInputsThenOutputsThenTheClient) {
    manager->createClient("Zem");
    const MidiEndpointRef own = manager->virtualDestination()->endpoint();
    const MidiPortRef keyboardPort = input(kKeyboard)->port();
    std::vector<std::string> calls;
    // The fake is destroyed with the manager, so the calls are also written to a vector that
    // outlives both. Setting it only now keeps the set-up calls out of the comparison.
    system->alsoLogTo = &calls;
    manager.reset();
    // The virtual destination goes first, as it is the first input. The keyboard's source is
    // disconnected before its port is disposed, and the client goes last, after everything made
    // through it. The output adds no entry of its own.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"disposeDestination " + std::to_string(own),
                                        "disconnect " + std::to_string(kKeyboard),
                                        "disposePort " + std::to_string(keyboardPort), "disposeClient"}));
}

TEST(MidiDeviceManagerNoClientTest, WithoutAClientTheManagerStaysEmpty) {
    auto system = std::make_unique<FakeMidiSystem>();
    system->failClient = true;
    // A source is present, so the empty input list shows that a failed client stops the set-up,
    // not that there was nothing to find.
    system->addSource(kKeyboard, 0x14);
    MidiDeviceManager manager(nullptr, std::move(system));
    EXPECT_FALSE(manager.createClient("Zem"));
    EXPECT_FALSE(manager.clientCreated());
    EXPECT_TRUE(manager.inputs().empty());
    EXPECT_TRUE(manager.outputs().empty());
    EXPECT_EQ(manager.virtualDestination(), nullptr);
}

TEST(MidiDeviceManagerFactoryTest, CreatedOnceAndNeverAgain) {
    test::RecordingMidiListener listener;
    createMidiDeviceManager("Zem", &listener, std::make_unique<FakeMidiSystem>());
    MidiDeviceManager* first = midiDeviceManager();
    // Holds only if the factory has not already created and destroyed a manager in this process,
    // since it then refuses to make another.
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->clientCreated());
    EXPECT_EQ(first->listener(), &listener);
    // A second call keeps the first manager, even though it brings a new system.
    createMidiDeviceManager("Zem", &listener, std::make_unique<FakeMidiSystem>());
    EXPECT_EQ(midiDeviceManager(), first);

    destroyMidiDeviceManager();
    EXPECT_EQ(midiDeviceManager(), nullptr);
    // Destroying the manager does not allow a new one: the pointer stays null after this call.
    createMidiDeviceManager("Zem", &listener, std::make_unique<FakeMidiSystem>());
    EXPECT_EQ(midiDeviceManager(), nullptr);
}

TEST(V9BTMIDICentralViewControllerTest, NoBluetoothPairingScreenOnThisPlatform) {
    EXPECT_FALSE(V9BTMIDICentralViewController::isAvailable());
    // Callers get null rather than an unusable object, in agreement with isAvailable().
    EXPECT_EQ(V9BTMIDICentralViewController::createInstance(), nullptr);
}

} // namespace
} // namespace zem
