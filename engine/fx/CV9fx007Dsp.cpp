/*
 * Supplies the table for one early-reflection variant and hands it to the CV9fxERDsp base through
 * the constructor. The 25 tap gains stay nearly level, with magnitudes from 0.546 to 0.64935, and
 * only their signs vary strongly.
 */
#include "engine/fx/CV9fx007Dsp.h"

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const EarlyReflectionClassData& CV9fx007Dsp::data() {
    // Reflection time 1..80 is the host's stored value + 10.
    static const EarlyReflectionClassData data{
        .knobs = {{{1, 80, 17},
                   {0, 200, 30},
                   {0, 100, 50},
                   {0, 100, 50},
                   {0, 100, 50},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, 0}}},
        .tapGains = {0.64935f, -0.64935f, -0.6435f,  -0.6435f, 0.6435f,  -0.637f,   -0.624f, 0.611f, 0.598f,
                     -0.585f,  0.572f,    0.559f,    -0.546f,  0.559f,   0.572f,    -0.585f, 0.598f, 0.611f,
                     -0.624f,  0.637f,    -0.64935f, -0.6435f, 0.64935f, -0.64935f, 0.64935f},
        .defaultWetLevel = 40.0f,
    };
    return data;
}

CV9fx007Dsp::CV9fx007Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxERDsp(memory, queueCapacity, data()) {}
