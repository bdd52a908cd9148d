// The shown names of the effect types 0-34 ("No Effect" to "Compressor"; 15 is
// "Cross Flanger " with its trailing blank), read from the engine's effect-type table
// so that the chooser and the effect pages show one list. Main thread.
#pragma once

#include <QString>

namespace zem {

class EffectTypeNames {
public:
    static constexpr int kCount = 35;
    // "" outside 0-34.
    static QString name(int type);
};

} // namespace zem
