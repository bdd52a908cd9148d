/*
 * Keeps the list of registered screens and gives each screen its drawing surface and its clock.
 * Registrars fill the list during static initialization; lookups read it later.
 */
#include "screens/ShotScreen.h"

#include "platform/ui/LayerClock.h"

#include <QCoreApplication>
#include <algorithm>

namespace zem::shot {

namespace {

// A function-local static is built on first use, so registrars in other source files can run in
// whatever order the linker gives.
std::vector<ShotScreen>& registry() {
    static std::vector<ShotScreen> screens;
    return screens;
}

} // namespace

ShotScreenRegistrar::ShotScreenRegistrar(ShotScreen screen) {
    registry().push_back(std::move(screen));
}

std::vector<ShotScreen> shotScreens() {
    std::vector<ShotScreen> screens = registry();
    std::sort(screens.begin(), screens.end(),
              [](const ShotScreen& a, const ShotScreen& b) { return a.name < b.name; });
    return screens;
}

// Names match exactly; an unknown one gives null. The pointer refers into the registry, so a later
// registration may invalidate it.
const ShotScreen* findShotScreen(const QString& name) {
    for (const ShotScreen& s : registry())
        if (s.name == name) return &s;
    return nullptr;
}

ShotContext::ShotContext(ui::ViewHost& host, const QSize& designSize, bool fitsItself)
    : window(host), surface(host.rootView()), synthetic(host) {
    if (fitsItself) return;
    // The tablet rule: the design surface scaled uniformly to fit, centred, letterboxed.
    const QSizeF w(host.size());
    // The smaller ratio wins: a 1024 x 768 design in a 1280 x 768 window gets scale 1, not 1.25,
    // leaving 128 free on each side.
    const double s = std::min(w.height() / designSize.height(), w.width() / designSize.width());
    surface = new ui::View(QRectF(QPointF(0, 0), QSizeF(designSize)));
    surface->setTransform(QTransform::fromScale(s, s));
    surface->setCenter(QPointF(w.width() / 2, w.height() / 2));
    surface->setClipsToBounds(true);
    host.rootView()->addSubview(surface);
}

double ShotContext::now() const {
    return ui::LayerClock::instance().now();
}

void ShotContext::advance(double seconds) {
    ui::LayerClock::instance().advance(seconds);
    QCoreApplication::sendPostedEvents();
}

} // namespace zem::shot
