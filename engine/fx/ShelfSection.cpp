/*
 * Converts shelving coefficients into the words that run() uses, so the pole scaling and the gain
 * offset are done once here and not for each sample.
 */
#include "engine/fx/ShelfSection.h"

#include "engine/fx/ShelvingCoefficients.h"

namespace {
ShelfSection fromCoefficients(const ShelfCoefficients& c) noexcept {
    return ShelfSection{c.q, c.p * kShelfPoleScale, c.r + 1.0f};
}
} // namespace

ShelfSection ShelfSection::low(int gainDb, int frequencyIndex) noexcept {
    return fromCoefficients(lowShelfCoefficients(gainDb, frequencyIndex));
}

ShelfSection ShelfSection::high(int gainDb, int frequencyIndex) noexcept {
    return fromCoefficients(highShelfCoefficients(gainDb, frequencyIndex));
}
