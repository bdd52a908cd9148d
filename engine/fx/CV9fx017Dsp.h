// Effect type 17, "Phaser 2": the phaser family with this type's knob ranges; it
// sweeps both sides alike. Made on the main thread with the effect unit.
#pragma once

#include "engine/fx/CV9fxPHASERDsp.h"

class CV9fx017Dsp : public CV9fxPHASERDsp {
public:
    CV9fx017Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const PhaserClassData& data();
};
