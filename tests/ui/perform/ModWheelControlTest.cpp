#include "ui/perform/ModWheelControl.h"

#include "harness/UiTest.h"
#include "platform/ui/Image.h"
#include "support/TestResourceFolder.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <vector>

namespace zem {
namespace {

using Events = std::vector<ui::ControlEvent>;
using ui::TouchCancel;
using ui::TouchDown;
using ui::TouchUpInside;
using ui::ValueChanged;

// The keyboard page's two wheels: 15 x 160 images inset by 12 in 39 x 184 controls.
class Wheels : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pitch = add(make(QRectF(6, 87, 39, 184), -63, 63, true));
        mod = add(make(QRectF(48, 87, 39, 184), 0, 127, false));
        recorder.watch(pitch);
        recorder.watch(mod);
    }
    static ModWheelControl* make(const QRectF& frame, float minimum, float maximum, bool revert) {
        auto* wheel = new ModWheelControl(frame);
        wheel->setImageEdgeInsets(ui::EdgeInsets{12, 12, 12, 12});
        wheel->setMinimum(minimum);
        wheel->setMaximum(maximum);
        wheel->setRevertValueWhenTouchEnded(revert);
        return wheel;
    }
    ui::SyntheticTouches::Finger& finger(int id) { return touches().touch(id); }
    static constexpr QPointF kStart{19.5, 92}; // the middle of the image, in the wheel

    ModWheelControl* pitch = nullptr;
    ModWheelControl* mod = nullptr;
    test::ControlRecorder recorder;
};

TEST_F(Wheels, ThePitchWheelCoversItsRangeInOneImageHeightAndSpringsBack) {
    EXPECT_EQ(pitch->imageRect(), QRectF(12, 12, 15, 160));
    EXPECT_EQ(pitch->imageResolution(), 128);
    const double t = now();
    finger(1).down(pitch, kStart, t);
    EXPECT_TRUE(pitch->tracking());
    EXPECT_EQ(pitch->initialValue(), 0);
    finger(1).move(pitch, kStart - QPointF(0, 40), t + 0.05); // a quarter: 126 * 0.25 = 31.5
    EXPECT_EQ(pitch->value(), 31);
    finger(1).move(pitch, kStart - QPointF(0, 80), t + 0.1); // half the height: the top
    EXPECT_EQ(pitch->value(), 63);
    finger(1).move(pitch, kStart - QPointF(0, 120), t + 0.15); // clamped: no change, no event
    EXPECT_EQ(pitch->value(), 63);
    finger(1).up(t + 0.2);
    EXPECT_EQ(pitch->value(), 0);
    EXPECT_FALSE(pitch->tracking());
    EXPECT_EQ(recorder.eventsOf(pitch),
              (Events{TouchDown, ValueChanged, ValueChanged, ValueChanged, TouchUpInside}));
    EXPECT_TRUE(recorder.eventsOf(mod).empty());
}

TEST_F(Wheels, MovesBeyondTheGrownImageChangeNothingAndTheModWheelStays) {
    struct Move {
        QPointF point;
        float value;
    };
    // The image (12, 12, 15, 160) grown by 200 sideways and 160 up and down.
    const Move moves[] = {
        {kStart - QPointF(0, 40), 31}, // 127 * 40 / 160 = 31.75, truncated
        {{228, 12}, 31},               // past the right reach
        {{-187, 12}, 63},              // inside the left reach: 127 * 80 / 160 = 63.5
        {{19.5, -149}, 63},            // above the reach
        {{19.5, -147}, 127},           // just inside it: clamped to the maximum
        {{19.5, 333}, 127},            // below the reach
        {{19.5, 330}, 0},              // inside it, far below: clamped to the minimum
        {kStart + QPointF(0, 0.5), 0}, // -0.4 truncates toward zero
        {kStart - QPointF(0, 2), 1},
    };
    const double t = now();
    finger(1).down(mod, kStart, t);
    double at = t;
    for (const Move& move : moves) {
        finger(1).move(mod, move.point, at += 0.05);
        EXPECT_EQ(mod->value(), move.value) << move.point.x() << ", " << move.point.y();
    }
    finger(1).up(at + 0.05);
    EXPECT_EQ(mod->value(), 1); // the modulation wheel keeps its value
    // One TouchDown, a ValueChanged for each of 31, 63, 127, 0 and 1, and the end.
    EXPECT_EQ(recorder.eventsOf(mod), (Events{TouchDown, ValueChanged, ValueChanged, ValueChanged,
                                              ValueChanged, ValueChanged, TouchUpInside}));

    // The next drag starts from the value it was left at.
    finger(2).down(mod, kStart, at + 0.1).move(mod, kStart - QPointF(0, 16), at + 0.15).up(at + 0.2);
    EXPECT_EQ(mod->value(), 13); // 1 + 127 * 16 / 160 = 13.7
}

