/*
 * Checks the host's render calls by their visible results: part gains, output gain, silence and
 * tempo. The fixture sets the engine's own rate and block size and switches every part on, after
 * which renderBlocks drives processReplacing one block at a time. Tests change a record or the
 * owner between blocks and then look at what the next block made of it.
 */
#include "engine/host/CV9Host.h"
#include "support/AllocationCounter.h"
#include "support/FakeOwner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zem;
using zem::test::FakeOwner;

namespace {

struct RenderFixture : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    // The buffers hold 32 samples, so kEngineBlockSize must not exceed that. outputs keeps their
    // raw addresses, so the vectors must not be resized.
    std::vector<float> left = std::vector<float>(32), right = std::vector<float>(32);
    float* outputs[2] = {left.data(), right.data()};

    RenderFixture() {
        host->setSampleRate(kEngineRate);
        host->setBlockSize(kEngineBlockSize);
        for (int p = 0; p < kPlayingTrackCount; ++p) setPartOn(p, true);
    }
    // The initial tracks are switched off; the tests play every part.
    void setPartOn(int part, bool on) {
        // The getter returns a const reference, so the cast is what lets the test write the
        // playing track directly, without a setter. The off bit shares its byte with the channel,
        // which is preserved.
        auto& track = const_cast<TrackRecord&>(host->getPlayingTrack(part));
        uint8_t& channel = track.bytes[TrackRecord::kChannel];
        channel =
            on ? uint8_t(channel & ~TrackRecord::kTrackOffBit) : uint8_t(channel | TrackRecord::kTrackOffBit);
    }
    void renderBlocks(int count) {
        for (int i = 0; i < count; ++i) host->processReplacing(nullptr, outputs, kEngineBlockSize);
    }
};

} // namespace

TEST_F(RenderFixture, AudiblePartsReachFullGainWithinOneBlock) {
    for (int p = 0; p < kPlayingTrackCount; ++p) EXPECT_EQ(host->getPartGain(p), 0.0f);
    EXPECT_EQ(host->getMasterReturnGain(), 0.0f);
    renderBlocks(1);
    for (int p = 0; p < kPlayingTrackCount; ++p) EXPECT_EQ(host->getPartGain(p), 1.0f) << p;
    EXPECT_EQ(host->getMasterReturnGain(), 1.0f);
}

TEST_F(RenderFixture, SwitchedOffTrackKeepsItsGain) {
    setPartOn(3, false);
    renderBlocks(2);
    EXPECT_EQ(host->getPartGain(3), 0.0f) << "a part switched off is neither mixed nor advanced";
    EXPECT_EQ(host->getPartGain(2), 1.0f);
}

TEST_F(RenderFixture, OutputLevelFollowsTheGlobalLevelIndex) {
    struct Case {
        uint8_t index;
        float gain;
    };
    // Each index step doubles the gain, from 0.25 at 0 to 4 at index 4. An index past the end,
    // such as 200, gets the last gain.
    for (Case c :
         {Case{0, 0.25f}, Case{1, 0.5f}, Case{2, 1.0f}, Case{3, 2.0f}, Case{4, 4.0f}, Case{200, 4.0f}}) {
        host->globalRecord().bytes[GlobalRecord::kOutputLevel] = c.index;
        renderBlocks(1);
        EXPECT_EQ(host->getCurrentOutputGain(), c.gain) << int(c.index);
    }
}

TEST_F(RenderFixture, SilenceRendersExactZerosWithoutAllocating) {
    // The buffer starts at 1, so the zeros checked below must have been written by the render.
    std::fill(left.begin(), left.end(), 1.0f);
    AllocationCounter counter;
    renderBlocks(4);
    EXPECT_EQ(counter.allocations(), 0u);
    for (float v : left) EXPECT_EQ(v, 0.0f);
}

TEST_F(RenderFixture, TempoChangesOnlyWhenDifferent) {
    EXPECT_EQ(host->getTempo(), 120.0f);
    host->setTempo(98.5f);
    EXPECT_EQ(host->getTempo(), 98.5f);
    // Changing the owner's tempo does not reach the host by itself; the next process call picks it
    // up.
    owner.tempo = 140.0;
    host->process(nullptr, outputs, kEngineBlockSize);
    EXPECT_EQ(host->getTempo(), 140.0f) << "the accumulating render reads the owner's tempo";
    host->processReplacing(nullptr, outputs, kEngineBlockSize);
    EXPECT_EQ(host->getTempo(), 140.0f);
}
