#include "app/audio/AudioIOSettings.h"

namespace zem {
namespace {

// Until the user defaults are reachable from here: the settings' own defaults.
class DefaultAudioIOSettings : public AudioIOSettings {
public:
    bool backgroundAudioEnabled() const override { return false; }
    int64_t audioIOBufferSize() const override { return 128; }
    std::string audioApi() const override { return "auto"; }
};

} // namespace

AudioIOSettings& AudioIOSettings::standard() {
    static DefaultAudioIOSettings settings;
    return settings;
}

} // namespace zem
