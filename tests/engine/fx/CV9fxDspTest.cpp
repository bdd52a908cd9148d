/*
 * Exercises the effect base class through a small probe, together with the work memory it runs on
 * and the pass-through effect CV9fx000Dsp. Parameter setters write into the common block of the
 * attached memory, which the tests then read directly. Queued changes carry a frame number and
 * land while the probe's kernel renders, so the output shows when each one took effect. The queue
 * has to be cleared after each block, which the fixture's run() does.
 */
#include "engine/fx/CV9fxDsp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/fx/CV9fx000Dsp.h"

namespace {

constexpr int kFrames = 32;

// A class on the base whose kernel writes the value of one work-memory word at
// every sample, so the frame at which a queued change lands can be seen.
class ProbeDsp : public CV9fxDsp {
public:
    using CV9fxDsp::CV9fxDsp;
    using CV9fxDsp::queueFloatChange;
    using CV9fxDsp::queueIntChange;
    // Word 480 lies outside the part that attachWorkMemory rewrites, so a value placed here
    // survives an attach.
    float* word() { return workMemory()->floatsAt(480); }

protected:
    // The inputs are ignored, which lets the fixture pass its output pointers for both arguments.
    void processSamples(const float* const*, float* const* outputs, int frames,
                        int channel) noexcept override {
        for (int i = 0; i < frames; ++i) {
            // Applied before the word is read, so a change queued for frame i already shows in
            // sample i.
            applyChangesUpTo(i);
            outputs[channel][i] = *workMemory()->floatsAt(480);
        }
    }
};

// Memory from allocateEffectWorkMemory has to go back through its matching free function, not
// through delete.
struct MemoryDeleter {
    void operator()(EffectWorkMemory* memory) const { freeEffectWorkMemory(memory); }
};
using MemoryPtr = std::unique_ptr<EffectWorkMemory, MemoryDeleter>;

class DspFixture : public testing::Test {
protected:
    // Declared before the dsp so that the memory outlives the object working on it.
    MemoryPtr memory{allocateEffectWorkMemory()};
    // The 2 is the capacity of the parameter queue; the full-queue test depends on it.
    ProbeDsp dsp{memory.get(), 2};
    std::vector<float> out = std::vector<float>(kFrames * 2);
    float* outputs[2] = {out.data(), out.data() + kFrames};

    // Clearing after the block throws away entries whose frame was not reached, so they do not
    // carry over into the next run.
    void run(int frames = kFrames) {
        dsp.process(outputs, outputs, frames, 0);
        dsp.clearParameterQueue();
    }
};

TEST(EffectWorkMemory, AllocationIsAlignedAndHoldsTheTemplate) {
    MemoryPtr memory{allocateEffectWorkMemory()};
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory.get()) % 16, 0u);
    const EffectCommonBlock& common = memory->common;
    EXPECT_EQ(effectConstant(common, EffectConstant::One), 1.0f);
    EXPECT_EQ(effectConstant(common, EffectConstant::PoleScale), -0.966796875f);
    // These lanes are compared as raw bits: 0x7FFFFFFF has all but the sign bit set, so an AND
    // with it gives a float's absolute value.
    EXPECT_EQ(common.constantLanes[static_cast<int>(EffectConstant::AbsMask)][3], 0x7FFFFFFFu);
    EXPECT_EQ(common.constantLanes[static_cast<int>(EffectConstant::AlmostOne)][2], 0x3F7FFFE0u);
    EXPECT_EQ(effectConstant(common, EffectConstant::TwoPowMinus9), 1.0f / 512.0f);
    EXPECT_EQ(common.sampleRate, 31250.0f);
    EXPECT_EQ(common.sharedInt, 256);
    EXPECT_EQ(common.wetLevel, 1.0f);
    EXPECT_EQ(common.effectSwitch, 0);
    EXPECT_EQ(common.smoothingLanes[0], 0.995f);
    EXPECT_EQ(memory->floatsAt(263048 - 4)[0], 0.0f); // the last class word is inside and zeroed
}

// The answer is what setParameter returns, and stored is what getParameter reads back afterwards.
// They differ for indices without a common parameter: 0.3 is returned unchanged but reads back as
// 0.
struct CommonCase {
    int index;
    float x;
    float answer;
    float stored; // wetLevel, wetLevel2, or the switch as 1 / 0
};

class CommonParameter : public DspFixture, public testing::WithParamInterface<CommonCase> {};

