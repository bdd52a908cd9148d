// How many engine blocks the converter pulls for given device blocks, and
// before which engine block each queued MIDI message reaches the engine.
#include "engine/resample/CFsConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/resample/DeviceBuffers.h"
#include "engine/resample/FakeConvEngine.h"

namespace {

using namespace resample;

struct BlockCase {
    float rate;     // Hz
    int32_t frames; // per device block
};

class CFsConverterBlockCount : public ::testing::TestWithParam<BlockCase> {};

// The converter pulls as much engine audio as the device consumes: after K
// blocks of N frames, the engine samples rendered lie within one engine block
// of r x N x K (r = 31,250 / rate), since the history holds a fixed reserve.
TEST_P(CFsConverterBlockCount, PullsWhatTheDeviceConsumes) {
    const BlockCase c = GetParam();
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(c.rate);
    converter.setBlockSize(c.frames);
    converter.setNumChannels(2);
    converter.reset();
    const double r = kEngineRate / c.rate;
    DeviceBuffers out(2, c.frames);
    int64_t deviceFrames = 0;
    for (int block = 0; block < 40; ++block) {
        converter.processReplacing(nullptr, out.pointers(), c.frames);
        deviceFrames += c.frames;
        const double consumed = r * static_cast<double>(deviceFrames);
        ASSERT_GT(static_cast<double>(engine.samplesRendered), consumed - kEngineBlockFrames)
            << "after block " << block;
        ASSERT_LE(static_cast<double>(engine.samplesRendered), consumed + 2.0) << "after block " << block;
    }
    EXPECT_FALSE(engine.badRenderCall);
}

INSTANTIATE_TEST_SUITE_P(Rates, CFsConverterBlockCount,
                         ::testing::Values(BlockCase{44100.0f, 32}, BlockCase{44100.0f, 256},
                                           BlockCase{44100.0f, 441}, BlockCase{44100.0f, 4096},
                                           BlockCase{44100.0f, 10000}, BlockCase{48000.0f, 64},
                                           BlockCase{48000.0f, 1024}, BlockCase{48000.0f, 4096},
                                           BlockCase{48000.0f, 12345}, BlockCase{31250.0f, 100},
                                           BlockCase{96000.0f, 4096}, BlockCase{8000.0f, 4096},
                                           BlockCase{1000.0f, 4096}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                             return std::to_string(static_cast<int>(info.param.rate)) + "Hz_" +
                                    std::to_string(info.param.frames) + "frames";
                         });

// 4,096 frames at 44,100 Hz need about 2,902.5 engine samples: 90 or 91 blocks.
TEST(CFsConverterBlockCount, FullSliceAt44100TakesNinetyOrNinetyOneBlocks) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(44100.0f);
    converter.setNumChannels(2);
    DeviceBuffers out(2, kMaxSliceFrames);
    for (int block = 0; block < 20; ++block) {
        const int64_t before = engine.blocks;
        converter.processReplacing(nullptr, out.pointers(), kMaxSliceFrames);
        const int64_t pulled = engine.blocks - before;
        EXPECT_TRUE(pulled == 90 || pulled == 91) << pulled;
    }
}

// Rendering never changes the engine's block sizes: a device block larger than
// the one announced is split, not announced again (that would reallocate the
// engine's buffers on the render thread).
TEST(CFsConverterBlockCount, LargeBlockAnnouncesNothing) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(48000.0f);
    converter.setBlockSize(512);
    converter.setNumChannels(2);
    const int blockCalls = engine.blockSizeCalls;
    const int hostCalls = engine.hostBlockSizeCalls;
    DeviceBuffers out(2, 3 * kMaxSliceFrames + 5);
    converter.processReplacing(nullptr, out.pointers(), 3 * kMaxSliceFrames + 5);
    converter.process(nullptr, out.pointers(), 3 * kMaxSliceFrames + 5);
    EXPECT_EQ(engine.blockSizeCalls, blockCalls);
    EXPECT_EQ(engine.hostBlockSizeCalls, hostCalls);
    EXPECT_EQ(converter.getBlockSize(), 512);
}

struct MidiCase {
    float rate;      // Hz
    int32_t frames;  // device block
    int32_t atFrame; // delta frames of the message
};

class CFsConverterMidiTiming : public ::testing::TestWithParam<MidiCase> {};

VstMidiEvent noteOn(int32_t deltaFrames, uint8_t key) {
    VstMidiEvent event;
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(0x90);
    event.midiData[1] = static_cast<char>(key);
    event.midiData[2] = 100;
    return event;
}

void queue(CFsConverter& converter, VstMidiEvent& event) {
    VstEvent* list[] = {&event};
    VstEvents events;
    events.numEvents = 1;
    events.events = list;
    converter.processEvents(&events);
}

