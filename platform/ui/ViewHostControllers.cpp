// The host's view controllers: the root controller filling the window, the
// presentation surface and overlay, and the open alert.
#include "platform/ui/Alert.h"
#include "platform/ui/PresentationOverlay.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewHost.h"

namespace zem::ui {

// The old controller is scheduled for deletion only if this host is its parent; deleteLater lets a
// call still running inside it return first. Null just clears the root.
void ViewHost::setRootViewController(ViewController* controller) {
    // Without this check, setting the same controller again would delete the one being installed.
    if (controller == rootController) return;
    if (ViewController* old = rootController.data()) {
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (old->parent() == this) old->deleteLater();
    }
    rootController = controller;
    if (!controller) return;
    // Parenting makes the host the owner, which the parent test above relies on at the next
    // change.
    controller->setParent(this);
    View* v = controller->view();
    v->setFrame(root->bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // An existing overlay must stay above the new root view.
    if (overlay)
        root->insertSubviewBelow(v, overlay);
    else
        root->addSubview(v);
}

ViewController* ViewHost::rootViewController() const {
    return rootController.data();
}

// Follows the chain of presentations to its end; null without a root controller.
ViewController* ViewHost::topPresentedController() const {
    ViewController* c = rootController.data();
    while (c && c->presentedViewController()) c = c->presentedViewController();
    return c;
}

void ViewHost::setPresentationSurface(View* surface) {
    surfaceView = surface;
    if (overlay) overlay->setNeedsLayout();
}

View* ViewHost::presentationSurface() const {
    return surfaceView ? surfaceView.data() : root;
}

// Created on first use and added last, so it covers the subviews root already has.
PresentationOverlay* ViewHost::presentationOverlay() {
    if (!overlay) {
        overlay = new PresentationOverlay(*this);
        root->addSubview(overlay);
    }
    return overlay.data();
}

// The first visible alert among all descendants, or null.
Alert* ViewHost::openAlert() const {
    for (Alert* alert : findChildren<Alert*>())
        if (alert->isVisible()) return alert;
    return nullptr;
}

} // namespace zem::ui
