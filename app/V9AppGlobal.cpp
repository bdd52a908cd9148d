/*
 * Answers typed queries from the shared user defaults and holds no values of its own. The
 * constructor registers the fallbacks, so they are in place before any getter can run. Integers
 * are passed on as stored, which leaves range checks to the callers.
 */
#include "app/V9AppGlobal.h"

#include "platform/foundation/UserDefaults.h"

#include <QVariantMap>

namespace zem {

namespace {

// The settings bundle: each setting's value when the user has stored none.
QVariantMap settingsBundleDefaults() {
    // Value types match the getters: booleans are read with boolForKey(), numbers with
    // integerForKey().
    return {
        {QLatin1String(kEnableNetworkMidiKey), true}, {QLatin1String(kDisableAutoLockKey), false},
        {QLatin1String(kBackgroundAudioKey), false},  {QLatin1String(kAudioLatencyKey), 128},
        {QLatin1String(kKnobGestureKey), 0},          {QLatin1String(kEnableAnalyticsKey), true},
    };
}

} // namespace

V9AppGlobal& V9AppGlobal::sharedInstance() {
    // A function-local static is initialised once even if several threads arrive together, so the
    // defaults are registered a single time.
    static V9AppGlobal instance;
    return instance;
}

V9AppGlobal::V9AppGlobal() {
    UserDefaults::standard().registerDefaults(settingsBundleDefaults());
}

bool V9AppGlobal::networkMIDIEnabled() const {
    return UserDefaults::standard().boolForKey(QLatin1String(kEnableNetworkMidiKey));
}

bool V9AppGlobal::autoLockDisabled() const {
    return UserDefaults::standard().boolForKey(QLatin1String(kDisableAutoLockKey));
}

bool V9AppGlobal::backgroundAudioEnabled() const {
    return UserDefaults::standard().boolForKey(QLatin1String(kBackgroundAudioKey));
}

int64_t V9AppGlobal::audioIOBufferSize() const {
    return UserDefaults::standard().integerForKey(QLatin1String(kAudioLatencyKey));
}

int64_t V9AppGlobal::knobGestureType() const {
    return UserDefaults::standard().integerForKey(QLatin1String(kKnobGestureKey));
}

bool V9AppGlobal::analyticsEnabled() const {
    return UserDefaults::standard().boolForKey(QLatin1String(kEnableAnalyticsKey));
}

} // namespace zem
