/*
 * Supplies a presenter that shows nothing and answers nullptr, so a caller can hold one and check
 * only the returned alert.
 */
#include "app/URLSchemeAlertPresenter.h"

namespace zem {

namespace {

class NoAlertPresenter final : public URLSchemeAlertPresenter {
public:
    std::shared_ptr<ShownAlert> popupAlert(const QString&, const QString&) override { return nullptr; }
};

} // namespace

std::shared_ptr<URLSchemeAlertPresenter> URLSchemeAlertPresenter::none() {
    return std::make_shared<NoAlertPresenter>();
}

} // namespace zem
