/*
 * Supplies the audio engine with the application's stored settings, two of them from V9AppGlobal
 * and the API name from RtAudioBackend.
 */
#include "app/audio/AudioIOSettings.h"

#include "app/V9AppGlobal.h"
#include "platform/audio/RtAudioBackend.h"

namespace zem {
namespace {

// The user's settings, read at every call.
class StandardAudioIOSettings : public AudioIOSettings {
public:
    bool backgroundAudioEnabled() const override {
        return V9AppGlobal::sharedInstance().backgroundAudioEnabled();
    }
    int64_t audioIOBufferSize() const override { return V9AppGlobal::sharedInstance().audioIOBufferSize(); }
    std::string audioApi() const override { return RtAudioBackend::audioApiSetting(); }
};

} // namespace

AudioIOSettings& AudioIOSettings::standard() {
    // Made on the first call and kept until the program exits, so callers may hold the reference.
    static StandardAudioIOSettings settings;
    return settings;
}

} // namespace zem
