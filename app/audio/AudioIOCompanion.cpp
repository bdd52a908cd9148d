/*
 * Turns notifications into stops and starts of the audio engine. The constructor subscribes to
 * four of them, and setupRoutingPort adds one for the routing controller; the engine arrives
 * separately through setIo, and while it is null the handlers leave the sound alone. Going to the
 * background stops a running graph unless the setting or a live connection allows it to play on,
 * and coming back starts it again. The foreground flag kept on the way also decides whether a lost
 * routing connection stops the sound.
 */
#include "app/audio/AudioIOCompanion.h"

#include "app/audio/AudioIO.h"
#include "app/audio/AudioIOSettings.h"
#include "platform/audio/AudioSession.h"

namespace zem {

AudioIOCompanion::AudioIOCompanion(NotificationCenter& notificationCenter, AudioIOSettings& audioSettings,
                                   bool inForeground)
    : center(notificationCenter), settings(audioSettings), foreground(inForeground) {
    observers[0] = center.addObserver(kAudioSessionInterruptionNotification,
                                      [this](const Notification& n) { sessionDidInterrupt(n); });
    observers[1] = center.addObserver(kAudioSessionRouteChangeNotification,
                                      [this](const Notification&) { sessionRouteDidChange(); });
    observers[2] = center.addObserver(kApplicationDidEnterBackgroundNotification,
                                      [this](const Notification&) { appHasGoneInBackground(); });
    observers[3] = center.addObserver(kApplicationWillEnterForegroundNotification,
                                      [this](const Notification&) { appHasGoneForeground(); });
}

AudioIOCompanion::~AudioIOCompanion() {
    tearDownRoutingPort();
    for (ObserverToken& token : observers) {
        token.reset();
    }
}

bool AudioIOCompanion::retrieveIAAConnection() const {
    if (unit == nullptr) {
        return false;
    }
    // A failed read counts as not connected, whatever it left in the variable.
    uint32_t connected = 0;
    return unitProperties.readConnected(connected) && connected != 0;
}

bool AudioIOCompanion::isIAAConnected() const {
    if (controller && controller->isInterAppAudioConnected() && controller->isRoutingAppRunning()) {
        return true;
    }
    return retrieveIAAConnection();
}

// Accepts a routing connection that is not inter-app audio, which isIAAConnected alone would miss;
// without one, that method can still answer from the unit's property.
bool AudioIOCompanion::backgroundAudioRunnable() const {
    if (controller && controller->isConnected() && controller->isRoutingAppRunning()) {
        return true;
    }
    return isIAAConnected();
}

bool AudioIOCompanion::canBackgroundAudio() const {
    return backgroundAudio || backgroundAudioRunnable();
}

void AudioIOCompanion::setupRoutingPort(const AudioBackend* remoteIOUnit) {
    tearDownRoutingPort();
    unit = remoteIOUnit;
    // The routing package needs no key here: it is not on this system.
    controller = std::make_unique<AudioRoutingController>();
    senderPort = std::make_unique<AudioSenderPort>();
    senderPort->name = "Zem Gen";
    senderPort->title = "Zem App Output";
    senderPort->description = {componentCode("aurg"), componentCode("Zem_"), componentCode("ovra"), "", 0};
    senderPort->unit = remoteIOUnit;
    controller->addPort(senderPort.get());
    routingObserver = center.addObserver(AudioRoutingController::kConnectionsChangedNotification,
                                         [this](const Notification&) { routingConnectionChanged(); });
}

void AudioIOCompanion::tearDownRoutingPort() {
    // The observer goes first so that removing the port cannot call back into
    // routingConnectionChanged. The port is freed only after the controller, which was given its
    // raw address, has let go of it.
    routingObserver.reset();
    if (controller) {
        controller->removePort(senderPort.get());
    }
    senderPort.reset();
    controller.reset();
}

void AudioIOCompanion::appHasGoneInBackground() {
    // Set before the early return: if a routing connection keeps the sound running now,
    // routingConnectionChanged needs this flag to stop it when that connection drops.
    foreground = false;
    if (canBackgroundAudio() || engine == nullptr) {
        return;
    }
    if (engine->graphExists() && engine->isGraphRunning()) {
        engine->stopGraph();
        engine->audioSession().setActive(false);
    } else if (engine->audioSession().interrupted()) {
        // A lost stream is not brought back while the sound may not play.
        engine->audioSession().setActive(false);
    }
}

void AudioIOCompanion::appHasGoneForeground() {
    foreground = true;
    if (engine == nullptr) {
        return;
    }
    engine->audioSession().setActive(true);
    // Read again before the early return, so a graph that kept running also gets the current
    // setting.
    engine->companion().setEnableBackgroundAudio(settings.backgroundAudioEnabled());
    if (engine->graphExists() && engine->isGraphRunning()) {
        return;
    }
    // The stored size is an unchecked 64-bit number. Clamping keeps an oversized value oversized:
    // 4294967552 becomes 2147483647, where a plain cast would give 256 and pass for an ordinary
    // buffer size.
    engine->setBufferFrames(int32_t(std::clamp<int64_t>(settings.audioIOBufferSize(), INT32_MIN, INT32_MAX)));
    engine->start();
}

void AudioIOCompanion::routingConnectionChanged() {
    const bool connected = controller && controller->isConnected();
    if (connected == routingIsConnected) {
        return;
    }
    routingIsConnected = connected;
    if (!connected && !foreground && engine != nullptr && engine->isGraphRunning()) {
        engine->stopGraph();
        engine->audioSession().setActive(false);
    }
}

void AudioIOCompanion::sessionDidInterrupt(const Notification& notification) {
    if (engine == nullptr) {
        return;
    }
    // A notification without the type matches neither case and is ignored.
    const std::optional<int> type = notification.userInfo.integer(kAudioSessionInterruptionTypeKey);
    if (type == kAudioSessionInterruptionBegan) {
        if (engine->isGraphRunning()) {
            engine->stopGraph();
        }
    } else if (type == kAudioSessionInterruptionEnded) {
        RestartAfterInterruption();
    }
}

// Needs a non-null engine, which sessionDidInterrupt checks before calling. The category is set
// and the session made active before the stream starts.
void AudioIOCompanion::RestartAfterInterruption() {
    engine->SetSessionCategory();
    engine->audioSession().setActive(true);
    engine->start();
}

void AudioIOCompanion::sessionRouteDidChange() {
    if (engine == nullptr) {
        return;
    }
    if (engine->inputEnabled()) {
        engine->readInputChannelCount();
    }
    engine->applyBufferDuration();
}

} // namespace zem
