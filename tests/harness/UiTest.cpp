/*
 * Gives each test a fresh window on a manually driven layer clock, renders it to images, and looks
 * up views or records control events for the assertions. SetUp() notes the number of live views
 * before the window exists; TearDown() compares it once the window and its deferred deletions are
 * gone, so a leak fails the test that caused it.
 */
#include "harness/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerClock.h"

#include <QCoreApplication>

namespace zem::test {

void UiTest::SetUp() {
    const QStringList missing = ui::missingFontPackages();
    ASSERT_TRUE(missing.isEmpty()) << "fonts do not resolve; install " << missing.join(", ").toStdString();
    viewsBefore = ui::View::liveCount();
    ui::LayerClock::instance().setManual(true);
    window = std::make_unique<ui::ViewHost>();
    window->setWindowSize(QSize(1024, 768));
    synthetic = std::make_unique<ui::SyntheticTouches>(*window);
}

void UiTest::TearDown() {
    // The touches were built on a reference to the window, so they go first.
    synthetic.reset();
    window.reset();
    QCoreApplication::sendPostedEvents();
    // Objects waiting in deleteLater() need this explicit event type, as no event loop is running
    // here; otherwise they would still count as live.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::View::liveCount(), viewsBefore)
        << "the test left views alive (or deleted views it did not own)";
}

double UiTest::now() const {
    return ui::LayerClock::instance().now();
}

void UiTest::advance(double seconds) {
    ui::LayerClock::instance().advance(seconds);
    QCoreApplication::sendPostedEvents();
}

void UiTest::settle() {
    window->settle();
}

QImage UiTest::render(ui::View* view) {
    QSizeF size = view ? view->bounds().size() : QSizeF(window->size());
    // A view of 100 by 50 points at ratio 2 gives an image of 200 by 100 pixels.
    QImage image((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    window->render(image, view);
    return image;
}

QColor UiTest::colourAt(const QImage& image, const QPointF& point) {
    const QPointF p = point * image.devicePixelRatio();
    // Rounds down, not towards zero: -0.5 becomes -1 and yields the invalid colour, where a plain
    // cast would read pixel 0.
    const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return QColor();
    return image.pixelColor(x, y);
}

ui::View* findByLabel(ui::View* root, const QString& text) {
    for (ui::View* v : findAll<ui::View>(root)) {
        if (v->accessibilityLabel() == text) return v;
        if (auto* label = dynamic_cast<ui::Label*>(v); label && label->text() == text) return v;
        if (auto* button = dynamic_cast<ui::Button*>(v); button && button->currentTitle() == text) return v;
    }
    return nullptr;
}

ui::View* findByTag(ui::View* root, int tag) {
    return root->viewWithTag(tag);
}

void ControlRecorder::watch(ui::Control* control, unsigned mask) {
    control->addTarget(this, mask, [this](ui::Control* sender, ui::ControlEvent event) {
        events.emplace_back(sender, event);
    });
}

std::vector<ui::ControlEvent> ControlRecorder::eventsOf(const ui::Control* control) const {
    std::vector<ui::ControlEvent> result;
    for (const auto& [sender, event] : events)
        if (sender == control) result.push_back(event);
    return result;
}

} // namespace zem::test
