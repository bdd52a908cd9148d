// What the scale-type popover reports: a row was chosen (also the type in use); the
// delegate reads the popover's type. Main thread.
#pragma once

namespace zem {

class V9ScaleTypeBrowserViewController;

class V9ScaleTypeBrowserViewControllerDelegate {
public:
    virtual ~V9ScaleTypeBrowserViewControllerDelegate() = default;
    virtual void typeChanged(V9ScaleTypeBrowserViewController& browser) = 0;
};

} // namespace zem
