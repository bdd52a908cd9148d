// Inter-app audio on a system that has none: publishing the output unit records its
// description and installs nothing, and the unit never reports a connection (JACK users
// route the output with their patchbay). Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zem {

constexpr uint32_t componentCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

struct AudioComponentDescription {
    uint32_t type = 0;
    uint32_t subType = 0;
    uint32_t manufacturer = 0;
    std::string name;
    uint32_t version = 0;
    bool operator==(const AudioComponentDescription&) const = default;
};

class InterAppAudioPublisher {
public:
    // Records the description; always succeeds.
    bool publish(const AudioComponentDescription& description);
    const std::vector<AudioComponentDescription>& published() const { return descriptions; }
    // The output unit's inter-app-connected property: never connected here.
    bool readConnected(uint32_t& value) const;

private:
    std::vector<AudioComponentDescription> descriptions;
};

// The routing package's audio sender port: what it would announce of the output.
struct AudioSenderPort {
    std::string name;
    std::string title;
    AudioComponentDescription description;
    const void* unit = nullptr; // not owned
};

// The audio routing package's controller: not on this system, so never connected, its
// routing application never running, and it never notifies.
class AudioRoutingController {
public:
    static constexpr const char* kConnectionsChangedNotification =
        "AudioRoutingConnectionsChangedNotification";

    bool isConnected() const { return false; }
    bool isRoutingAppRunning() const { return false; }
    bool isInterAppAudioConnected() const { return false; }
    void addPort(const AudioSenderPort* port) { sender = port; } // not owned
    void removePort(const AudioSenderPort* port);
    const AudioSenderPort* port() const { return sender; }

private:
    const AudioSenderPort* sender = nullptr;
};

} // namespace zem
