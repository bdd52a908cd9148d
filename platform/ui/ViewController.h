// A screen's controller: it makes its view on first use, holds child controllers,
// hears when its view enters or leaves a host (appear and disappear, once each,
// children included; hiding a view is neither) and around its view's layout, and
// presents other controllers as popovers or full-screen overlays on its host's
// presentation surface. A controller owns its view. present() takes a controller
// that has no QObject parent and deletes it once dismissed. Main thread.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace zem::ui {

class View;
class ViewHost;
class NavigationController;
class PopoverView;

// An item of a navigation bar: a text, "Done" or the action icon, and what a tap does.
class BarItem {
public:
    enum class Kind { Text, Done, Action, Back };
    BarItem() = default;
    BarItem(const QString& title, std::function<void()> action)
        : kind(Kind::Text), text(title), handler(std::move(action)) {}
    static BarItem done(std::function<void()> action);
    static BarItem action(std::function<void()> action);

    Kind kind = Kind::Text;
    QString text;
    std::function<void()> handler;
    bool enabled = true;
};

// What a navigation bar shows for a controller: its title (or a title view) and its items.
struct NavigationItem {
    QString title; // empty: the controller's title
    QPointer<View> titleView;
    std::vector<BarItem> leftItems;
    std::vector<BarItem> rightItems;
    bool hidesBackButton = false;
};

enum class PresentationStyle { Popover, FullScreen };

enum ArrowDirection : unsigned {
    ArrowUp = 1,
    ArrowDown = 2,
    ArrowLeft = 4,
    ArrowRight = 8,
    ArrowAny = 15,
};

struct PresentationOptions {
    PresentationStyle style = PresentationStyle::Popover;
    QPointer<View> sourceView;
    QRectF sourceRect; // in sourceView's coordinates; empty: its bounds
    unsigned arrowDirections = ArrowAny;
    std::vector<QPointer<View>> passthroughViews; // take their touches while it is open
    bool canOverlapSourceRect = false;
    QColor backgroundColor; // invalid: the system background colour
    std::function<void()> onDismiss;
};

class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // --- The view ---
    View* view();
    bool isViewLoaded() const { return ownView != nullptr; }
    // Whether the view is in a host (between viewWillAppear and viewWillDisappear).
    bool isAppeared() const { return appeared; }

    // --- Children (the caller adds and removes the child's view) ---
    // Sends the child willMoveToParent(this) and didMoveToParent(this).
    void addChild(ViewController* child);
    // Sends willMoveToParent(nullptr) and didMoveToParent(nullptr); the caller owns it then.
    void removeFromParent();
    ViewController* parentController() const { return parentVC; }
    const std::vector<ViewController*>& childControllers() const { return kids; }
    NavigationController* navigationController() const;

    // --- Title, bar item, size ---
    QString title() const { return titleText; }
    void setTitle(const QString& title);
    NavigationItem& navigationItem() { return navItem; }
    QSizeF preferredContentSize() const { return preferredSize; } // points
    void setPreferredContentSize(const QSizeF& size);

    // --- Presentation ---
    void present(ViewController* controller, const PresentationOptions& options, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller when it presents nothing.
    void dismiss(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented; }
    ViewController* presentingViewController() const { return presenter; }
    const PresentationOptions& presentationOptions() const { return options; }

    // --- Called by the view layer ---
    void viewHostChanged(ViewHost* oldHost, ViewHost* newHost);
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void appearanceDidChange() {}
    // A child's preferred content size changed.
    virtual void preferredContentSizeDidChangeForChild(ViewController* child) { (void)child; }
    // A bar item or title changed (the navigation bar redraws).
    void navigationItemChanged();

protected:
    // Makes the view; the default is a plain View. An override calls setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(View* view);

    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void willMoveToParent(ViewController* parent) { (void)parent; }
    virtual void didMoveToParent(ViewController* parent) { (void)parent; }

private:
    friend class PresentationOverlay;
    friend class NavigationController;
    void finishDismissal();

    QPointer<View> ownView;
    bool loading = false;
    bool appeared = false;
    ViewController* parentVC = nullptr;
    std::vector<ViewController*> kids;
    QString titleText;
    NavigationItem navItem;
    QSizeF preferredSize;
    QPointer<ViewController> presented;
    QPointer<ViewController> presenter;
    PresentationOptions options;
    bool ownedByPresenter = false;
    bool dismissing = false;
};

} // namespace zem::ui
