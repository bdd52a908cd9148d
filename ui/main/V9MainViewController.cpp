// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"

#include "ui/main/V9MainViewController.h"

#include "platform/ui/View.h"

namespace zem::ui {

V9MainViewController::V9MainViewController() = default;

void V9MainViewController::loadView() {
    auto* black = new View(QRectF(0, 0, 1024, 768));
    black->setBackgroundColor(Qt::black);
    setView(black);
}

void V9MainViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    beforeFirstAppearance = false;
}

void V9MainViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    engineHost = environment != nullptr ? environment->getHost() : nullptr;
}

} // namespace zem::ui
