// The page container's side of the page contract: a page controller stands for one
// editor page (0-8) or the global page, takes the environment before its view loads
// and, for the Easy and Osc pages, the program browser. Main thread.
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace zem {
class AppEnvironment;
class V9ProgramBrowserViewController;
} // namespace zem

namespace zem::ui {

inline constexpr int kEditorPageCount = 9; // EditorPage 0-8
inline constexpr int kGlobalPage = 9;      // the page of mode 3

class V9PageViewController : public ViewController {
    Q_OBJECT
public:
    explicit V9PageViewController(int page, QObject* parent = nullptr)
        : ViewController(parent), shownPage(page) {}
    int page() const { return shownPage; } // EditorPage or kGlobalPage
    virtual void setEnvironment(AppEnvironment* environment) { appEnvironment = environment; }
    AppEnvironment* environment() const { return appEnvironment; }
    virtual void setBrowser(V9ProgramBrowserViewController* browser) { programBrowser = browser; }
    V9ProgramBrowserViewController* browser() const { return programBrowser; }

private:
    int shownPage;
    AppEnvironment* appEnvironment = nullptr;                 // not owned
    V9ProgramBrowserViewController* programBrowser = nullptr; // not owned
};

} // namespace zem::ui
