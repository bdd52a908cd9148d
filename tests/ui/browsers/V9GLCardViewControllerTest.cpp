/*
 * Tests the turning 3D card of the sound browser by reading the colour of one pixel in its middle.
 * Most of the work goes through the browser: start() opens it, gives the card a picture and sets
 * the turn back to its beginning, after which the test moves the clock and compares the pixel with
 * the picture's face or the edge colour. Other tests use the controller directly for the edge
 * colours and for the life of its scene, or choose banks and read the card's size and picture.
 */
#include "ui/browsers/BrowserFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/SyntheticTouches.h"
#include "ui/browsers/V9CardSelector.h"
#include "ui/browsers/V9GLCardViewController.h"

#include <cmath>

namespace zem::test {
namespace {

class GLCardTest : public BrowserTest {
protected:
    // The drawn card pictures of the build beside the banks.
    void SetUp() override {
        // The link and the empty image cache have to be in place before the base class sets up the
        // browser, so that no picture is looked up, or taken from the cache, under the earlier
        // conditions.
        QFile::link(QStringLiteral(ZEM_RESOURCE_DIR "/images"), banks.filePath(QStringLiteral("images")));
        ui::Image::clearCache();
        BrowserTest::SetUp();
    }
    void TearDown() override {
        BrowserTest::TearDown();
        // Cleared after the base class has finished, so that pictures loaded through this test's
        // folder do not stay behind for the next test.
        ui::Image::clearCache();
    }
    // The cast result is used unchecked, so call this only after the browser has built its views.
    V9CardSelector& carousel() { return *dynamic_cast<V9CardSelector*>(browser->cardView); }
    V9GLCardViewController& card() { return *carousel().cardvc; }
    // (80, 80) is the middle of the 160 by 160 card view. The converted point serves both for
    // reading the rendered picture and for placing touches.
    QPointF centre() { return card().view()->convertPointTo(QPointF(80, 80), nullptr); }
    QColor probe() {
        settle();
        return colourAt(render(), centre());
    }
    // The card is drawn at 0.9 of its plain colour, so an expected colour has to be scaled before
    // it is compared: 233 becomes about 210.
    static QColor lit(const QColor& c) {
        return QColor::fromRgbF(c.redF() * 0.9, c.greenF() * 0.9, c.blueF() * 0.9);
    }
    // Allows each channel to be off by 3, which absorbs rounding in the drawing and in lit().
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    }
    void start(const QString& picture) {
        open(kBrowserProgram);
        drain();
        // An ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(carousel().cardvc, nullptr);
        card().setCardName(picture);
        card().startUpdate();
        // Starts the turn again from angle 0, so that the times in the tests count from here.
        card().resetAction();
    }
};

// A turn of 16 seconds is 22.5 degrees a second: after 4 seconds the card has turned 90 degrees
// and shows its edge, after 8 it has turned 180, and after 16 it faces the front again.
TEST_F(GLCardTest, TheCardTurnsOnceEvery16Seconds) {
    start(QStringLiteral("V9Card_SVB01")); // a purple body with the edge colour off-white
    const QColor edge = lit(V9GLCardViewController::retrieveSideColor(QStringLiteral("V9Card_SVB01")));
    const QColor facing = probe();
    EXPECT_FALSE(near(facing, edge));
    advance(4);
    EXPECT_TRUE(near(probe(), edge)) << probe().name().toStdString(); // edge-on
    advance(4);
    EXPECT_TRUE(near(probe(), facing)); // the picture's back
    advance(8);
    EXPECT_TRUE(near(probe(), facing));
}

TEST_F(GLCardTest, AMissingPictureShowsTheEdgeColour) {
    start(QStringLiteral("V9Card_NoSuchPicture"));
    EXPECT_TRUE(near(probe(), lit(QColor(235, 233, 221))));
}

TEST_F(GLCardTest, EdgeColoursByPictureName) {
    struct Case {
        const char* name;
        QColor colour;
    };
    // The R4Card_ prefix is enough for the blue, whatever follows it, and it is compared with
    // case. The dark colour belongs to particular V9Card_ names, while others such as Piano get
    // the off-white.
    const Case cases[] = {
        {"V9Card_Best", QColor(33, 33, 31)},
        {"V9Card_Percussion", QColor(33, 33, 31)},
        {"V9Card_Environment", QColor(33, 33, 31)},
        {"R4Card_Voice", QColor(9, 32, 108)},
        {"R4Card_", QColor(9, 32, 108)},
        {"V9Card_Piano", QColor(235, 233, 221)},
        {"", QColor(235, 233, 221)},
        {"r4card_Voice", QColor(235, 233, 221)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(V9GLCardViewController::retrieveSideColor(QString::fromUtf8(c.name)), c.colour) << c.name;
}

TEST_F(GLCardTest, TheSceneLivesBetweenStartAndStop) {
    V9GLCardViewController controller;
    EXPECT_DOUBLE_EQ(controller.cardSize.Width, 2.1);
    EXPECT_DOUBLE_EQ(controller.cardSize.Height, 2.9);
    EXPECT_DOUBLE_EQ(controller.cardSize.Depth, 0.45);
    controller.setCardSize({3.0, 3.0, 0.1, 0.01});
    EXPECT_EQ(controller.scene, nullptr);
    EXPECT_DOUBLE_EQ(controller.cardSize.Width, 3.0);
    controller.startUpdate();
    ASSERT_NE(controller.scene, nullptr);
    // This pointer is valid only until stopUpdate() releases the scene. The second scene is
    // checked just for being there, since it could be given the same address.
    const CardScene* first = controller.scene.get();
    EXPECT_DOUBLE_EQ(first->size.Width, 3.0);
    controller.stopUpdate();
    EXPECT_EQ(controller.scene, nullptr);
    controller.startUpdate();
    EXPECT_NE(controller.scene, nullptr);
}

TEST_F(GLCardTest, StoppedItStaysAndADragTurnsItByHand) {
    start(QStringLiteral("V9Card_SVB01"));
    card().setEnabled(false);
    card().resetAction();
    settle();
    const QColor still = probe();
    advance(5);
    EXPECT_DOUBLE_EQ(card().angleAt(now()), 0.0);
    EXPECT_FALSE(card().view()->receivesFrameTicks());
    EXPECT_TRUE(near(probe(), still)); // a later full repaint still shows the card
    // With the frame ticks off nothing else asks for a new drawing, so the repaint is requested by
    // hand.
    card().view()->setNeedsDisplay();
    EXPECT_TRUE(near(probe(), still));
    const QColor edge = lit(V9GLCardViewController::retrieveSideColor(QStringLiteral("V9Card_SVB01")));
    touches().mousePress(centre(), now());
    touches().mouseMove(centre() + QPointF(45, 0), now() + 0.05);
    // A drag of 90 points sideways leaves the card edge-on, the same view as a quarter turn.
    touches().mouseMove(centre() + QPointF(90, 0), now() + 0.1);
    touches().mouseRelease(now() + 0.15);
    EXPECT_TRUE(near(probe(), edge));
}

TEST_F(GLCardTest, NoFrameTicksWhileHidden) {
    start(QStringLiteral("V9Card_SVB01"));
    EXPECT_TRUE(card().view()->receivesFrameTicks());
    card().view()->setHidden(true);
    // Gives the view a moment to react before the ticks are checked.
    advance(0.1);
    EXPECT_FALSE(card().view()->receivesFrameTicks());
}

TEST_F(GLCardTest, TheCardTakesTheSizeAndPictureOfTheChosenBank) {
    open(kBrowserProgram);
    drain();
    EXPECT_EQ(card().view()->frame(), QRectF(0, 0, 160, 160));
    EXPECT_EQ(card().view()->superview(), carousel().glBaseView);
    struct Case {
        int bank;
        double width, height;
        const char* picture;
    };
    // Banks 28 and 36 share a size, so bank 6 stands between them and the size has to change at
    // every step.
    const Case cases[] = {
        {28, 3.0, 3.0, "R4Card_Drums"}, {6, 2.3, 3.5, "V9Card_Piano"}, {36, 3.0, 3.0, "R4Card_Voice"}};
    for (const Case& c : cases) {
        browser->setCardIndex(c.bank);
        drain();
        EXPECT_DOUBLE_EQ(card().cardSize.Width, c.width) << c.bank;
        EXPECT_DOUBLE_EQ(card().cardSize.Height, c.height) << c.bank;
        EXPECT_DOUBLE_EQ(card().cardSize.Depth, 0.1);
        EXPECT_DOUBLE_EQ(card().cardSize.Ratio, 0.01);
        EXPECT_EQ(card().cardName, QString::fromUtf8(c.picture));
    }
}

} // namespace
} // namespace zem::test
