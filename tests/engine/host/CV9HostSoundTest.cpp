// The engine heard through the host's render cycle, on the sine sound set.
#include "engine/host/CV9Host.h"
#include "support/LoopbackOwner.h"
#include "support/SineSoundSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zem;
using zem::test::LoopbackOwner;
using zem::test::SineSoundSet;

namespace {

// The fixture sets up a host in program mode, and its tests then move time on by rendering blocks.
// Members are destroyed in reverse order, so the host goes before the owner it points to.
struct SoundFixture : ::testing::Test {
    SineSoundSet sine;
    LoopbackOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    std::vector<float> left = std::vector<float>(32), right = std::vector<float>(32);
    // Points into left and right, so it is declared after them, and neither vector may be resized
    // later.
    float* outputs[2] = {left.data(), right.data()};

    SoundFixture() {
        owner.host = host.get();
        host->setSampleRate(kEngineRate);
        host->setBlockSize(kEngineBlockSize);
        host->setSoundSet(sine.set());
        host->setMode(kHostModeProgram, 0);
    }
    // Root-mean-square level of the left output over some blocks.
    float level(int blocks) {
        // Rendering is what makes time pass here, so tests also call this and drop the result to
        // let an envelope or gain settle. The mean is right because a block fills the 32 samples
        // of left; a larger kEngineBlockSize would overrun the buffers.
        double sum = 0;
        for (int b = 0; b < blocks; ++b) {
            host->processReplacing(nullptr, outputs, kEngineBlockSize);
            for (float v : left) sum += double(v) * v;
        }
        return float(std::sqrt(sum / (blocks * kEngineBlockSize)));
    }
    void noteOn(int key) { host->processMidiEvent(0x90, key, 100, 0); }
};

} // namespace

TEST_F(SoundFixture, AHeldNoteSoundsAndStopsAfterItsRelease) {
    noteOn(60);
    level(200); // past the attack
    const float held = level(100);
    EXPECT_GT(held, 0.01f);
    host->processMidiEvent(0x80, 60, 0, 0);
    level(3000); // about 3 s of release
    // One hundredth of the held level is 40 dB down, so a slow tail may remain but not a hanging
    // note.
    EXPECT_LT(level(100), held * 0.01f);
}

TEST_F(SoundFixture, ClosingTheFilterOnAHighNoteLowersItsLevel) {
    noteOn(96); // three octaves up: 2 kHz
    level(200);
    // Sets a known open filter first, so the comparison does not rest on the sound's own cutoff.
    host->setProgramParameter(0, 77, 0, 99, 0);
    level(100);
    const float open = level(100);
    host->setProgramParameter(0, 77, 0, 0, 0);
    level(100);
    const float closed = level(100);
    EXPECT_GT(open, 0.01f);
    EXPECT_LT(closed, open * 0.5f) << "open " << open << ", closed " << closed;
}

TEST_F(SoundFixture, OutputLevelRampsToItsTargetWithinOneBlock) {
    noteOn(60);
    level(300);
    host->processReplacing(nullptr, outputs, kEngineBlockSize);
    const std::vector<float> before = left;
    host->setGlobalParameter(13, 1, 0, 0, nullptr); // x0.5
    host->processReplacing(nullptr, outputs, kEngineBlockSize);
    EXPECT_FLOAT_EQ(host->getCurrentOutputGain(), 0.5f);
    // Starts from the 0.5 just reached, so an eightfold rise must also finish in one block.
    host->setGlobalParameter(13, 4, 0, 0, nullptr); // x4
    host->processReplacing(nullptr, outputs, kEngineBlockSize);
    EXPECT_FLOAT_EQ(host->getCurrentOutputGain(), 4.0f);
}

TEST_F(SoundFixture, MutedPartFadesWithin52Samples) {
    host->setMode(kHostModeMulti, 0); // program mode has no mute; multi track 0 plays channel 1
    noteOn(60);
    level(300);
    // Without full gain at the start, a gain of zero below would prove no fade.
    ASSERT_EQ(host->getPartGain(0), 1.0f);
    host->setTrackParameter(0, 4, 1, 1, 0); // mute
    // Two blocks of 32 samples make 64, enough for a fade of 52; one block would end in the middle
    // of it.
    host->processReplacing(nullptr, outputs, kEngineBlockSize);
    host->processReplacing(nullptr, outputs, kEngineBlockSize);
    EXPECT_EQ(host->getPartGain(0), 0.0f);
    EXPECT_EQ(level(4), 0.0f) << "nothing reaches the outputs of a muted part";
}

TEST_F(SoundFixture, InsertEffectBypassStopsTheInsertUnit) {
    host->setInsertEffectRoutingParameter(0, 0, 0, 21, 0); // overdrive on FX1
    host->setInsertEffectRoutingParameter(0, 9, 0, 1, 0);
    host->setTrackParameter(0, 6, 1, 1, 0); // insert switch on
    noteOn(60);
    level(300);
    const float driven = level(100);
    host->setGlobalParameter(18, 0, 1, 0, nullptr); // insert effects off
    level(100);
    const float bypassed = level(100);
    EXPECT_GT(driven, 0.0f);
    EXPECT_GT(bypassed, 0.0f);
    // Overdrive may raise or lower the level, so the difference counts in both directions. The two
    // checks above keep silence from passing as a difference.
    EXPECT_GT(std::fabs(driven - bypassed), 0.02f * bypassed) << driven << " vs " << bypassed;
}
