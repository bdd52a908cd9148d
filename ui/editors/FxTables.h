// What the effect editor shows for each effect type (0-34) in each of its eight
// slots (0-7): the knob-descriptor table (which control, which effect parameter,
// caption, unit, range, value format) and the path-label table (the labels laid
// over the signal-path drawing). Constant data of the program; any thread.
#pragma once

#include <cstdint>

namespace zem {

constexpr int kFxTypeCount = 35;
constexpr int kFxSlotCount = 8;

enum FxKnobKind : int32_t {
    kFxKnobRotary = 0,
    kFxKnobWaveSelector = 1, // parameter value 0 sine, 1 triangle
};

// One slot of one type. An unlisted slot is all zeros with empty texts.
struct EffectKnobDescriptor {
    int32_t used = 0;
    int32_t kind = kFxKnobRotary;
    int32_t parameterIndex = 0; // effect parameter 0-7 the slot edits
    const char* caption = "";
    const char* unit = "";
    int32_t minimum = 0;
    int32_t steps = 0;       // the range is minimum .. minimum + steps - 1
    int32_t formatIndex = 0; // effect format number 0-8 (KnobValueFormatter.h)
};

// A label's place in the path view's coordinates, in points.
struct EffectPathFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const EffectPathFrame&) const = default;
};

// One label of the signal path.
struct EffectPathLabel {
    bool shown = false;
    bool lit = false; // highlighted even while the effect is off
    const char* text = "";
    EffectPathFrame frame;
};

// Rows by (type, slot); the type must be 0-34 and the slot 0-7 (asserted in debug
// builds): callers check the type first.
const EffectKnobDescriptor& FxParameterDescriptors(int type, int slot);
const EffectPathLabel& FxPathLabels(int type, int slot);

} // namespace zem
