/*
 * Renders small view trees into images and checks single pixels or counts of draw calls. Colours
 * show how alpha, clipping, layers, shadows and fractional positions combine, and the counting
 * views show when kept pixels are reused and when draw() runs again. A change to what a view draws
 * has to be announced with setNeedsDisplay(), or the next render shows the old pixels. Several
 * tests repeat the work at other pixel ratios, because kept drawings and edges depend on the
 * scale.
 */
#include "harness/UiTest.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <cmath>

namespace zem::ui {
namespace {

using test::UiTest;

class ViewPaint : public UiTest {};

TEST_F(ViewPaint, AlphaIsMultipliedDownTheTree) {
    root()->setBackgroundColor(Qt::black);
    auto* outer = add(new View(QRectF(0, 0, 100, 100)));
    // This view has no colour of its own; its alpha acts only through the subview: 0.5 x 0.5 =
    // 0.25, and 0.25 x 255 is about 64.
    outer->setAlpha(0.5);
    auto* inner = new View(QRectF(10, 10, 50, 50));
    inner->setAlpha(0.5);
    inner->setBackgroundColor(Qt::white);
    outer->addSubview(inner);
    const QImage image = render();
    EXPECT_NEAR(colourAt(image, QPointF(30, 30)).red(), 64, 2); // 0.25 of white over black
}

TEST_F(ViewPaint, RoundedClipLeavesTheCornerEmpty) {
    root()->setBackgroundColor(Qt::black);
    auto* plate = add(new View(QRectF(100, 100, 100, 100)));
    plate->setCornerRadius(20);
    plate->setClipsToBounds(true);
    // Ten points larger than the plate on each side, so without the clip it would colour (99, 150)
    // as well. The point (101, 101) is about 27 from the corner's centre at (120, 120), beyond the
    // radius of 20.
    auto* fill = new View(QRectF(-10, -10, 120, 120));
    fill->setBackgroundColor(Qt::red);
    plate->addSubview(fill);
    for (double ratio : {1.0, 2.0}) {
        setPixelRatio(ratio);
        const QImage image = render();
        EXPECT_EQ(colourAt(image, QPointF(101, 101)), QColor(Qt::black)) << ratio;
        EXPECT_EQ(colourAt(image, QPointF(150, 150)), QColor(Qt::red)) << ratio;
        EXPECT_EQ(colourAt(image, QPointF(99, 150)), QColor(Qt::black)) << ratio;
    }
}

// Fills itself, then erases a hole with the clear blend mode.
class HoleView : public View {
public:
    using View::View;
    // Clear mode sets the target's pixels to transparent whatever they held, so what is lost
    // depends on the target being painted on.
    void draw(QPainter& p, const QRectF&) override {
        p.fillRect(bounds(), Qt::green);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRectF(20, 20, 20, 20), Qt::transparent);
    }
};

TEST_F(ViewPaint, ClearBlendInItsOwnLayerShowsTheViewBelow) {
    auto* below = add(new View(QRectF(0, 0, 100, 100)));
    below->setBackgroundColor(Qt::blue);
    auto* hole = add(new HoleView(QRectF(0, 0, 100, 100)));
    // With its own layer the erasing touches only this view's pixels, and the blue below shows
    // through the hole. Painted straight onto the shared image it would wipe out the blue too.
    hole->setDrawsInOwnLayer(true);
    const QImage image = render();
    EXPECT_EQ(colourAt(image, QPointF(30, 30)), QColor(Qt::blue));
    EXPECT_EQ(colourAt(image, QPointF(60, 60)), QColor(Qt::green));
}

class CountingView : public View {
public:
    using View::View;
    int draws = 0;
    void draw(QPainter& p, const QRectF&) override {
        ++draws;
        p.fillRect(bounds(), Qt::yellow);
    }
};

TEST_F(ViewPaint, OwnLayerIsRemadeOnlyOnChange) {
    auto* view = add(new CountingView(QRectF(0, 0, 50, 50)));
    view->setDrawsInOwnLayer(true);
    render();
    render();
    // The second render reuses the layer made by the first.
    EXPECT_EQ(view->draws, 1);
    view->setNeedsDisplay();
    render();
    EXPECT_EQ(view->draws, 2);
    setPixelRatio(2);
    render();
    EXPECT_EQ(view->draws, 3) << "a new pixel scale remakes the layer";
}

class ColourView : public View {
public:
    using View::View;
    QColor colour = Qt::red;
    int draws = 0;
    void draw(QPainter& p, const QRectF&) override {
        ++draws;
        p.fillRect(bounds().adjusted(-20, -20, 20, 20), colour); // beyond the bounds: clipped
    }
};

TEST_F(ViewPaint, DrawnContentsAreKeptUntilSetNeedsDisplay) {
    root()->setBackgroundColor(Qt::black);
    // The fractional origin puts the view between pixels, so kept contents are tied to that
    // offset. The change of phase further down relies on this.
    auto* view = add(new ColourView(QRectF(10.5, 10.25, 40, 40)));
    for (int i = 0; i < 3; ++i) render();
    EXPECT_EQ(view->draws, 2) << "drawn straight once, then kept";
    // A plain field: the view cannot notice the change, so the next image still shows red.
    view->colour = Qt::blue;
    QImage image = render();
    EXPECT_EQ(colourAt(image, QPointF(30, 30)), QColor(Qt::red)) << "kept pixels until told";
    view->setNeedsDisplay();
    image = render();
    EXPECT_EQ(colourAt(image, QPointF(30, 30)), QColor(Qt::blue));
    // The drawing reaches left to 10.5 - 20 = -9.5, so x = 5 would be blue without the clip.
    EXPECT_EQ(colourAt(image, QPointF(5, 30)), QColor(Qt::black)) << "clipped to the bounds";
    // Rendered once more without a change, since the pixels may now come from a different path
    // than the draw after setNeedsDisplay(). Colour and clipping must be the same in both.
    image = render();
    EXPECT_EQ(colourAt(image, QPointF(30, 30)), QColor(Qt::blue));
    EXPECT_EQ(colourAt(image, QPointF(5, 30)), QColor(Qt::black));
    view->setCenter(view->center() + QPointF(0.3, 0));
    image = render();
    EXPECT_EQ(colourAt(image, QPointF(30, 30)), QColor(Qt::blue)) << "a new pixel phase redraws";
}

TEST_F(ViewPaint, FractionalRowsHitTheirPixelsAtScaleFour) {
    root()->setBackgroundColor(Qt::black);
    // At scale 4 a row starts at pixel 16 + 269 x i: row 0 covers 16 to 284 and row 1 starts at
    // 285. Neighbours differ in colour, so an edge off by one pixel shows.
    for (int i = 0; i < 8; ++i) {
        auto* row = add(new View(QRectF(0, 4 + 67.25 * i, 100, 67.25)));
        row->setBackgroundColor(i % 2 ? Qt::white : Qt::red);
    }
    setPixelRatio(4);
    const QImage image = render();
    for (int i = 0; i < 8; ++i) {
        const int top = int(std::lround((4 + 67.25 * i) * 4)); // whole pixels at scale 4
        // One less than the top of the next row, which makes it the last pixel that belongs to
        // this row.
        const int bottom = int(std::lround((4 + 67.25 * (i + 1)) * 4)) - 1;
        const QColor expected = i % 2 ? QColor(Qt::white) : QColor(Qt::red);
        EXPECT_EQ(image.pixelColor(50, top), expected) << "row " << i << " top";
        EXPECT_EQ(image.pixelColor(50, bottom), expected) << "row " << i << " bottom";
    }
}

// The height of the inked rows of a rendered image.
int inkHeight(const QImage& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                if (first < 0) first = y;
                last = y;
                // One inked pixel settles the row; this leaves the inner loop only.
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(ViewPaint, TwelvePointTextIsEquallyHighAtAnyDpiAndRatio) {
    auto* label = add(new Label(QRectF(0, 0, 200, 40), QStringLiteral("HIKE")));
    label->setFont(font(QStringLiteral("Verdana-Bold"), 12));
    label->setTextColor(Qt::white);
    // Zero means not measured yet. The first combination sets it and the other three are compared
    // with it.
    int reference = 0;
    for (double ratio : {1.0, 2.0}) {
        for (int dpi : {96, 120}) {
            QImage image((QSizeF(200, 40) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // Images store their resolution in dots per metre, and an inch is 0.0254 m: 96 dpi
            // becomes 3780 and 120 dpi 4724. The text height must not follow this value.
            image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
            image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
            image.fill(Qt::transparent);
            label->setNeedsDisplay(); // drawn on this device, not from kept pixels
            host().render(image, label);
            // Dividing the pixel rows by the ratio makes the heights comparable: twice the rows at
            // ratio 2 is the same height in points.
            const double points = inkHeight(image) / ratio;
            if (reference == 0) reference = int(std::lround(points));
            // Capitals of a 12-point face are about 8.7 points high.
            EXPECT_NEAR(points, 8.75, 1.0) << "ratio " << ratio << " dpi " << dpi;
            EXPECT_NEAR(points, reference, 0.6) << "ratio " << ratio << " dpi " << dpi;
        }
    }
}

TEST_F(ViewPaint, ShadowIsBlurredFromTheDrawing) {
    root()->setBackgroundColor(Qt::black);
    auto* glow = add(new View(QRectF(100, 100, 40, 40)));
    glow->setBackgroundColor(Qt::white);
    glow->setShadow(Qt::red, 1.0, QPointF(0, 0), 8);
    const QImage image = render();
    // The view ends at x = 140, so 3 points out lies within the blur and 30 points out lies beyond
    // it. Zero green shows that the glow has the shadow's colour and not the white of the view.
    const QColor near = colourAt(image, QPointF(143, 120));
    const QColor far = colourAt(image, QPointF(170, 120));
    EXPECT_GT(near.red(), 40);
    EXPECT_EQ(near.green(), 0);
    EXPECT_EQ(far, QColor(Qt::black));
}

TEST_F(ViewPaint, ADirtyRepaintPaintsOnlyTheChangedRectangle) {
    auto* a = add(new CountingView(QRectF(0, 0, 50, 50)));
    auto* b = add(new CountingView(QRectF(200, 0, 50, 50)));
    // The first render draws both views once, which leaves the change made next as the only one to
    // repaint.
    QImage image = render();
    a->setNeedsDisplay();
    const QRegion painted = host().renderDirty(image);
    EXPECT_TRUE(painted.boundingRect().intersects(QRect(0, 0, 50, 50)));
    // The two views are far apart, so a repaint of the whole window would be caught here as well
    // as by the draw count of the second view.
    EXPECT_FALSE(painted.boundingRect().intersects(QRect(200, 0, 50, 50)));
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(b->draws, 1);
}

} // namespace
} // namespace zem::ui
