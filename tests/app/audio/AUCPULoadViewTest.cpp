/*
 * Tests the load meter, its bars and the processor statistics. Most tests feed the meter through
 * two source functions that read figures set by hand; a call of update() then carries them into
 * labels and bar widths without waiting for the timer. Two tests run the Qt event loop instead, to
 * see the timer refresh and to see it stop. The last test calls the real processor statistics and
 * must make the first usage call of its process.
 */
#include "app/audio/AUCPULoadView.h"

#include "app/audio/CPULoadIndicator.h"
#include "app/audio/ProcessorStatistics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace zem {
namespace {

// Figures a test sets by hand.
struct FixedFigures {
    std::optional<AUCPULoadView::AudioLoad> audio;
    double cpu = 0.0;
    std::shared_ptr<int> reads = std::make_shared<int>(0); // outlives the meter

    AUCPULoadView::Sources sources() {
        // Both functions point back to this object, so it must be declared before the meter and
        // outlive it. The read count is captured as a second owner, so it can still be compared
        // once the meter is gone.
        return {[this, reads = reads]() {
                    ++*reads;
                    return audio;
                },
                [this] { return cpu; }};
    }
};

// Compares channel by channel, alpha included. The tolerance takes up rounding: 0.3 of 255 is
// 76.5, and blending with alpha can move a channel by a step more.
bool near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

TEST(AUCPULoadViewTest, GeometryOfA200By40Meter) {
    FixedFigures figures;
    AUCPULoadView meter(QRect(0, 0, 200, 40), nullptr, figures.sources());
    EXPECT_EQ(meter.indicatorBarRect(), QRect(4, 28, 192, 8));
    for (CPULoadIndicator* indicator :
         {meter.indicatorCpu(), meter.indicatorMax(), meter.indicatorAverage()}) {
        EXPECT_EQ(indicator->geometry(), QRect(4, 28, 192, 8));
        EXPECT_TRUE(indicator->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    EXPECT_EQ(meter.auLabel()->geometry(), QRect(5, 2, 190, 14));
    EXPECT_EQ(meter.cpuLabel()->geometry(), QRect(5, 2, 190, 14));
    EXPECT_TRUE(meter.auLabel()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(meter.cpuLabel()->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(meter.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Later children lie on top: CPU, then maximum, then average.
    const QObjectList& children = meter.children();
    EXPECT_LT(children.indexOf(meter.indicatorCpu()), children.indexOf(meter.indicatorMax()));
    EXPECT_LT(children.indexOf(meter.indicatorMax()), children.indexOf(meter.indicatorAverage()));
    EXPECT_EQ(meter.indicatorCpu()->color(), QColor::fromRgbF(0.3f, 0.3f, 1.0f));
    EXPECT_EQ(meter.indicatorMax()->color(), QColor::fromRgbF(0.7f, 0.2f, 0.2f));
    EXPECT_EQ(meter.indicatorAverage()->color(), QColor::fromRgbF(0.0f, 0.8f, 0.0f));
    EXPECT_GE(meter.numOfCore(), 1);
    ASSERT_NE(meter.timerObj(), nullptr);
    EXPECT_TRUE(meter.timerObj()->isRunning());
    EXPECT_EQ(meter.timerObj()->timer()->interval(), 33);
}

TEST(AUCPULoadViewTest, FiguresBecomeLabelsAndBars) {
    FixedFigures figures;
    // Average first, then maximum: the label and the average bar take 0.25, the maximum bar 0.6.
    figures.audio = AUCPULoadView::AudioLoad{0.25, 0.6};
    figures.cpu = 1.5;
    AUCPULoadView meter(QRect(0, 0, 200, 40), nullptr, figures.sources());
    meter.update();
    EXPECT_EQ(meter.auLabel()->text(), "AU:25.0%");
    EXPECT_EQ(meter.cpuLabel()->text(), "CPU:150.0%");
    // Widths are rounded to the nearest pixel: 0.6 * 192 = 115.2 gives 115.
    EXPECT_EQ(meter.indicatorMax()->bar()->width(), int(0.6 * 192 + 0.5));
    EXPECT_EQ(meter.indicatorAverage()->bar()->width(), 48);
    // The CPU bar is cut at the indicator's edge.
    const QRect cpuBar = meter.indicatorCpu()->bar()->geometry();
    // A load of 1.5 asks for 288 pixels, as a process can use more than one core.
    EXPECT_GT(cpuBar.width(), 192);
    EXPECT_EQ(cpuBar.intersected(meter.indicatorCpu()->rect()).width(), 192);
}

TEST(AUCPULoadViewTest, PlateSlotAndBarsInAPicture) {
    FixedFigures figures;
    figures.audio = AUCPULoadView::AudioLoad{0.25, 0.6};
    figures.cpu = 0.8;
    AUCPULoadView meter(QRect(0, 0, 200, 40), nullptr, figures.sources());
    meter.update();
    const QImage picture = meter.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(200, 40));
    // The picture for a look by eye: ZEM_LOAD_METER_PNG or load-meter.png in the working folder.
    const char* out = std::getenv("ZEM_LOAD_METER_PNG");
    // Saved before the colours are checked, so a failed colour check still leaves a picture to
    // look at.
    EXPECT_TRUE(
        picture.save(out != nullptr ? QString::fromLocal8Bit(out) : QStringLiteral("load-meter.png")));
    EXPECT_TRUE(near(picture.pixelColor(100, 20), QColor(0, 0, 0, 191))) << "plate";
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
    EXPECT_EQ(picture.pixelColor(3, 31).alpha(), 0) << "the slot's grown edge";
    // Row 31 lies in the slot, rows 28 to 35. From x = 4 the average covers 48 pixels, the maximum
    // 115 and the CPU about 154, so x = 20, 100 and 150 each hit a different bar where no shorter
    // one covers it, and 190 lies past them all.
    EXPECT_TRUE(near(picture.pixelColor(20, 31), QColor::fromRgbF(0.0f, 0.8f, 0.0f))) << "average";
    EXPECT_TRUE(near(picture.pixelColor(100, 31), QColor::fromRgbF(0.7f, 0.2f, 0.2f))) << "maximum";
    EXPECT_TRUE(near(picture.pixelColor(150, 31), QColor::fromRgbF(0.3f, 0.3f, 1.0f))) << "cpu";
    EXPECT_EQ(picture.pixelColor(190, 31).alpha(), 0) << "the empty rest of the slot";
}

TEST(AUCPULoadViewTest, WithoutTheAudioEngineTheAuSideKeepsItsLastValues) {
    FixedFigures figures;
    figures.cpu = 0.1;
    AUCPULoadView meter(QRect(0, 0, 200, 40), nullptr, figures.sources());
    meter.update();
    EXPECT_EQ(meter.auLabel()->text(), "");
    EXPECT_EQ(meter.cpuLabel()->text(), "CPU:10.0%");
    figures.audio = AUCPULoadView::AudioLoad{0.5, 0.7};
    meter.update();
    // The audio figures go away while the CPU figure moves on, which shows that the two sides are
    // updated apart.
    figures.audio.reset();
    figures.cpu = 0.2;
    meter.update();
    EXPECT_EQ(meter.auLabel()->text(), "AU:50.0%");
    EXPECT_EQ(meter.auLoadMax(), 0.7);
    EXPECT_EQ(meter.indicatorAverage()->value(), 0.5);
    EXPECT_EQ(meter.cpuLabel()->text(), "CPU:20.0%");
}

TEST(CPULoadIndicatorTest, TheSameValueDoesNotRelayTheBar) {
    CPULoadIndicator indicator;
    indicator.setGeometry(0, 0, 100, 8);
    indicator.setValue(0.5);
    const int layouts = indicator.barLayoutCount();
    EXPECT_EQ(indicator.bar()->geometry(), QRect(0, 0, 50, 8));
    indicator.setValue(0.5);
    EXPECT_EQ(indicator.barLayoutCount(), layouts);
    indicator.setValue(0.25);
    EXPECT_EQ(indicator.barLayoutCount(), layouts + 1);
    EXPECT_EQ(indicator.bar()->width(), 25);
}

// Runs Qt events until the condition holds or the time is up. The last line asks once more, so a
// condition met by the final round still counts. With a condition that is never true it serves as
// a wait during which timers can fire.
template <class Condition> bool runEventsUntil(Condition condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

TEST(AUCPULoadViewTest, TheTimerRefreshesUntilTheMeterGoes) {
    FixedFigures figures;
    auto meter = std::make_unique<AUCPULoadView>(QRect(0, 0, 200, 40), nullptr, figures.sources());
    ASSERT_TRUE(runEventsUntil([&] { return *figures.reads >= 2; }, 5000));
    std::shared_ptr<int> reads = figures.reads;
    meter.reset();
    const int after = *reads;
    // 150 ms would hold four intervals of 33 ms, so a timer still alive would show in the count.
    runEventsUntil([] { return false; }, 150);
    EXPECT_EQ(*reads, after);
}

TEST(AUCPULoadViewTest, RemovedFromItsParentItStopsRefreshing) {
    FixedFigures figures;
    QWidget dialog;
    auto* meter = new AUCPULoadView(QRect(0, 0, 200, 40), &dialog, figures.sources());
    meter->removeFromSuperview();
    // Once the meter is taken out, the dialog no longer deletes it, so the test has to own it.
    std::unique_ptr<AUCPULoadView> owned(meter);
    EXPECT_EQ(meter->parent(), nullptr);
    EXPECT_TRUE(meter->isHidden());
    EXPECT_EQ(meter->timerObj(), nullptr);
    const int before = *figures.reads;
    runEventsUntil([] { return false; }, 120);
    EXPECT_EQ(*figures.reads, before);
}

TEST(ProcessorStatisticsTest, ASpinningThreadShowsInTheUsage) {
    EXPECT_GE(processorCoreCount(), 1);
    EXPECT_EQ(processorCoreCount(), processorCoreCount());
    EXPECT_EQ(processCpuUsage(), 0.0f); // the process's first call; later ones measure from the previous
    const auto start = std::chrono::steady_clock::now();
    // The thread spins until it has had 100 ms of processor time itself, however busy the
    // machine is, so the usage must show at least its share of the time that passed.
    double spinSeconds = 0.0;
    std::thread spinner([&] {
        // Ends the loop after 20 s of real time on a machine that gives the thread too little
        // processor time; the check below then uses whatever it had.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        timespec used{};
        do {
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
            spinSeconds = double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
        } while (spinSeconds < 0.1 && std::chrono::steady_clock::now() < limit);
    });
    // The join comes before spinSeconds is read, so the plain double needs no lock.
    spinner.join();
    const float usage = processCpuUsage();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GT(wall, 0.0);
    // The two usage calls and the two clock readings span nearly the same time; the 0.9 takes up
    // the rest. With 0.1 s spun in 0.4 s the usage must reach 0.225.
    EXPECT_GE(usage, 0.9 * spinSeconds / wall) << "spun " << spinSeconds << " s in " << wall << " s";
    EXPECT_GT(usage, 0.0f);
}

} // namespace
} // namespace zem
