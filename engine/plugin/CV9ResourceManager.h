// Process-wide resources shared by the plug-in objects of the process. It holds
// nothing itself: it exists while at least one plug-in object is initialised.
// Main thread.
#pragma once

#include <cstdint>

namespace zem {

class CV9ResourceManager {
public:
    // Counts one more initialised object, creating the manager for the first.
    // False, with nothing changed, when objects are counted but the manager is gone.
    static bool acquire();
    // Counts one object less; the manager goes with the last.
    static void release();

    static CV9ResourceManager* instance();
    static int32_t instanceCount();
};

} // namespace zem
