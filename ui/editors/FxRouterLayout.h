// The fixed frames of the effect routing panel's controls in each mode, in the
// coordinates of its right view, for a panel 246 points high. The panel places its
// controls from them and its background erases its lines around them. Main thread.
#pragma once

#include <QRectF>
#include <array>

namespace zem {

struct FxRouterLayout {
    QRectF fx1Button, fx2Button;
    QRectF fx1Switch, fx2Switch;
    QRectF pan1Switch, pan2Switch;
    QRectF pan1Knob, pan2Knob;
    QRectF pan1Label, pan2Label;
    QRectF level1Knob, level2Knob; // parked at (0, 40) where the mode hides them
    QRectF level1Label, level2Label;
    QRectF bus1Button, bus2Button;

    // Mode 0-6 (FxRouterMode); anything else answers mode 0's.
    static const FxRouterLayout& forMode(int mode);

    // The frames the background keeps clear of lines: the FX buttons, pan switches,
    // pan knobs and level knobs.
    std::array<QRectF, 8> clearedFrames() const {
        return {fx1Button, fx2Button, pan1Switch, pan2Switch, pan1Knob, pan2Knob, level1Knob, level2Knob};
    }
};

// The left view's frames, the same in every mode that shows them.
constexpr QRectF kFxRouterRoutingLabelFrame(26, 100, 120, 20);
constexpr QRectF kFxRouterSerialSwitchFrame(32, 146, 120, 16);
constexpr QRectF kFxRouterParallelSwitchFrame(32, 172, 120, 16);

} // namespace zem
