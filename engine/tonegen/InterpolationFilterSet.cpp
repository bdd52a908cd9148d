#include "engine/tonegen/InterpolationFilterSet.h"

#include "engine/tonegen/InterpolationFilterTable.h"

#include <algorithm>

namespace zem {

const InterpolationFilterSet& interpolationFilterSet(int set) noexcept {
    return kInterpolationFilterSets[std::clamp(set, 0, kInterpolationFilterSetCount - 1)];
}

int interpolationFilterSetForStep(float step) noexcept {
    // Clamp in float first so that a huge or NaN step cannot overflow the int conversion.
    const float s = 8.0f * step - 7.0f;
    if (!(s > 0.0f)) return 0;
    if (s >= float(kInterpolationFilterSetCount - 1)) return kInterpolationFilterSetCount - 1;
    return int(s);
}

} // namespace zem
