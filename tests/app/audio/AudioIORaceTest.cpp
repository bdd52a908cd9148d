// The render thread against the main thread's reads of the latency and the load, and
// its buffer-duration re-reads, on the offline driver (run under ThreadSanitizer too).
#include "AudioIOFixture.h"

#include <atomic>
#include <thread>

namespace zem::test {
namespace {

using AudioIORaceTest = AudioIOFixture;

TEST_F(AudioIORaceTest, MainThreadReadsWhileTheRenderThreadPulls) {
    make();
    startUp(256);
    std::atomic<bool> done{false};
    std::thread render([&] {
        for (int i = 0; i < 2000; ++i) {
            driver->pull(i % 3 == 0 ? 5000 : 256);
        }
        done.store(true);
    });
    double loads = 0.0;
    uint64_t latencies = 0;
    while (!done.load()) {
        loads += io->getCPULoad() + io->getMaxCPULoad();
        latencies += io->getLatency();
        io->recheckBufferDuration();
    }
    render.join();
    EXPECT_GE(loads, 0.0);
    EXPECT_GT(latencies, 0u);
    EXPECT_EQ(driver->callbackCount(), 2000u);
    EXPECT_EQ(io->getLatency(), 2 * uint64_t(256.0 / 44100.0 * 1e9));
}

} // namespace
} // namespace zem::test
