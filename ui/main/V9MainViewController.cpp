// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"

#include "ui/main/V9MainViewController.h"


namespace zem::ui {

V9MainViewController::V9MainViewController() : rootView(new View(QRectF(0, 0, 1024, 768))) {
    rootView->setBackgroundColor(Qt::black);
    rootView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

V9MainViewController::~V9MainViewController() {
    if (rootView && rootView->superview() == nullptr) delete rootView.data();
}

void V9MainViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    engineHost = environment != nullptr ? environment->getHost() : nullptr;
}

} // namespace zem::ui
