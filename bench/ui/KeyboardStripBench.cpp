// Repaint of the keyboard page's strip (914 x 251 on the 1024 x 310 tray) after one
// key is pressed or released, at pixel ratio 2: only the key's rectangle is painted.
// The argument is the note: 60 a white key, 61 a black key. Offscreen, with the
// drawn key images of the build's resource folder. Qt's raster engine hands tall span
// fills to its GUI thread pool, so on a busy machine the wall time depends on how soon
// those threads run; `taskset -c N` shows the painting cost alone.
#include "engine/host/BundleResourcePath.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHost.h"
#include "ui/perform/KeyboardControlView.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace zem;

void BM_KeyPressRepaint(benchmark::State& state) {
    if (std::getenv("ZEM_RESOURCE_DIR") == nullptr) setenv("ZEM_RESOURCE_DIR", ZEM_RESOURCE_DIR, 0);
    const int note = int(state.range(0));
    const double ratio = 2;
    ui::ViewHost host;
    host.setWindowSize(QSize(1024, 310));
    host.rootView()->setBackgroundColor(QColor(34, 34, 34));
    auto* strip = new KeyboardControlView(QRectF(96, 59, 914, 251));
    host.rootView()->addSubview(strip);
    strip->setBottomKey(48);
    host.layoutTree();
    QImage image((QSizeF(1024, 310) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    host.render(image); // the slide is drawn at its end: the model's place
    // Both faces of the key once, so that the loop measures the steady state.
    strip->triggerOn(note);
    host.renderDirty(image);
    strip->triggerOff(note);
    host.renderDirty(image);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        if (down)
            strip->triggerOn(note);
        else
            strip->triggerOff(note);
        const QRegion painted = host.renderDirty(image);
        benchmark::DoNotOptimize(painted.rectCount());
        benchmark::DoNotOptimize(image.constBits());
    }
    if (down) strip->triggerOff(note);
    if (strip->keys()[size_t(note)]->image().isNull()) state.SkipWithError("the key images are not drawn");
}
BENCHMARK(BM_KeyPressRepaint)->Arg(60)->Arg(61)->Unit(benchmark::kMicrosecond);

} // namespace
