// The audio I/O engine with the real engine behind the bridge, on the offline driver.
#include "AudioIOFixture.h"

#include "app/bridge/AppEnvironment.h"
#include "support/AllocationCounter.h"
#include "support/SineSoundSet.h"

#include <array>
#include <cmath>

namespace zem::test {
namespace {

class AudioIOEngineTest : public AudioIOFixture {
protected:
    void SetUp() override {
        make();
        // The latency function reads io, so make() has to run first.
        environment = std::make_unique<AppEnvironment>(44100.0f, BridgeServices{nullptr, &queue, &center, {}},
                                                       [this] { return io->getLatency(); });
        ASSERT_NE(environment->getHost(), nullptr);
        environment->getHost()->setSoundSet(sine.set());
        environment->getHost()->setMode(kHostModeProgram, 0);
        io->setListener(environment.get());
        io->setBufferFrames(256);
        ASSERT_TRUE(io->buildGraph());
        io->start();
        queue.drain();
    }
    // The engine goes first: it was given a plain pointer to the environment as its listener, and
    // the derived class's members would otherwise be destroyed before the base's io.
    void TearDown() override { io.reset(); }

    static inline const SineSoundSet sine{};
    std::unique_ptr<AppEnvironment> environment;
};

TEST_F(AudioIOEngineTest, PullingTheEngineAllocatesNothingAndSounds) {
    environment->queueMidi(0, std::array<uint8_t, 3>{0x90, 60, 100});
    // One pull before the counter exists, so work done on the first callback is not counted.
    driver->pull(256);
    double energy = 0.0;
    AllocationCounter counter;
    for (int i = 0; i < 40; ++i) {
        // Alternates a buffer of the set 256 frames with one of 5000, which is larger and no
        // multiple of it, so uneven sizes are covered too.
        const std::span<const float> out = driver->pull(i % 2 == 0 ? 256 : 5000);
        for (float v : out) {
            energy += double(v) * v;
        }
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_GT(energy, 1.0); // the note sounds through the slices
    EXPECT_GT(environment->getMidiLatency(), 0u);
}

} // namespace
} // namespace zem::test
