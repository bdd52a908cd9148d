// The effect-type table: one row per effect type 0-34 with its shown name and the
// factory that makes its DSP class. The effect unit builds every slot's 35 DSP
// objects from it on the main thread; a new effect class changes only its row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/EffectType.h"
#include "engine/fx/FxConstants.h"

using EffectDspFactory = std::unique_ptr<CV9fxDsp> (*)(EffectWorkMemory* memory, int64_t queueCapacity);

struct EffectTypeRow {
    EffectType type;
    const char* name;        // shown name
    EffectDspFactory create; // main thread; may throw std::bad_alloc
};

using EffectTypeTable = std::array<EffectTypeRow, zem::fx::kEffectTypeCount>;

template <class Dsp>
std::unique_ptr<CV9fxDsp> makeEffectDsp(EffectWorkMemory* memory, int64_t queueCapacity) {
    return std::make_unique<Dsp>(memory, queueCapacity);
}

const EffectTypeTable& effectTypeTable() noexcept;

// The shown name of a type; "" outside 0-34.
const char* effectTypeName(int type) noexcept;
