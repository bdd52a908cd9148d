// The keyboard page against the real audio path: the engine behind an environment whose
// clock reads the layer clock, pulled through the audio I/O engine on the offline driver.
// A strip note stamped at layer time t must reach the engine in the slice that holds
// t plus the MIDI latency, neither earlier nor later.
#include "app/audio/AudioIOFixture.h"
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/BridgeClock.h"
#include "engine/host/HostMode.h"
#include "harness/UiTest.h"
#include "platform/ui/LayerClock.h"
#include "support/RecordingListener.h"
#include "support/SineSoundSet.h"
#include "ui/perform/KeyboardControlView.h"
#include "ui/perform/V9KeyboardViewController.h"

#include <cmath>

namespace zem::test {
namespace {

class LayerBridgeClock : public BridgeClock {
public:
    uint64_t now() const noexcept override { return ui::LayerClock::instance().nowTicks(); }
};

class KeyboardPageAudioTest : public UiTest {};

TEST_F(KeyboardPageAudioTest, AStripNoteIsHeardInTheSliceHoldingItsTimePlusTheMidiLatency) {
    static const SineSoundSet sine{};
    ManualMainQueue queue;
    NotificationCenter center;
    TestAudioSettings settings;
    LayerBridgeClock clock;
    RecordingListener engineEvents; // outlives the host, which has no removal
    auto owned = std::make_unique<OfflineAudioDriver>();
    OfflineAudioDriver* driver = owned.get();
    auto io = std::make_unique<AudioIO>(std::move(owned), false, 44100.0f,
                                        AudioIOServices{&queue, &center, &settings, nullptr});
    AppEnvironment environment(44100.0f, BridgeServices{&clock, &queue, &center, {}},
                               [&io] { return io->getLatency(); });
    CV9Host* host = environment.getHost();
    ASSERT_NE(host, nullptr);
    host->setSoundSet(sine.set());
    host->setMode(kHostModeProgram, 0);
    io->setListener(&environment);
    io->setBufferFrames(256);
    ASSERT_TRUE(io->buildGraph());
    io->start();
    queue.drain();
    ASSERT_TRUE(host->addListener(&engineEvents));

    auto* page = new V9KeyboardViewController;
    page->setEnvironment(&environment);
    page->view()->setFrame(QRectF(0, 458, 1024, 310));
    root()->addSubview(page->view());
    window->layoutTree();

    advance(0.25);
    const uint64_t t = ui::LayerClock::instance().nowTicks();
    const uint64_t latency = environment.getMidiLatency();
    ASSERT_GT(latency, 0u);
    page->noteOn(*page->keyboardView(), 60);
    page->noteOff(*page->keyboardView(), 60);

    // Slices of 256 frames from 10 ms before t; the note-on lands in exactly one.
    const uint64_t sliceTicks = uint64_t(std::llround(256.0 / 44100.0 * 1e9));
    const uint64_t start = t - 10'000'000;
    int heardIn = -1;
    for (int k = 0; k < 200 && heardIn < 0; ++k) {
        driver->pull(256, start + uint64_t(k) * sliceTicks);
        if (!engineEvents.eventsNamed("noteOn").empty()) heardIn = k;
    }
    ASSERT_GE(heardIn, 0);
    const uint64_t sliceStart = start + uint64_t(heardIn) * sliceTicks;
    EXPECT_LE(sliceStart, t + latency);
    EXPECT_LT(t + latency, sliceStart + sliceTicks);
    EXPECT_EQ(engineEvents.eventsNamed("noteOn").front().rfind("noteOn 60", 0), 0u);

    delete page;
    io.reset();
}

} // namespace
} // namespace zem::test
