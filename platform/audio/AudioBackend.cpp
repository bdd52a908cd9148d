/*
 * Picks the rate for opening a stream from what the device reports.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace zem {

double chooseStreamRate(double requested, const DeviceRates& device) {
    // Rounded to whole Hz for the lookup only; a match returns the caller's unrounded value.
    const auto wanted = unsigned(std::lround(requested));
    if (device.supported.empty() ||
        std::find(device.supported.begin(), device.supported.end(), wanted) != device.supported.end()) {
        return requested;
    }
    if (device.preferred != 0) {
        return double(device.preferred);
    }
    return kFallbackSampleRate;
}

} // namespace zem
