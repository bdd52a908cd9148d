/*
 * Supplies the table for one early-reflection variant and hands it to the CV9fxERDsp base through
 * the constructor. In table order the gain magnitudes sink from 0.64935 to 0.169 in the middle and
 * climb back to 0.64935 for the last three.
 */
#include "engine/fx/CV9fx008Dsp.h"

const EarlyReflectionClassData& CV9fx008Dsp::data() {
    // Reflection time 1..80 is the host's stored value + 10.
    static const EarlyReflectionClassData data{
        .knobs = {{{1, 80, 20},
                   {0, 200, 20},
                   {0, 100, 50},
                   {0, 100, 50},
                   {0, 100, 50},
                   {0, 100, 50},
                   {-12, 12, 0},
                   {-12, 12, 0}}},
        .tapGains = {0.64935f, -0.64935f, -0.6435f, 0.6435f,  0.6435f,  -0.5785f,  0.52f,   0.4615f, 0.4095f,
                     -0.351f,  0.299f,    0.247f,   -0.208f,  0.182f,   0.169f,    -0.169f, 0.169f,  0.195f,
                     -0.221f,  0.26f,     -0.325f,  -0.4225f, 0.64935f, -0.64935f, 0.64935f},
        .defaultWetLevel = 40.0f,
    };
    return data;
}

// Calling data() here builds the table if no one has asked for it yet.
CV9fx008Dsp::CV9fx008Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxERDsp(memory, queueCapacity, data()) {}
