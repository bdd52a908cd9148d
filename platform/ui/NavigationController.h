// A stack of controllers under an opaque 44-point bar in the system background
// colour: the top controller's title (or title view) and its left and right bar
// items; a pushed controller gets a back item (the chevron and the previous title)
// that pops it. Pushes and pops slide in 0.3 s. Its preferred content size is the
// top controller's plus the bar. Main thread.
#pragma once

#include "platform/ui/ViewController.h"

namespace zem::ui {

class Button;
class Label;

class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 44; // points
    static constexpr double kSlideSeconds = 0.3;

    explicit NavigationController(ViewController* root, QObject* parent = nullptr);

    void push(ViewController* controller, bool animated);
    void pop(bool animated);
    const std::vector<ViewController*>& viewControllers() const { return stack; }
    ViewController* topViewController() const { return stack.empty() ? nullptr : stack.back(); }
    View* navigationBar() { return view(), bar; }
    void updateBar();

    void preferredContentSizeDidChangeForChild(ViewController* child) override;

protected:
    void loadView() override;

private:
    void show(ViewController* incoming, ViewController* outgoing, bool animated, bool forward,
              std::function<void()> done = {});
    void updateSize();
    Button* makeItem(const BarItem& item, bool left);
    std::vector<ViewController*> stack;
    View* bar = nullptr;
    View* content = nullptr;
    Label* titleLabel = nullptr;
    std::vector<View*> itemViews;
};

} // namespace zem::ui
