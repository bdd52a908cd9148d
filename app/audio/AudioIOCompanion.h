// The audio I/O engine's companion: follows the session's interruptions and route
// changes and the application's moves to the background and back, decides whether the
// sound keeps running in the background, and answers for inter-app audio and the
// routing package (neither exists here: never connected). Main thread.
#pragma once

#include "platform/audio/InterAppAudio.h"
#include "platform/foundation/NotificationCenter.h"

#include <array>
#include <memory>

namespace zem {

class AudioBackend;
class AudioIO;
class AudioIOSettings;

// Posted by the start-up when the main window is minimized and shown again.
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";

class AudioIOCompanion {
public:
    // center, settings: not owned. inForeground: whether the application is in front now.
    AudioIOCompanion(NotificationCenter& center, AudioIOSettings& settings, bool inForeground = true);
    ~AudioIOCompanion();
    AudioIOCompanion(const AudioIOCompanion&) = delete;
    AudioIOCompanion& operator=(const AudioIOCompanion&) = delete;

    bool enableBackgroundAudio() const { return backgroundAudio; }
    void setEnableBackgroundAudio(bool enabled) { backgroundAudio = enabled; }
    bool routingConnected() const { return routingIsConnected; }
    bool inForeground() const { return foreground; }
    AudioIO* io() const { return engine; }
    void setIo(AudioIO* io) { engine = io; } // not owned
    const AudioBackend* remoteIOUnit() const { return unit; }
    void setRemoteIOUnit(const AudioBackend* remoteIOUnit) { unit = remoteIOUnit; } // not owned
    const AudioSenderPort* auWrapper() const { return senderPort.get(); }
    const AudioRoutingController* routingController() const { return controller.get(); }

    bool retrieveIAAConnection() const;
    bool isIAAConnected() const;
    bool backgroundAudioRunnable() const;
    bool canBackgroundAudio() const;

    void setupRoutingPort(const AudioBackend* unit);
    void tearDownRoutingPort();

    // ---- notification handlers ----
    void appHasGoneInBackground();
    void appHasGoneForeground();
    void routingConnectionChanged();
    void sessionDidInterrupt(const Notification& notification);
    void sessionRouteDidChange();
    void RestartAfterInterruption();

private:
    NotificationCenter& center;
    AudioIOSettings& settings;
    bool backgroundAudio = false;
    bool routingIsConnected = false;
    bool foreground = true;
    AudioIO* engine = nullptr;          // not owned
    const AudioBackend* unit = nullptr; // not owned
    std::unique_ptr<AudioSenderPort> senderPort;
    std::unique_ptr<AudioRoutingController> controller;
    InterAppAudioPublisher unitProperties; // reads the unit's inter-app-connected property
    std::array<ObserverToken, 4> observers;
    ObserverToken routingObserver;
};

} // namespace zem
