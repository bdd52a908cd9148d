#include "engine/plugin/CV9Vst.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace zem;

// Controllers reach track offsets and program parameters on the render thread through
// the plug-in object's automation: the whole path, with notifications, allocates nothing.
TEST(MidiAllocation, MappedControllersAllocateNothing) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    CV9Host* host = vst.getHost();
    host->setMode(kHostModeMulti, 0);
    const int controllers[] = {8, 71, 72, 73, 74, 75, 79, 91};
    for (int c : controllers) host->processMidiEvent(0xB0, c, 10, 0); // first uses
    host->DrainEventQueue();
    AllocationCounter counter;
    for (int round = 0; round < 4; ++round)
        for (int c : controllers) host->processMidiEvent(0xB0, c, 20 + round * 30, 0);
    host->DrainEventQueue();
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_NE(host->getTrackParameter(0, 19, 0, 0), 0) << "controller 74 moved track 0's cutoff offset";
}