// A message at frame F has engine time T = trunc(r x F); it reaches the engine
// (at frame 0) just before the engine block that covers T, counted from the
// first engine block rendered after it was queued.
TEST_P(CFsConverterMidiTiming, ArrivesBeforeTheBlockThatCoversItsFrame) {
    const MidiCase c = GetParam();
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(c.rate);
    converter.setBlockSize(c.frames);
    converter.setNumChannels(2);
    DeviceBuffers out(2, c.frames);
    converter.processReplacing(nullptr, out.pointers(), c.frames); // settle the phase

    VstMidiEvent event = noteOn(c.atFrame, 60);
    queue(converter, event);
    const int64_t firstBlock = engine.blocks;
    converter.processReplacing(nullptr, out.pointers(), c.frames);
    converter.processReplacing(nullptr, out.pointers(), c.frames);

    ASSERT_EQ(engine.midiCount, 1);
    EXPECT_EQ(engine.midi[0].message, 0x903C6400u);
    EXPECT_EQ(engine.midi[0].frame, 0);
    const auto engineTime = static_cast<int64_t>(kEngineRate / c.rate * c.atFrame);
    const int64_t block = engine.midi[0].beforeBlock - firstBlock;
    EXPECT_LE(block * kEngineBlockFrames, engineTime);
    EXPECT_GT((block + 1) * kEngineBlockFrames, engineTime);
}

INSTANTIATE_TEST_SUITE_P(Frames, CFsConverterMidiTiming,
                         ::testing::Values(MidiCase{44100.0f, 512, 0}, MidiCase{44100.0f, 512, 45},
                                           MidiCase{44100.0f, 512, 46}, MidiCase{44100.0f, 512, 100},
                                           MidiCase{44100.0f, 512, 511}, MidiCase{44100.0f, 4096, 4000},
                                           MidiCase{44100.0f, 8192, 5000}, MidiCase{48000.0f, 256, 100},
                                           MidiCase{48000.0f, 4096, 2048}, MidiCase{48000.0f, 10000, 9999}),
                         [](const ::testing::TestParamInfo<MidiCase>& info) {
                             return std::to_string(static_cast<int>(info.param.rate)) + "Hz_" +
                                    std::to_string(info.param.frames) + "frames_at" +
                                    std::to_string(info.param.atFrame);
                         });

// The worked case: frame 100 at 44,100 Hz is engine time 70, delivered before
// the third engine block of that device block.
TEST(CFsConverterMidiTiming, Frame100At44100IsBeforeTheThirdBlock) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(44100.0f);
    converter.setNumChannels(2);
    DeviceBuffers out(2, 1024);
    converter.processReplacing(nullptr, out.pointers(), 1024);
    VstMidiEvent event = noteOn(100, 64);
    queue(converter, event);
    const int64_t firstBlock = engine.blocks;
    converter.processReplacing(nullptr, out.pointers(), 1024);
    ASSERT_EQ(engine.midiCount, 1);
    EXPECT_EQ(engine.midi[0].beforeBlock - firstBlock, 2);
}

TEST(CFsConverterMidiTiming, MessagesKeepTheirOrderAndOthersAreIgnored) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(48000.0f);
    converter.setNumChannels(2);
    VstMidiEvent early = noteOn(-20, 1); // before the block: due at once
    VstMidiEvent middle = noteOn(300, 2);
    VstMidiEvent late = noteOn(900, 3);
    VstEvent other;
    other.type = 6;
    other.byteSize = sizeof(VstEvent);
    VstEvent* list[] = {&early, nullptr, &other, &middle, &late};
    VstEvents events;
    events.numEvents = 5;
    events.events = list;
    converter.processEvents(&events);
    converter.processEvents(nullptr);

    DeviceBuffers out(2, 1024);
    converter.processReplacing(nullptr, out.pointers(), 1024);
    ASSERT_EQ(engine.midiCount, 3);
    EXPECT_EQ(engine.midi[0].message >> 16 & 0xFF, 1u);
    EXPECT_EQ(engine.midi[1].message >> 16 & 0xFF, 2u);
    EXPECT_EQ(engine.midi[2].message >> 16 & 0xFF, 3u);
    EXPECT_EQ(engine.midi[0].beforeBlock, 0);
    EXPECT_LT(engine.midi[1].beforeBlock, engine.midi[2].beforeBlock);
}

// A full ring hands all its messages over at once with their times, oldest
// first, and then takes the new one.
TEST(CFsConverterMidiTiming, FullRingIsHandedOverWithTimes) {
    FakeConvEngine engine;
    CFsConverter converter(&engine);
    converter.setSampleRate(44100.0f);
    for (int n = 0; n < kEventRingSize; ++n) {
        VstMidiEvent event = noteOn(n, static_cast<uint8_t>(n & 0x7F));
        queue(converter, event);
    }
    EXPECT_EQ(engine.midiCount, 0);
    VstMidiEvent extra = noteOn(0, 5);
    queue(converter, extra);
    ASSERT_EQ(engine.midiCount, kEventRingSize);
    for (int n = 0; n < kEventRingSize; ++n) {
        EXPECT_EQ(engine.midi[n].message >> 16 & 0xFF, static_cast<uint32_t>(n & 0x7F));
        EXPECT_EQ(engine.midi[n].frame, static_cast<int32_t>(kEngineRate / 44100.0 * n)) << n;
    }
    DeviceBuffers out(2, 64);
    converter.setNumChannels(2);
    converter.processReplacing(nullptr, out.pointers(), 64);
    ASSERT_EQ(engine.midiCount, kEventRingSize + 1);
    EXPECT_EQ(engine.midi[kEventRingSize].message >> 16 & 0xFF, 5u);
}

} // namespace
