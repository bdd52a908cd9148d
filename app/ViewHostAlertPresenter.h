// The application's presenter of the "zem://" alerts on the view layer: an Alert
// without buttons over the window whose host holds the first root controller, shown
// from the end of that root's presentation chain. The alert open over a host counts as
// presented by the top of its chain; as every alert is a dialog over the same window,
// none is ever stacked on an open one. Main thread.
#pragma once

#include "app/URLSchemeAlertPresenter.h"

namespace zem {

class ViewHostAlertPresenter final : public URLSchemeAlertPresenter {
public:
    std::shared_ptr<ShownAlert> popupAlert(const QString& title, const QString& message) override;

    // Makes this presenter and the view layer's openUrl the URL scheme's, keeping its
    // other services.
    static void install();
};

} // namespace zem
