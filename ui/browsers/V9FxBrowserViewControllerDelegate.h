// What the effect-type chooser reports: a row was chosen (also the type in use); the
// delegate reads the chooser's fxIndex, fxSlot and isMfx. Main thread.
#pragma once

namespace zem {

class V9FxBrowserViewController;

class V9FxBrowserViewControllerDelegate {
public:
    virtual ~V9FxBrowserViewControllerDelegate() = default;
    virtual void fxChanged(V9FxBrowserViewController& browser) = 0;
};

} // namespace zem