TEST_F(Wheels, ATouchBeginningOutsideNeverMovesAWheelAndEachWheelTakesOneFinger) {
    const double t = now();
    finger(1).down(QPointF(46, 180), t).move(QPointF(30, 100), t + 0.1).up(t + 0.2); // between the wheels
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(pitch->value(), 0);

    // Both wheels at once; a second finger on a wheel is not followed.
    finger(2).down(pitch, kStart, t + 0.3);
    finger(3).down(mod, kStart, t + 0.3);
    finger(4).down(pitch, kStart, t + 0.3);
    finger(4).move(pitch, kStart + QPointF(0, 80), t + 0.35);
    finger(2).move(pitch, kStart - QPointF(0, 40), t + 0.4);
    finger(3).move(mod, kStart - QPointF(0, 80), t + 0.4);
    EXPECT_EQ(pitch->value(), 31);
    EXPECT_EQ(mod->value(), 63);
    finger(4).up(t + 0.45);
    EXPECT_TRUE(pitch->tracking()); // the lift of the ignored finger ends nothing
    finger(2).up(t + 0.5);
    finger(3).up(t + 0.5);
    EXPECT_EQ(recorder.eventsOf(pitch), (Events{TouchDown, ValueChanged, ValueChanged, TouchUpInside}));
    EXPECT_EQ(recorder.eventsOf(mod), (Events{TouchDown, ValueChanged, TouchUpInside}));
}

TEST_F(Wheels, LosingFocusMidDragCancelsAndRevertsThePitchWheel) {
    const double t = now();
    finger(1).down(pitch, kStart, t).move(pitch, kStart + QPointF(0, 40), t + 0.1);
    EXPECT_EQ(pitch->value(), -31);
    finger(2).down(mod, kStart, t).move(mod, kStart - QPointF(0, 40), t + 0.1);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&host(), &deactivate);
    EXPECT_EQ(pitch->value(), 0);
    EXPECT_EQ(mod->value(), 31); // stays, but the drag ends
    EXPECT_FALSE(pitch->tracking());
    EXPECT_FALSE(mod->tracking());
    EXPECT_EQ(recorder.eventsOf(pitch), (Events{TouchDown, ValueChanged, ValueChanged, TouchCancel}));
    EXPECT_EQ(recorder.eventsOf(mod), (Events{TouchDown, ValueChanged, TouchCancel}));
    recorder.clear();
    finger(1).up(t + 0.2);
    finger(2).up(t + 0.2);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Wheels, TheImageFrameRunsFromTheMaximumAtTheTopToTheMinimum) {
    struct Row {
        ModWheelControl* wheel;
        float value;
        int frame;
    };
    const Row rows[] = {
        {pitch, 63, 0},     {pitch, -63, 127}, {pitch, 0, 64}, {pitch, 200, 0},
        {pitch, -200, 127}, {mod, 127, 0},     {mod, 0, 127},  {mod, 100, 27},
    };
    for (const Row& row : rows) {
        row.wheel->setValue(row.value);
        EXPECT_EQ(row.wheel->calcImageValue(), row.frame) << row.value;
    }
    // A range that truncates to nothing shows the first frame.
    mod->setMinimum(5);
    mod->setMaximum(5.5f);
    mod->setValue(5);
    EXPECT_EQ(mod->calcImageValue(), 0);
    // Setting the value from code sends nothing.
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Wheels, TheDrawnFrameFollowsTheValue) {
    // The wheel strip artbuild draws.
    test::ScopedResourceFolder drawn(ZEM_RESOURCE_DIR);
    ui::Image::clearCache();
    ASSERT_FALSE(ui::Image::named(QStringLiteral("Wheel")).isNull())
        << "artbuild draws the wheel into " << ZEM_RESOURCE_DIR;
    // The lime mark sits mid-wheel at the centre value and rises with the value.
    const auto markRow = [this](ModWheelControl* wheel) {
        const QImage image = render();
        const QRectF r = wheel->convertRectTo(wheel->imageRect(), nullptr);
        for (double y = r.top() + 0.5; y < r.bottom(); y += 1) {
            const QColor c = colourAt(image, QPointF(r.center().x(), y));
            if (c.green() > 200 && c.blue() < 170) return y - r.top();
        }
        return -1.0;
    };
    const double centre = markRow(pitch);
    EXPECT_NEAR(centre, 80, 3);
    pitch->setValue(63);
    const double top = markRow(pitch);
    EXPECT_GT(top, 0);
    EXPECT_LT(top, centre - 20);
    ui::Image::clearCache();
}

TEST_F(Wheels, WithoutItsImageAWheelDrawsNothing) {
    ui::Image::clearCache(); // the fixture's resource folder holds no images
    pitch->setValue(40);
    const QImage image = render();
    const QRectF r = pitch->convertRectTo(pitch->imageRect(), nullptr);
    EXPECT_EQ(colourAt(image, r.center()), colourAt(image, QPointF(2, r.center().y())));
}

} // namespace
} // namespace zem
