// The diffusion all-pass of the reverb-style effects (render thread), one lane of
// a FourLaneLine: b = line[n + delay]; q = input - a b; line[n] = q; output b + a q.
#pragma once

#include "engine/fx/FourLaneLine.h"

class LatticeAllpass {
public:
    // coefficient a in -1..1 (negative in every type); delay in frames, 1..mask.
    static float step(FourLaneLine& line, uint32_t position, int32_t delay, int lane, float coefficient,
                      float input) noexcept {
        const float delayed = line.read(position, delay, lane);
        const float q = input - coefficient * delayed;
        line.write(position, lane, q);
        return delayed + coefficient * q;
    }
};