TEST_P(CommonParameter, SetStoresTheStepAndAnswersIt) {
    const CommonCase& c = GetParam();
    EXPECT_FLOAT_EQ(dsp.setParameter(c.index, 0, c.x), c.answer);
    EXPECT_FLOAT_EQ(dsp.getParameter(c.index), c.stored);
    const EffectCommonBlock& common = memory->common;
    // Indices 3 and 4 have separate fields, so setting one must leave the other at the template's
    // 1.0.
    if (c.index == 3) {
        EXPECT_FLOAT_EQ(common.wetLevel, c.stored);
        EXPECT_EQ(common.wetLevel2, 1.0f);
    }
    if (c.index == 4) {
        EXPECT_FLOAT_EQ(common.wetLevel2, c.stored);
        EXPECT_EQ(common.wetLevel, 1.0f);
    }
    if (c.index == 5) {
        // Switched on is held as -1, all bits set, although getParameter reports it as 1.
        EXPECT_EQ(common.effectSwitch, c.stored == 1.0f ? -1 : 0);
    }
}

// The rows cover the edges: -1.0 clamps to 0 for the wet level, and the switch turns on at exactly
// 0.5 but not at 0.49.
INSTANTIATE_TEST_SUITE_P(Rows, CommonParameter,
                         testing::Values(CommonCase{3, 0.5f, 0.5f, 0.5f}, CommonCase{3, 1.0f, 1.0f, 1.0f},
                                         CommonCase{3, 0.99f, 0.99f, 0.99f}, CommonCase{3, -1.0f, 0.0f, 0.0f},
                                         CommonCase{4, 0.25f, 0.25f, 0.25f}, CommonCase{5, 0.49f, 0.0f, 0.0f},
                                         CommonCase{5, 0.5f, 1.0f, 1.0f},
                                         CommonCase{7, 0.3f, 0.3f, 0.0f}, // inert: answered unchanged
                                         CommonCase{-4, 0.3f, 0.3f, 0.0f}, CommonCase{99, 0.3f, 0.3f, 0.0f}));

TEST_F(DspFixture, ConversionsAndDefaultsOfTheCommonParameters) {
    // Parameter 3 runs from 0 to 100 in host units, so 40 becomes 0.4 and 1.0 converts back to
    // 100.
    EXPECT_FLOAT_EQ(dsp.toNormalized(3, 40), 0.4f);
    EXPECT_EQ(dsp.fromNormalized(3, 1.0f), 100);
    EXPECT_EQ(dsp.fromNormalized(5, 0.7f), 1);
    EXPECT_FLOAT_EQ(dsp.toNormalized(5, 1), 1.0f);
    EXPECT_FLOAT_EQ(dsp.toNormalized(3, 500), 1.0f); // out-of-range values clamp
    // Index 12 is not a common parameter, and both conversions answer 0 for it.
    EXPECT_EQ(dsp.toNormalized(12, 40), 0.0f);
    EXPECT_EQ(dsp.fromNormalized(12, 0.5f), 0);
    EXPECT_EQ(dsp.getDefaultParameter(3), 1.0f);
    EXPECT_EQ(dsp.getDefaultParameter(4), 1.0f);
    EXPECT_EQ(dsp.getDefaultParameter(5), 0.0f);
    EXPECT_EQ(dsp.getDefaultParameter(20), 0.0f);
}

TEST_F(DspFixture, QueuedChangeTakesEffectAtItsFrame) {
    *dsp.word() = 0.0f;
    // Samples 0 to 9 keep the old value and sample 10 is the first with the new one.
    dsp.queueFloatChange(10, dsp.word(), 0.75f);
    run();
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(out[i], i < 10 ? 0.0f : 0.75f) << i;
}

TEST_F(DspFixture, ChangeBeyondTheBlockIsDiscardedAndHoldsBackLaterOnes) {
    *dsp.word() = 0.0f;
    // Frame 40 is past the 32-frame block. Entries are taken in the order they were queued, so
    // this one also blocks the frame-3 change behind it.
    dsp.queueFloatChange(40, dsp.word(), 0.5f);
    dsp.queueFloatChange(3, dsp.word(), 0.25f); // queued after the frame-40 entry: held back
    run();
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    // A second block shows that neither entry was kept for later.
    run();
    EXPECT_EQ(*dsp.word(), 0.0f);
    EXPECT_EQ(dsp.parameterQueue().count(), 0);
}

TEST_F(DspFixture, FullQueueDropsTheNewestButFrameZeroWritesAtOnce) {
    // The same word viewed as an integer, so that the output word also serves the integer queue.
    auto* target = reinterpret_cast<int32_t*>(dsp.word());
    *target = 0;
    dsp.queueIntChange(1, target, 11);
    dsp.queueIntChange(2, target, 22);
    dsp.queueIntChange(3, target, 33); // capacity 2: dropped
    EXPECT_EQ(dsp.parameterQueue().count(), 2);
    // Frame 0 bypasses the queue, so the write succeeds although both places are taken.
    dsp.queueIntChange(0, target, 7);
    EXPECT_EQ(*target, 7);
    dsp.reset(); // applies what is queued regardless of frame
    // The queued 11 and 22 are applied in order over the immediate 7. A final 33 would mean the
    // third entry had not been dropped.
    EXPECT_EQ(*target, 22);
    EXPECT_EQ(dsp.parameterQueue().count(), 0);
}

