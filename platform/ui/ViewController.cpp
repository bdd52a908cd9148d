/*
 * Runs a controller's life: it makes the view on the first view() call, links controllers into a
 * parent and child tree, and shows other controllers through the host's presentation overlay.
 * Appearance callbacks follow from viewHostChanged, so they depend on the view entering or leaving
 * a host. A presentation is a pair of pointers, presented on one side and presenter on the other,
 * set by present() and undone by dismiss() and finishDismissal(). present() needs the presenter's
 * view to be in a host already; otherwise it does nothing.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentationOverlay.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"

#include <algorithm>

namespace zem::ui {

BarItem BarItem::done(std::function<void()> action) {
    BarItem item(QStringLiteral("Done"), std::move(action));
    item.kind = Kind::Done;
    return item;
}

BarItem BarItem::action(std::function<void()> action) {
    BarItem item(QString(), std::move(action));
    item.kind = Kind::Action;
    return item;
}

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    if (presented) presented->finishDismissal();
    if (presenter && ownView && ownView->host()) ownView->host()->presentationOverlay()->remove(this);
    if (presenter && presenter->presented == this) presenter->presented = nullptr;
    // Clearing parentVC here keeps a child's own destructor from erasing itself from this
    // controller's list, because QObject deletes the children after this body has run.
    for (ViewController* child : std::vector<ViewController*>(kids)) child->parentVC = nullptr;
    if (parentVC) std::erase(parentVC->kids, this);
    if (View* v = ownView.data()) {
        v->controllerOf = nullptr;
        delete v;
    }
}

View* ViewController::view() {
    // The loading flag stops recursion: a view() call made inside loadView returns the current
    // pointer, possibly null, instead of loading again. It is cleared before viewDidLoad, where
    // view() already returns the finished view.
    if (!ownView && !loading) {
        loading = true;
        loadView();
        if (!ownView) setView(new View());
        loading = false;
        viewDidLoad();
    }
    return ownView.data();
}

void ViewController::loadView() {
    setView(new View());
}

void ViewController::setView(View* v) {
    if (ownView == v) return;
    if (View* old = ownView.data()) {
        old->controllerOf = nullptr;
        delete old;
    }
    ownView = v;
    if (v) v->controllerOf = this;
}

void ViewController::viewHostChanged(ViewHost* oldHost, ViewHost* newHost) {
    // A move straight from one host to another matches neither branch, so it sends no appearance
    // callbacks. The flag changes before the callbacks, so isAppeared() already gives the new
    // state inside them.
    if (!oldHost && newHost && !appeared) {
        appeared = true;
        viewWillAppear(false);
        viewDidAppear(false);
    } else if (oldHost && !newHost && appeared) {
        appeared = false;
        viewWillDisappear(false);
        viewDidDisappear(false);
    }
}

void ViewController::addChild(ViewController* child) {
    if (!child || child == this || child->parentVC == this) return;
    // Leaving the old parent first keeps a child in one list at a time, and its callbacks for the
    // old parent finish before those for the new one start.
    child->removeFromParent();
    child->willMoveToParent(this);
    child->parentVC = this;
    // The QObject parent follows the controller parent, so a child still attached is deleted along
    // with this controller.
    child->setParent(this);
    kids.push_back(child);
    child->didMoveToParent(this);
}

void ViewController::removeFromParent() {
    if (!parentVC) return;
    willMoveToParent(nullptr);
    std::erase(parentVC->kids, this);
    parentVC = nullptr;
    setParent(nullptr);
    didMoveToParent(nullptr);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parentVC; p; p = p->parentVC)
        if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

void ViewController::setTitle(const QString& title) {
    if (title == titleText) return;
    titleText = title;
    navigationItemChanged();
}

void ViewController::navigationItemChanged() {
    if (NavigationController* nav = navigationController()) nav->updateBar();
}

void ViewController::setPreferredContentSize(const QSizeF& size) {
    if (size == preferredSize) return;
    preferredSize = size;
    if (parentVC) parentVC->preferredContentSizeDidChangeForChild(this);
    if (presenter && ownView)
        if (ViewHost* h = ownView->host()) h->presentationOverlay()->relayout(this);
}

void ViewController::present(ViewController* controller, const PresentationOptions& opts, bool animated,
                             std::function<void()> completion) {
    // One controller presents at most one other, and a controller already being presented is
    // refused. A refused call drops the completion without running it.
    if (!controller || controller == this || presented || controller->presenter) return;
    ViewHost* h = view()->host();
    if (!h) return;
    controller->presenter = this;
    controller->options = opts;
    controller->dismissing = false;
    presented = controller;
    // A controller that already has a QObject parent keeps it and is not deleted on dismissal.
    if (!controller->parent()) {
        controller->setParent(this);
        controller->ownedByPresenter = true;
    }
    h->presentationOverlay()->show(controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    ViewController* target = presented.data();
    if (!target) {
        if (presenter) presenter->dismiss(animated, std::move(completion));
        return;
    }
    if (target->dismissing) return;
    target->dismissing = true;
    if (target->presented) target->presented->dismiss(false);
    // Cleared before the hide starts, so this controller can present again while the old one is
    // still animating out.
    presented = nullptr;
    ViewHost* h = target->ownView ? target->ownView->host() : nullptr;
    QPointer<ViewController> guard(target);
    // The guard covers a target destroyed during the animation; the completion still runs in that
    // case.
    auto finish = [guard, completion = std::move(completion)] {
        if (guard) guard->finishDismissal();
        if (completion) completion();
    };
    if (h)
        h->presentationOverlay()->hide(target, animated, std::move(finish));
    else
        finish();
}

void ViewController::finishDismissal() {
    if (ownView && ownView->host())
        if (ViewHost* h = ownView->host()) h->presentationOverlay()->remove(this);
    if (presenter && presenter->presented == this) presenter->presented = nullptr;
    presenter = nullptr;
    dismissing = false;
    // The callback is moved out before the options are reset and runs after the links are cleared,
    // so it sees a controller that is no longer presented.
    std::function<void()> onDismiss = std::move(options.onDismiss);
    options = PresentationOptions();
    const bool owned = ownedByPresenter;
    ownedByPresenter = false;
    if (onDismiss) onDismiss();
    // Deferred deletion lets callbacks still on the stack finish with this object alive.
    if (owned) deleteLater();
}

} // namespace zem::ui
