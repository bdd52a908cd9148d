// Effect type 16, "Phaser 1": the phaser family with this type's knob ranges; it
// mirrors the right side. Made on the main thread with the effect unit.
#pragma once

#include "engine/fx/CV9fxPHASERDsp.h"

class CV9fx016Dsp : public CV9fxPHASERDsp {
public:
    CV9fx016Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const PhaserClassData& data();
};
