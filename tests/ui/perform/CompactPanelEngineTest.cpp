// The compact panel's chord pad on real components: the bridge's clock reading the
// layer clock, the audio I/O engine on the offline driver pulling the environment, and
// a listener on the engine host that hears the notes it receives.
// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/audio/AudioIOFixture.h"
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/BridgeClock.h"
#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "support/RecordingListener.h"

#include "harness/UiTest.h"
#include "platform/ui/LayerClock.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/V9MiniKeyboardViewController.h"
#include "ui/perform/V9ScaledChordPad.h"
#include "ui/perform/V9ScaledKeyView.h"

#include <cmath>
#include <memory>

namespace zem::test {
namespace {

// The application's arrangement: the bridge's host time is the layer clock's.
class LayerBridgeClock : public BridgeClock {
public:
    uint64_t now() const noexcept override { return ui::LayerClock::instance().nowTicks(); }
    HostClockTimebase timebase() const noexcept override { return {1, 1}; }
};

uint64_t noLoadClock() noexcept {
    return 0;
}

class CompactPanelEngineTest : public UiTest {
protected:
    static constexpr uint32_t kSlice = 128; // frames
    static constexpr double kRate = 44100;

    void SetUp() override {
        UiTest::SetUp();
        BridgeServices services;
        services.clock = &clock;
        services.mainQueue = &queue;
        services.center = &center;
        environment = std::make_unique<AppEnvironment>(float(kRate), std::move(services));
        ASSERT_NE(environment->getHost(), nullptr);
        environment->getHost()->setMode(kHostModeProgram, 1);
        auto offline = std::make_unique<OfflineAudioDriver>();
        driver = offline.get();
        io = std::make_unique<AudioIO>(std::move(offline), false, float(kRate),
                                       AudioIOServices{&queue, &center, &settings, &noLoadClock});
        AudioIO* audio = io.get();
        environment->setLatencySource([audio] { return audio->getLatency(); });
        io->setListener(environment.get());
        io->setBufferFrames(int32_t(kSlice));
        ASSERT_TRUE(io->buildGraph());
        io->start();
        queue.drain();

        scales.setScaleType(kScaleIonian);
        scales.setChordMode(true);
        panel = std::make_unique<V9MiniKeyboardViewController>();
        panel->setEnvironment(environment.get());
        panel->setScale(&scales);
        panel->view()->setFrame(QRectF(0, 600, 1024, 110));
        root()->addSubview(panel->view());
        window->layoutTree();
    }
    void TearDown() override {
        panel.reset();
        io.reset();
        environment.reset();
        queue.drain();
        UiTest::TearDown();
    }

    LayerBridgeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    TestAudioSettings settings;
    std::unique_ptr<AppEnvironment> environment;
    OfflineAudioDriver* driver = nullptr; // owned by io
    std::unique_ptr<AudioIO> io;
    ScaleHost scales{nullptr};
    std::unique_ptr<V9MiniKeyboardViewController> panel;
};

TEST_F(CompactPanelEngineTest, AChordTouchSoundsInTheSliceHoldingItsTimePlusTheLatency) {
    RecordingListener heard;
    environment->getHost()->addListener(&heard);
    const uint64_t latency = environment->getMidiLatency();
    ASSERT_GT(latency, 0u);
    const double sliceSeconds = kSlice / kRate;

    // The first slice starts half a slice before the touch.
    V9ScaledChordPad* pad = panel->scaledChordKeyboardView();
    const V9ScaledKeyView* key = pad->keyViews()[28]; // the first key shown at octave position 4: C3
    const double t = now() + 0.01;
    const double firstSlice = t - sliceSeconds / 2;
    driver->pull(kSlice, uint64_t(std::llround((firstSlice - sliceSeconds) * 1e9)));
    heard.clear();
    touches().touch(1).down(key->convertPointTo(key->bounds().center(), nullptr), t);
    const uint64_t touchTicks = ui::LayerClock::instance().nowTicks();

    // The slice that holds the touch's time plus the latency reports the chord's notes.
    const int due = int(std::floor((double(latency) * 1e-9 + sliceSeconds / 2) / sliceSeconds));
    for (int slice = 0; slice <= due; ++slice) {
        const auto start = uint64_t(std::llround((firstSlice + slice * sliceSeconds) * 1e9));
        driver->pull(kSlice, start);
        const bool reported = !heard.eventsNamed("noteOn").empty();
        EXPECT_EQ(reported, slice == due) << "slice " << slice;
        if (reported) {
            const uint64_t end = start + uint64_t(std::llround(sliceSeconds * 1e9));
            EXPECT_GE(touchTicks + latency, start);
            EXPECT_LT(touchTicks + latency, end);
        }
    }
    ASSERT_EQ(key->noteNumber(), 48);
    EXPECT_EQ(heard.eventsNamed("noteOn").front(), "noteOn 48 100"); // the chord's lowest note is its root
    touches().touch(1).up(t + 0.05);
}

} // namespace
} // namespace zem::test