TEST_F(DspFixture, SwitchProtocolAndReset) {
    dsp.setParameter(3, 0, 0.8f);
    EXPECT_FALSE(dsp.hasPendingSwitch());
    dsp.beginSwitch();
    EXPECT_TRUE(dsp.hasPendingSwitch());
    EXPECT_TRUE(dsp.isSwitchPending());
    // Beginning a switch takes the wet level from 0.8 down to 0; the switch then stays pending
    // until activate().
    EXPECT_EQ(dsp.getParameter(3), 0.0f);
    dsp.activate();
    EXPECT_FALSE(dsp.hasPendingSwitch());

    // Set by hand instead of rendering, because isSilent() depends on this level.
    memory->common.outputLevel = 0.5f;
    EXPECT_FALSE(dsp.isSilent());
    dsp.reset();
    EXPECT_EQ(memory->common.outputLevel, 0.0f);
    EXPECT_TRUE(dsp.isSilent());
    dsp.setSharedInt(77);
    EXPECT_EQ(memory->common.sharedInt, 77);
}

TEST_F(DspFixture, AttachCopiesTheTemplateBehindTheConstantsOnly) {
    MemoryPtr other{allocateEffectWorkMemory()};
    // Each value differs from the template, so the checks after the attach can tell restored
    // fields from untouched ones.
    other->common.wetLevel = 0.1f;
    other->common.classGainA = 3.0f;
    other->common.constantLanes[1][0] = 0; // a class must not rely on attach to restore constants
    *other->floatsAt(480) = 9.0f;
    dsp.attachWorkMemory(other.get());
    EXPECT_EQ(dsp.workMemory(), other.get());
    EXPECT_EQ(other->common.wetLevel, 1.0f);
    EXPECT_EQ(other->common.classGainA, 1.0f);
    // The zeroed constant stays zero and word 480 keeps its 9, so the copy starts after the
    // constants and ends before the class words.
    EXPECT_EQ(other->common.constantLanes[1][0], 0u);
    EXPECT_EQ(*other->floatsAt(480), 9.0f);
    dsp.attachWorkMemory(nullptr); // ignored
    EXPECT_EQ(dsp.workMemory(), other.get());
}

TEST(CV9fxDsp, OwnMemoryIsKeptApartFromAnAttachedOne) {
    MemoryPtr slot{allocateEffectWorkMemory()};
    {
        // With no memory passed in, the object allocates its own and must still free it after
        // another block is attached.
        ProbeDsp dsp(nullptr, 1);
        ASSERT_NE(dsp.workMemory(), nullptr);
        EXPECT_EQ(dsp.workMemory()->common.sharedInt, 256);
        dsp.attachWorkMemory(slot.get());
    } // frees its own memory, not the slot's (the sanitizer build catches a wrong free)
    // Touches the slot's memory after the object is gone; it must still be valid because the slot
    // pointer owns it.
    slot->common.wetLevel = 0.5f;
    EXPECT_EQ(slot->common.wetLevel, 0.5f);
}

TEST(CV9fx000Dsp, CopiesItsPairBitForBitWhateverWetAndSwitch) {
    MemoryPtr memory{allocateEffectWorkMemory()};
    CV9fx000Dsp dsp(memory.get(), 1);
    // Wet level 0 and the switch on are set to show that neither affects the copy.
    dsp.setParameter(3, 0, 0.0f);
    dsp.setParameter(5, 0, 1.0f);
    std::vector<float> in(4 * kFrames), out(4 * kFrames, 0.0f);
    for (int i = 0; i < 4 * kFrames; ++i)
        in[i] = std::bit_cast<float>(0x3E000000u + 977u * i) * ((i & 1) ? -1 : 1);
    const float* inputs[4] = {in.data(), in.data() + kFrames, in.data() + 2 * kFrames,
                              in.data() + 3 * kFrames};
    float* outputs[4] = {out.data(), out.data() + kFrames, out.data() + 2 * kFrames,
                         out.data() + 3 * kFrames};
    // The last argument is the first channel of the pair, so channels 2 and 3 are processed.
    dsp.process(inputs, outputs, kFrames, 2);
    // Channels 2 and 3 are adjacent in both buffers, so a single compare of 64 floats covers the
    // pair.
    EXPECT_EQ(std::memcmp(outputs[2], inputs[2], 2 * kFrames * sizeof(float)), 0);
    for (int i = 0; i < 2 * kFrames; ++i) EXPECT_EQ(out[i], 0.0f); // the other pair is untouched
}

} // namespace
