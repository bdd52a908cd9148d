// The fixture of view-layer and screen tests: a host window of design size on the
// offscreen platform, a manual layer clock, synthetic touches, rendering at pixel
// ratio 1 or 2 and colour probes. It fails a test when a mapped font does not
// resolve (naming the package) and when a test leaves views alive. Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/SyntheticTouches.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace zem::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pixel ratio of render(); set before rendering.
    void setPixelRatio(double ratio) { pixelRatio = ratio; }
    ui::ViewHost& host() { return *window; }
    ui::View* root() { return window->rootView(); }
    ui::SyntheticTouches& touches() { return *synthetic; }

    double now() const;
    void advance(double seconds);
    // Layout, posted events and animations run to their end.
    void settle();
    // The whole window (or one view) at the fixture's pixel ratio.
    QImage render(ui::View* view = nullptr);
    // The colour at a point (window points) of a rendered image.
    static QColor colourAt(const QImage& image, const QPointF& point);

    // Adds a view (owned by the tree) to the root and returns it.
    template <class T> T* add(T* view) {
        root()->addSubview(view);
        return view;
    }

    double pixelRatio = 1;
    std::unique_ptr<ui::ViewHost> window;
    std::unique_ptr<ui::SyntheticTouches> synthetic;
    int viewsBefore = 0;
};

// Every view under `root` of type T (root included), depth first.
template <class T> std::vector<T*> findAll(ui::View* root) {
    std::vector<T*> found;
    std::vector<ui::View*> stack{root};
    while (!stack.empty()) {
        ui::View* v = stack.back();
        stack.pop_back();
        if (auto* t = dynamic_cast<T*>(v)) found.push_back(t);
        for (auto it = v->subviews().rbegin(); it != v->subviews().rend(); ++it) stack.push_back(*it);
    }
    return found;
}

// The first view whose label text, button title or accessibility label is `text`.
ui::View* findByLabel(ui::View* root, const QString& text);
ui::View* findByTag(ui::View* root, int tag);

// Records every event the watched controls send, in order.
class ControlRecorder : public QObject {
public:
    void watch(ui::Control* control, unsigned events = ui::AllEvents);
    std::vector<std::pair<ui::Control*, ui::ControlEvent>> events;
    std::vector<ui::ControlEvent> eventsOf(const ui::Control* control) const;
    void clear() { events.clear(); }
};

} // namespace zem::test
