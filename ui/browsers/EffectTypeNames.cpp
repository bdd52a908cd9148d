/*
 * Converts the engine's Latin-1 effect names to QString.
 */
#include "ui/browsers/EffectTypeNames.h"

#include "engine/fx/EffectTypeTable.h"

namespace zem {

// Changing only one count stops the build.
static_assert(EffectTypeNames::kCount == zem::fx::kEffectTypeCount);

QString EffectTypeNames::name(int type) {
    return QString::fromLatin1(effectTypeName(type));
}

} // namespace zem
