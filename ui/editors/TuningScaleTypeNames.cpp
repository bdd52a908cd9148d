/*
 * Turns a scale type into its shown name, from a table for the built-in types and by counting for
 * the user scales.
 */
#include "ui/editors/TuningScaleTypeNames.h"

#include "engine/host/GlobalParameters.h"

namespace zem {

// Stops the build if these constants drift from the engine's.
static_assert(TuningScaleTypeNames::kCount == GlobalRecord::kScaleRowCount);
static_assert(TuningScaleTypeNames::kFirstUserType == kFirstUserScaleType);

namespace {
constexpr const char* kBuiltInNames[TuningScaleTypeNames::kFirstUserType] = {
    "Equal Temp", "Equal Temp Random Pitch", "Pure Major", "Pure Minor"};
} // namespace

QString TuningScaleTypeNames::name(int type) {
    if (type < 0 || type >= kCount) return QString();
    if (type < kFirstUserType) return QString::fromLatin1(kBuiltInNames[type]);
    // Type 4 gives 4 - 4 + 1 = 1, type 15 gives 12.
    return QStringLiteral("User %1").arg(type - kFirstUserType + 1);
}

} // namespace zem
