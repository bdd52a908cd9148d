/*
 * Tests how images are found, cached and drawn. The fixture points the resource lookup at a
 * temporary folder, so tests can write their own files and load them by name; others build images
 * from drawing code. Drawn results are read as colours from a rendered root view, whose background
 * shows where an image is clear or missing.
 */
#include "harness/UiTest.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "support/TestResourceFolder.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

namespace zem::ui {
namespace {

using test::UiTest;

class Images : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("images"));
        resources = std::make_unique<test::ScopedResourceFolder>(folder.path().toStdString());
        // Cached images would hide the switch of folder, so the cache is emptied after it here,
        // and again in TearDown before the folder is switched back.
        Image::clearCache();
    }
    void TearDown() override {
        Image::clearCache();
        resources.reset();
        UiTest::TearDown();
    }
    void writePng(const QString& name, QSize pixels, QColor colour) {
        QImage image(pixels, QImage::Format_ARGB32);
        image.fill(colour);
        // A failing ASSERT leaves the function with a plain return, so this helper has to return
        // void.
        ASSERT_TRUE(image.save(folder.path() + "/images/" + name, "PNG"));
    }
    QTemporaryDir folder;
    std::unique_ptr<test::ScopedResourceFolder> resources;
};

TEST_F(Images, AnAt2xPngIsHalfItsPixelsInPoints) {
    writePng(QStringLiteral("Key@2x.png"), QSize(40, 60), Qt::red);
    writePng(QStringLiteral("Plain.png"), QSize(40, 60), Qt::blue);
    const Image key = Image::named(QStringLiteral("Key"));
    ASSERT_FALSE(key.isNull());
    // 40 by 60 pixels at scale 2 are 20 by 30 points. Plain.png has no suffix, so its pixels count
    // as points.
    EXPECT_EQ(key.size(), QSizeF(20, 30));
    EXPECT_EQ(key.scale(), 2.0);
    EXPECT_EQ(Image::named(QStringLiteral("Plain")).size(), QSizeF(40, 60));
    EXPECT_EQ(Image::named(QStringLiteral("Key")), key) << "cached";
    EXPECT_TRUE(Image::named(QStringLiteral("Missing")).isNull());
}

TEST_F(Images, MissingOrBrokenImagesDrawNothing) {
    QFile broken(folder.path() + "/images/Broken@2x.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n truncated");
    broken.close();
    // The file exists but cannot be decoded, and it gives a null image just as a missing name
    // does.
    EXPECT_TRUE(Image::named(QStringLiteral("Broken")).isNull());
    root()->setBackgroundColor(Qt::black);
    add(new ImageView(QRectF(0, 0, 50, 50), Image::named(QStringLiteral("Missing"))));
    EXPECT_EQ(colourAt(render(), QPointF(25, 25)), QColor(Qt::black));
}

TEST_F(Images, ADrawnImageIsRemadeAtEachPixelScale) {
    int runs = 0;
    const Image dot = Image::draw(QSizeF(10, 10), [&runs](QPainter& p) {
        ++runs;
        p.fillRect(QRectF(0, 0, 10, 10), Qt::green);
        // Clear mode wipes the left half to transparent, so that the blue background can show
        // through it later.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRectF(0, 0, 5, 10), Qt::transparent);
    });
    root()->setBackgroundColor(Qt::blue);
    add(new ImageView(QRectF(0, 0, 10, 10), dot));
    QImage image = render();
    EXPECT_EQ(runs, 1);
    render();
    EXPECT_EQ(runs, 1) << "cached at that scale";
    EXPECT_EQ(dot.pixelsAt(1).size(), QSize(10, 10));
    setPixelRatio(2);
    image = render();
    // pixelsAt(1) above did not draw again. The new ratio costs one more run, and 10 by 10 points
    // now give 20 by 20 pixels.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(dot.pixelsAt(2).size(), QSize(20, 20));
    EXPECT_EQ(colourAt(image, QPointF(2, 5)), QColor(Qt::blue)) << "the clear half shows what is below";
    EXPECT_EQ(colourAt(image, QPointF(8, 5)), QColor(Qt::green));
}

TEST_F(Images, NineSlicedCapsKeepTheirSizeAndShrinkWhenNarrow) {
    // 30 x 10 points: red caps of 10 at each end, a green middle.
    const Image bar = Image::draw(QSizeF(30, 10), [](QPainter& p) {
                          p.fillRect(QRectF(0, 0, 30, 10), Qt::red);
                          p.fillRect(QRectF(10, 0, 10, 10), Qt::green);
                      }).resizable(EdgeInsets{0, 10, 0, 10});
    root()->setBackgroundColor(Qt::black);
    // The caps stay 10 wide and the middle stretches: red up to 10, green from 10 to 190, red up
    // to 200.
    add(new ImageView(QRectF(0, 0, 200, 10), bar));
    add(new ImageView(QRectF(0, 20, 10, 10), bar)); // narrower than both caps
    const QImage image = render();
    EXPECT_EQ(colourAt(image, QPointF(5, 5)), QColor(Qt::red));
    EXPECT_EQ(colourAt(image, QPointF(100, 5)), QColor(Qt::green));
    EXPECT_EQ(colourAt(image, QPointF(195, 5)), QColor(Qt::red));
    // Both caps have to shrink to fit into 10 points and leave no green at either sampled spot, x
    // 2 and x 8.
    EXPECT_EQ(colourAt(image, QPointF(2, 25)), QColor(Qt::red));
    EXPECT_EQ(colourAt(image, QPointF(8, 25)), QColor(Qt::red));
}

TEST_F(Images, TemplatesTakeTheTintAndCropsTheirPart) {
    const Image shape = Image::draw(QSizeF(20, 10), [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 10, 10), Qt::black);
        p.fillRect(QRectF(10, 0, 10, 10), Qt::white);
    });
    root()->setBackgroundColor(Qt::black);
    auto* tinted = add(new ImageView(QRectF(0, 0, 20, 10), shape.asTemplate()));
    tinted->setTintColor(Qt::yellow);
    add(new ImageView(QRectF(0, 20, 10, 10), shape.cropped(QRectF(10, 0, 10, 10))));
    EXPECT_EQ(shape.scaled(QSizeF(40, 20)).size(), QSizeF(40, 20));
    const QImage image = render();
    // The black and the white half both turn yellow: a template keeps its shape and drops its own
    // colours.
    EXPECT_EQ(colourAt(image, QPointF(5, 5)), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(image, QPointF(15, 5)), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(image, QPointF(5, 25)), QColor(Qt::white));
}

} // namespace
} // namespace zem::ui
