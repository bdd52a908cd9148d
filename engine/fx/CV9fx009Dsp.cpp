/*
 * Supplies the table for one early-reflection variant and hands it to the CV9fxERDsp base through
 * the constructor. In table order the gain magnitudes never fall: they grow about a hundredfold,
 * from 0.0065 to 0.64935.
 */
#include "engine/fx/CV9fx009Dsp.h"

// Each call returns the same static object, so callers share one read-only table.
const EarlyReflectionClassData& CV9fx009Dsp::data() {
    // Reflection time 1..80 is the host's stored value + 10.
    static const EarlyReflectionClassData data{
        .knobs = {{{1, 80, 19},
                   {0, 200, 10},
                   {0, 100, 50},
                   {0, 100, 50},
                   {0, 100, 50},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, 0}}},
        .tapGains = {0.0065f,  0.013f,  0.013f, -0.013f,  -0.0195f, 0.0195f,  -0.0195f, 0.039f,  -0.0585f,
                     0.078f,   0.0975f, 0.117f, -0.1365f, -0.1625f, 0.182f,   -0.2015f, 0.3835f, 0.416f,
                     -0.4615f, 0.52f,   0.572f, -0.624f,  -0.6435f, 0.64935f, 0.64935f},
        .defaultWetLevel = 40.0f,
    };
    return data;
}

CV9fx009Dsp::CV9fx009Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxERDsp(memory, queueCapacity, data()) {}
