// The Bluetooth MIDI pairing screen. Linux has none of its own: devices paired in the
// desktop's Bluetooth settings appear as ordinary ALSA ports. Main thread.
#pragma once

#include <memory>

namespace zem {

class V9BTMIDICentralViewController {
public:
    // Always null here.
    static std::unique_ptr<V9BTMIDICentralViewController> createInstance();
    static bool isAvailable();
};

} // namespace zem
