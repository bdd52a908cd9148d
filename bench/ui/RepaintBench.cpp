// Repaint costs of a 400-view page (60 drawn arcs, 150 labels, 60 buttons, two own
// layers, plates): a full repaint at pixel ratio 1 and 2, and the repaint after one
// arc changes, which paints only that arc's rectangle. Offscreen.
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/ViewHost.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace zem::ui;

class Arc : public View {
public:
    using View::View;
    double value = 0.5;
    void draw(QPainter& p, const QRectF&) override {
        // The 4-unit inset leaves room for the 4-wide round-capped pen, which reaches 2 units
        // beyond the path, so the stroke stays inside the view's bounds.
        const QRectF r = bounds().adjusted(4, 4, -4, -4);
        p.setPen(QPen(QColor(255, 255, 255, 38), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(r, -45 * 16, 270 * 16);
        p.setPen(QPen(QColor(132, 177, 39), 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, positive counterclockwise from three
        // o'clock. This arc starts at the lower left (225 degrees) and runs clockwise over the
        // track: value 0.5 gives a span of -2160, or 135 degrees, ending at the top.
        p.drawArc(r, 225 * 16, int(-270 * 16 * value));
    }
};

class Layer : public View {
public:
    using View::View;
    void draw(QPainter& p, const QRectF&) override {
        p.setPen(QPen(QColor(216, 255, 134), 2));
        for (int i = 0; i < 20; ++i) p.drawLine(QPointF(0, i * 8), QPointF(bounds().width(), i * 8 + 4));
        // Clear erases the destination pixels instead of blending, so makePage gives this view a
        // layer of its own; drawn straight into the page, it would also wipe the plates
        // underneath.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRectF(20, 20, 60, 20), Qt::transparent);
    }
};

struct Page {
    std::unique_ptr<ViewHost> host;
    // Non-owning pointers to arcs in the host's view tree, usable only while that tree lives.
    std::vector<Arc*> arcs;
    int views = 0;
};

Page makePage() {
    Page page;
    page.host = std::make_unique<ViewHost>();
    page.host->setWindowSize(QSize(1024, 768));
    View* root = page.host->rootView();
    const int before = View::liveCount();
    // Six plates of ten arcs, 25 labels and ten buttons each.
    for (int g = 0; g < 6; ++g) {
        // Three columns by two rows: g = 4 lands in column 1, row 1, at (344, 384).
        auto* plate = new View(QRectF((g % 3) * 340 + 4, (g / 3) * 380 + 4, 332, 372));
        plate->setBackgroundColor(QColor(66, 80, 52, 153));
        plate->setCornerRadius(8);
        root->addSubview(plate);
        for (int i = 0; i < 10; ++i) {
            auto* arc = new Arc(QRectF((i % 5) * 64 + 6, (i / 5) * 64 + 6, 60, 60));
            plate->addSubview(arc);
            page.arcs.push_back(arc);
        }
        for (int i = 0; i < 25; ++i) {
            auto* label = new Label(QRectF((i % 5) * 64 + 6, 140 + (i / 5) * 22, 60, 20),
                                    QStringLiteral("Value %1").arg(i));
            label->setFont(font(QStringLiteral("Futura-Medium"), 12));
            label->setTextColor(QColor(216, 255, 134));
            plate->addSubview(label);
        }
        for (int i = 0; i < 10; ++i) {
            auto* button =
                new Button(QRectF((i % 5) * 64 + 6, 260 + (i / 5) * 50, 60, 40), ButtonType::System);
            button->setTitle(QStringLiteral("B%1").arg(i));
            plate->addSubview(button);
        }
    }
    for (int i = 0; i < 2; ++i) {
        auto* layer = new Layer(QRectF(20 + i * 500, 700, 400, 60));
        layer->setDrawsInOwnLayer(true);
        root->addSubview(layer);
    }
    // The root existed before the first count was taken, hence the + 1. The loops above add 278
    // views themselves; views that the controls create internally count too.
    page.views = View::liveCount() - before + 1;
    page.host->layoutTree();
    return page;
}

QImage makeImage(double ratio) {
    // Ratio 2 gives 2048 x 1536 pixels, still addressed as 1024 x 768 logical units.
    QImage image((QSizeF(1024, 768) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void BM_FullRepaint(benchmark::State& state) {
    const double ratio = double(state.range(0));
    Page page = makePage();
    QImage image = makeImage(ratio);
    for (auto _ : state) {
        page.host->render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["views"] = page.views;
}
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_OneArcChanged(benchmark::State& state) {
    const double ratio = double(state.range(0));
    Page page = makePage();
    QImage image = makeImage(ratio);
    // Painting everything once, untimed, leaves only the arc's change for renderDirty to paint in
    // the loop.
    page.host->render(image);
    int i = 0;
    for (auto _ : state) {
        Arc* arc = page.arcs[size_t(i++ % int(page.arcs.size()))];
        // Each visit to an arc must change it: 0.5 becomes 0.8, then 0.2 and 0.8 alternate.
        arc->value = arc->value > 0.5 ? 0.2 : 0.8;
        // value is a plain field, so writing it does not invalidate the view.
        arc->setNeedsDisplay();
        page.host->renderDirty(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OneArcChanged)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while constructing QApplication, so this must come first; a
    // value already set by the caller is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
