// The shown names of the tuning scale types 0-15 (global parameter 10): "Equal Temp",
// "Equal Temp Random Pitch", "Pure Major", "Pure Minor", then the twelve user scales
// "User 1" to "User 12". One list for the global page's button and the scale-type
// popover. Main thread.
#pragma once

#include <QString>

namespace zem {

class TuningScaleTypeNames {
public:
    static constexpr int kCount = 16;
    static constexpr int kFirstUserType = 4; // 4-15 are "User 1" to "User 12"
    // "" outside 0-15.
    static QString name(int type);
    static bool isUserScale(int type) { return type >= kFirstUserType && type < kCount; }
};

} // namespace zem
