/*
 * Holds five compile-time sets of control frames and picks one by the panel's mode. Each set is a
 * full FxRouterLayout, and a table of pointers maps the seven modes onto them, so a lookup is a
 * range check and an index, with nothing computed or copied. The channels lie 138 points apart:
 * what belongs to the left or right channel repeats at the same x with 138 added to y, as with the
 * bus buttons at 62 and 200. The sets are filled by position, so their entries must keep the
 * member order of the struct; two swapped frames would still compile.
 */
#include "ui/editors/FxRouterLayout.h"

#include "ui/editors/FxRouterDelegate.h"

namespace zem {

namespace {

// Sizes, points.
constexpr QSizeF kFxButton(82, 32);
// 170 is the channel distance plus a normal button: 138 + 32. From y 60 the button ends at 230,
// exactly where the lower button of the parallel layout ends (198 + 32).
constexpr QSizeF kInsertFxButton(82, 170); // the full height of one channel
constexpr QSizeF kFxSwitch(60, 16);
constexpr QSizeF kPanSwitch(16, 16);
constexpr QSizeF kPanKnob(96, 46);
constexpr QSizeF kFunctionLabel(84, 12);
constexpr QSizeF kLevelKnob(84, 46);
constexpr QSizeF kBusButton(66, 28);

// Joins a corner to one of the sizes above, so a control keeps its size in whichever mode it is
// placed. It is constexpr, which lets the shared frames below be constants too.
constexpr QRectF at(double x, double y, const QSizeF& size) {
    return QRectF(x, y, size.width(), size.height());
}

// Stands in for the level knobs in the layouts without them. clearedFrames() hands it on like any
// other frame, so a line drawn through x 0-84, y 40-86 would count as one to keep clear.
constexpr QRectF kParkedLevelKnob = at(0, 40, kLevelKnob);
constexpr QRectF kLevel1Label = at(540, 46, kFunctionLabel);
constexpr QRectF kLevel2Label = at(540, 184, kFunctionLabel);
constexpr QRectF kBus1Button = at(648, 62, kBusButton);
constexpr QRectF kBus2Button = at(648, 200, kBusButton);

// Indexed by mode; the drum modes 5 and 6 share the combination layouts.
const FxRouterLayout kSerial{at(250, 60, kFxButton),
                             at(538, 60, kFxButton),
                             at(270, 36, kFxSwitch),
                             at(558, 36, kFxSwitch),
                             at(372, 118, kPanSwitch),
                             at(372, 174, kPanSwitch),
                             at(394, 94, kPanKnob),
                             at(394, 150, kPanKnob),
                             at(398, 96, kFunctionLabel),
                             at(398, 152, kFunctionLabel),
                             kParkedLevelKnob,
                             kParkedLevelKnob,
                             kLevel1Label,
                             kLevel2Label,
                             kBus1Button,
                             kBus2Button};

// The second effect sits under the first, 138 points lower, instead of beside it. The pan group
// keeps its rows but moves 52 points right of its place in kSerial, for example the switches from
// 372 to 424.
const FxRouterLayout kParallel{at(250, 60, kFxButton),
                               at(250, 198, kFxButton),
                               at(270, 36, kFxSwitch),
                               at(270, 174, kFxSwitch),
                               at(424, 118, kPanSwitch),
                               at(424, 174, kPanSwitch),
                               at(446, 94, kPanKnob),
                               at(446, 150, kPanKnob),
                               at(450, 96, kFunctionLabel),
                               at(450, 152, kFunctionLabel),
                               kParkedLevelKnob,
                               kParkedLevelKnob,
                               kLevel1Label,
                               kLevel2Label,
                               kBus1Button,
                               kBus2Button};

// The level knobs are in use here and start at x 544, so the second effect moves left from 538 to
// 428 and ends at 510. The pan group goes under the first effect button, whose lower edge is y 92;
// the first pan knob begins at 94.
const FxRouterLayout kMultiSerial{at(250, 60, kFxButton),
                                  at(428, 60, kFxButton),
                                  at(270, 36, kFxSwitch),
                                  at(448, 36, kFxSwitch),
                                  at(268, 118, kPanSwitch),
                                  at(268, 174, kPanSwitch),
                                  at(290, 94, kPanKnob),
                                  at(290, 150, kPanKnob),
                                  at(294, 97, kFunctionLabel),
                                  at(294, 153, kFunctionLabel),
                                  at(544, 44, kLevelKnob),
                                  at(544, 182, kLevelKnob),
                                  kLevel1Label,
                                  kLevel2Label,
                                  kBus1Button,
                                  kBus2Button};

// Combines the others: effect buttons stacked as in kParallel, pan switches and knobs placed as in
// kSerial, level knobs as in kMultiSerial.
const FxRouterLayout kMultiParallel{at(250, 60, kFxButton),
                                    at(250, 198, kFxButton),
                                    at(270, 36, kFxSwitch),
                                    at(270, 174, kFxSwitch),
                                    at(372, 118, kPanSwitch),
                                    at(372, 174, kPanSwitch),
                                    at(394, 94, kPanKnob),
                                    at(394, 150, kPanKnob),
                                    at(398, 97, kFunctionLabel),
                                    at(398, 153, kFunctionLabel),
                                    at(544, 44, kLevelKnob),
                                    at(544, 182, kLevelKnob),
                                    kLevel1Label,
                                    kLevel2Label,
                                    kBus1Button,
                                    kBus2Button};

// Both effect buttons span the two channels, and each channel has its own pan group between them,
// at y 68 and 206 for the switches.
const FxRouterLayout kInsert{at(250, 60, kInsertFxButton),
                             at(538, 60, kInsertFxButton),
                             at(270, 36, kFxSwitch),
                             at(558, 36, kFxSwitch),
                             at(364, 68, kPanSwitch),
                             at(364, 206, kPanSwitch),
                             at(386, 44, kPanKnob),
                             at(386, 182, kPanKnob),
                             at(390, 46, kFunctionLabel),
                             at(390, 184, kFunctionLabel),
                             kParkedLevelKnob,
                             kParkedLevelKnob,
                             kLevel1Label,
                             kLevel2Label,
                             kBus1Button,
                             kBus2Button};

// The position is the FxRouterMode value. If kFxRouterModeCount grows without an entry here, the
// array is filled up with a null pointer, which forMode() would then dereference.
const FxRouterLayout* const kLayouts[kFxRouterModeCount] = {
    &kSerial, &kParallel, &kMultiSerial, &kMultiParallel, &kInsert, &kSerial, &kParallel};

} // namespace

// The reference points to a constant that lives as long as the program, so callers may keep it.
// Modes 0 and 5 answer the same object, as do 1 and 6, so its address does not identify the mode.
const FxRouterLayout& FxRouterLayout::forMode(int mode) {
    // The check must come before the index: -1 and 7 both lie outside the table and get kSerial.
    if (mode < 0 || mode >= kFxRouterModeCount) return kSerial;
    return *kLayouts[mode];
}

} // namespace zem
