// What a page that started a browse hears from the program browser.
#pragma once

namespace zem {

class V9ProgramBrowserViewController;

class V9ProgramBrowserDelegate {
public:
    virtual ~V9ProgramBrowserDelegate() = default;
    // The current track changed during the browse; the delegate may start a new one.
    virtual void requestTrackChange(V9ProgramBrowserViewController* browser) = 0;
};

} // namespace zem
