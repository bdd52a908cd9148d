// What the effect routing panel reports: each change the user makes, as a router
// code, after the panel's own property already holds the new value. The page that
// owns the panel writes the engine and sets the panel back. Main thread.
#pragma once

namespace zem {

class FxRouter;

// The panel's modes: the effect unit it shows and how its two effects are wired.
enum FxRouterMode : int {
    kFxRouterModeCombiSerial = 0, // master effect of a combination
    kFxRouterModeCombiParallel = 1,
    kFxRouterModeMultiSerial = 2, // master effect in multi mode
    kFxRouterModeMultiParallel = 3,
    kFxRouterModeInsert = 4,     // insert effect of a single or double program: fixed wiring
    kFxRouterModeDrumSerial = 5, // insert effect of a drum program
    kFxRouterModeDrumParallel = 6,
};
constexpr int kFxRouterModeCount = 7;

enum FxRouterCode : int {
    kFxRouterCodeRouting = 0,     // SERIAL or PARALLEL: `mode` is already the new one
    kFxRouterCodeFx1On = 1,       // `isFx1On`
    kFxRouterCodeFx2On = 2,       // `isFx2On`
    kFxRouterCodeFx1Selected = 3, // `isFx1Selected`; always followed by code 4
    kFxRouterCodeFx2Selected = 4, // `isFx2Selected`
    kFxRouterCodePan1On = 5,      // `isPan1On`
    kFxRouterCodePan2On = 6,      // `isPan2On`
    kFxRouterCodeBus1 = 7,        // `bus1`
    kFxRouterCodeBus2 = 8,        // `bus2`
    kFxRouterCodePan1 = 9,        // `pan1`
    kFxRouterCodePan2 = 10,       // `pan2`
    kFxRouterCodeLevel1 = 11,     // `level1`
    kFxRouterCodeLevel2 = 12,     // `level2`
};

class FxRouterDelegate {
public:
    virtual ~FxRouterDelegate() = default;
    // `code` is an FxRouterCode.
    virtual void fxParameterChanged(FxRouter* router, int code) = 0;
};

} // namespace zem
