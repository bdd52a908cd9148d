/*
 * Tests the plug-in object from the hosting program's side: its declarations, tempo, texts, shared
 * resources, sound output and display refresh. Small subclasses stand in for the hosting program
 * by overriding the calls the plug-in makes to it. The sound tests follow one order: initialise,
 * give the engine a sound set, set the device rate and block size, resume, send a note, then
 * render block by block. They judge the output by measured pitch and level, not by comparing
 * samples.
 */
#include "engine/plugin/CV9Vst.h"
#include "engine/plugin/CV9ResourceManager.h"
#include "support/SineSoundSet.h"

#include "../host/PresetFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

using namespace zem;

namespace {

// A plug-in object whose hosting program reports a tempo.
class TimedVst : public CV9Vst {
public:
    TimedVst() : CV9Vst(nullptr) {}
    // Returns a pointer into this object, or null while hasInfo is false, which imitates a hosting
    // program that has no time information. The filter is kept so that a test can see what was
    // asked for.
    VstTimeInfo* getTimeInfo(int32_t filter) override {
        lastFilter = filter;
        return hasInfo ? &info : nullptr;
    }
    VstTimeInfo info;
    bool hasInfo = false;
    int32_t lastFilter = 0;
};

} // namespace

TEST(CV9Vst, InitialisationSetsUpTheEngineAndDeclarations) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    ASSERT_NE(vst.getHost(), nullptr);
    // The engine runs at its own fixed rate and block size. The device's rate and block size are
    // set separately on the plug-in object, and the converter lies between the two.
    EXPECT_FLOAT_EQ(vst.getHost()->getSampleRate(), 31250.0f);
    EXPECT_EQ(vst.getHost()->getBlockSize(), 32);
    EXPECT_EQ(vst.getNumInputs(), 0);
    EXPECT_EQ(vst.getNumOutputs(), 2);
    EXPECT_EQ(vst.getConverter()->getNumChannels(), 2);
    EXPECT_TRUE(vst.synthFlag());
    EXPECT_TRUE(vst.replacingFlag());
    EXPECT_TRUE(vst.chunksFlag());
    EXPECT_EQ(vst.uniqueIdentifier(), int32_t(0x51545639)); // "QTV9"
    EXPECT_TRUE(vst.isUniqueId(0x51545639));
    EXPECT_FALSE(vst.isUniqueId(0x50585442));
    EXPECT_EQ(vst.getVersion(), 0x01070000);
    EXPECT_EQ(vst.getNumPrograms(), 100);
    EXPECT_EQ(vst.getParameterCount(), 121);
}

TEST(CV9Vst, CanDoAnswersTheFiveCapabilities) {
    CV9Vst vst(nullptr);
    for (const char* yes : {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
                            "receiveVstTimeInfo"})
        EXPECT_EQ(vst.canDo(yes), 1) << yes;
    // Matching is exact: a different letter case or a trailing space is enough for a no.
    for (const char* no : {"", "receiveVstTimeinfo", "offline", "sendVstEvents "})
        EXPECT_EQ(vst.canDo(no), -1) << no;
    EXPECT_EQ(vst.canDo(nullptr), -1);
}

TEST(CV9Vst, OutputPinsAreLabelledByPair) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    struct Case {
        int32_t index;
        const char* label;
    };
    // Both indexes of a pair give the same label, so 15 belongs to the pair starting at 14 and
    // reads 15+16. Indexes 0 to 15 are answered although getNumOutputs reports 2.
    for (Case c : {Case{0, "V9 1+2"}, Case{1, "V9 1+2"}, Case{2, "V9 3+4"}, Case{15, "V9 15+16"}}) {
        VstPinProperties pin;
        ASSERT_TRUE(vst.getOutputProperties(c.index, &pin)) << c.index;
        EXPECT_STREQ(pin.label, c.label);
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    }
    VstPinProperties pin;
    EXPECT_FALSE(vst.getOutputProperties(16, &pin));
    EXPECT_FALSE(vst.getOutputProperties(-1, &pin));
}

TEST(CV9Vst, HostTempoIsClampedAndDefaultsTo120) {
    TimedVst vst;
    EXPECT_EQ(vst.getHostTempo(), 120.0);
    EXPECT_EQ(vst.lastFilter, 1025);
    vst.hasInfo = true;
    struct Case {
        double tempo;
        int32_t flags;
        double expected;
    };
    // The first two cases hit the limits 400 and 20, and the third passes through unchanged. The
    // last has a usable tempo but no valid flag, so the default of 120 applies.
    for (Case c : {Case{900, kVstTempoValid, 400}, Case{5, kVstTempoValid, 20},
                   Case{133.5, kVstTempoValid, 133.5}, Case{133.5, 0, 120}}) {
        vst.info.tempo = c.tempo;
        vst.info.flags = c.flags;
        EXPECT_EQ(vst.getHostTempo(), c.expected) << c.tempo;
    }
}

TEST(CV9Vst, TextsAreBounded) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    char text[64];
    ASSERT_TRUE(vst.getVendorString(text));
    EXPECT_STREQ(text, "OVRA");
    ASSERT_TRUE(vst.getProductString(text));
    EXPECT_STREQ(text, "V9");
    ASSERT_TRUE(vst.getEffectName(text));
    EXPECT_STREQ(text, "V9");
    EXPECT_EQ(vst.getVendorVersion(), 0x01070000);
    EXPECT_EQ(vst.getChunk(nullptr), 0);
}

TEST(CV9Vst, PluginObjectsShareOneResourceManager) {
    // Counts are compared with this starting value, so the test also holds when other plug-in
    // objects are alive in the process.
    const int32_t before = CV9ResourceManager::instanceCount();
    auto a = std::make_unique<CV9Vst>(nullptr);
    auto b = std::make_unique<CV9Vst>(nullptr);
    ASSERT_TRUE(a->initializeInstance());
    CV9ResourceManager* shared = CV9ResourceManager::instance();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(b->initializeInstance());
    EXPECT_EQ(CV9ResourceManager::instance(), shared);
    EXPECT_EQ(CV9ResourceManager::instanceCount(), before + 2);
    ASSERT_TRUE(a->initializeInstance()) << "re-initialising counts the object once";
    EXPECT_EQ(CV9ResourceManager::instanceCount(), before + 2);
    // Ends the use by the first object while the second still holds the manager. Destroying the
    // second then releases it as well, without an explicit terminateInstance.
    a->terminateInstance();
    EXPECT_NE(CV9ResourceManager::instance(), nullptr);
    b.reset();
    EXPECT_EQ(CV9ResourceManager::instanceCount(), before);
    if (before == 0) {
        EXPECT_EQ(CV9ResourceManager::instance(), nullptr);
    }
}

TEST(CV9Vst, RendersThroughTheConverterAtTheDeviceRate) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    vst.setSampleRate(48000.0f);
    vst.setBlockSize(256);
    vst.resume();
    EXPECT_EQ(vst.getSampleRate(), 48000.0f);
    EXPECT_EQ(vst.getBlockSize(), 256);
    float left[256], right[256];
    // Filled with ones, so that zeros afterwards prove the samples were written and not added to
    // or left alone.
    std::fill(std::begin(left), std::end(left), 1.0f);
    float* outputs[2] = {left, right};
    vst.processReplacing(nullptr, outputs, 256);
    for (float v : left) EXPECT_EQ(v, 0.0f) << "nothing plays yet: silence replaces the buffer";
}

namespace {

struct Rendered {
    std::vector<float> left, right;
};

// Plays middle C on the sine set for about one second at a device rate.
Rendered renderSine(float rate, int block) {
    // Static, so the sound set is built once and outlives each plug-in object whose engine plays
    // from it.
    static const zem::test::SineSoundSet sine;
    CV9Vst vst(nullptr);
    EXPECT_TRUE(vst.initializeInstance());
    vst.getHost()->setSoundSet(sine.set());
    vst.setSampleRate(rate);
    vst.setBlockSize(block);
    vst.resume();
    vst.getHost()->setMode(kHostModeProgram, 0);
    VstMidiEvent on;
    on.type = kVstMidiType;
    on.byteSize = int32_t(sizeof on);
    on.deltaFrames = 0;
    on.midiData[0] = char(0x90);
    on.midiData[1] = 60;
    on.midiData[2] = 100;
    VstEvent* list[1] = {&on};
    VstEvents events;
    events.numEvents = 1;
    events.events = list;
    vst.processEvents(&events);
    Rendered r;
    std::vector<float> l(static_cast<size_t>(block)), rr(static_cast<size_t>(block));
    float* outs[2] = {l.data(), rr.data()};
    // Renders whole blocks until at least one second is reached. At 44100 Hz with blocks of 128
    // that is 345 blocks or 44160 samples, slightly more than a second; at 48000 Hz it is exactly
    // 375 blocks.
    for (int done = 0; done < int(rate); done += block) {
        vst.processReplacing(nullptr, outs, block);
        r.left.insert(r.left.end(), l.begin(), l.end());
        r.right.insert(r.right.end(), rr.begin(), rr.end());
    }
    return r;
}

// Frequency from the rising zero crossings between 0.3 s and the end.
double measuredFrequency(const std::vector<float>& x, float rate) {
    // Skips the start of the note, so that its onset does not disturb the measurement.
    const size_t from = size_t(0.3 * rate);
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < x.size(); ++i) {
        // Zero counts as below, so a sample that is exactly zero gives one crossing and not two.
        // It also means x[i] is greater than x[i - 1], so the division below never has a zero
        // divisor.
        if (x[i - 1] <= 0.0f && x[i] > 0.0f) {
            // Places the crossing between the two samples by a straight line: from -0.25 to 0.75
            // it lies 0.25 samples after i - 1. Whole sample positions would be too coarse for the
            // tolerance used below.
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    // The crossings enclose one period fewer than their number: 101 crossings over 17640 samples
    // at 44100 Hz give 100 * 44100 / 17640 = 250 Hz. Fewer than two enclose no period, and the
    // answer is 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

} // namespace

TEST(CV9VstSound, TheSameNotePlaysAtTheSamePitchAtEveryDeviceRate) {
    // 0.05 Hz: the converter's phase stays exact to a small fraction of a sample per second.
    constexpr double kTolerance = 0.05;
    for (float rate : {44100.0f, 48000.0f}) {
        const Rendered r = renderSine(rate, 128);
        EXPECT_NEAR(measuredFrequency(r.left, rate), zem::test::SineSoundSet::kFrequency, kTolerance) << rate;
        float peak = 0;
        for (float v : r.left) peak = std::max(peak, std::fabs(v));
        // The bounds rule out near silence, where a pitch would mean little, and output that
        // reaches full scale.
        EXPECT_GT(peak, 0.01f) << rate;
        EXPECT_LT(peak, 1.0f) << rate;
    }
}

TEST(CV9VstSound, AProgramParameterChangeIsHeard) {
    static const zem::test::SineSoundSet sine;
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    CV9Host* host = vst.getHost();
    host->setSoundSet(sine.set());
    vst.setSampleRate(44100.0f);
    vst.setBlockSize(256);
    vst.resume();
    host->setMode(kHostModeProgram, 0);
    host->processMidiEvent(0x90, 96, 100, 0); // a held note three octaves up: 2 kHz
    std::vector<float> l(256), r(256);
    float* outs[2] = {l.data(), r.data()};
    // Renders the given number of blocks and returns the level of the left channel over them. Each
    // call moves the held note on, so the order of the calls matters.
    auto rms = [&](int blocks) {
        double sum = 0;
        for (int b = 0; b < blocks; ++b) {
            vst.processReplacing(nullptr, outs, 256);
            for (float v : l) sum += double(v) * v;
        }
        return std::sqrt(sum / (blocks * 256.0));
    };
    host->setProgramParameter(0, 77, 0, 99, 0); // VDF 1 cutoff open
    // The result is dropped on purpose: 60 blocks, about 0.35 s, pass before the level is
    // measured. The 20 blocks after the second change serve the same end.
    rms(60);
    const double open = rms(40);
    host->setProgramParameter(0, 77, 0, 10, 0); // nearly closed, while the note is held
    rms(20);
    const double closed = rms(40);
    // Guards the comparison below, which would mean nothing if the open sound were already close
    // to silence.
    EXPECT_GT(open, 0.005);
    EXPECT_LT(closed, open * 0.5) << "open " << open << ", closed " << closed;
}

namespace {

// Records the threads that asked for a display refresh.
class DisplayVst : public CV9Vst {
public:
    DisplayVst() : CV9Vst(nullptr) {}
    bool updateDisplay() override {
        // The refresh may be asked for on the render thread while the test runs on another, so
        // both methods take the lock.
        std::lock_guard<std::mutex> lock(mutex);
        callers.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<std::thread::id> takeCallers() {
        std::lock_guard<std::mutex> lock(mutex);
        // Hands over the list and leaves an empty one, so each call reports only what came in
        // since the last.
        return std::exchange(callers, {});
    }

private:
    std::mutex mutex;
    std::vector<std::thread::id> callers;
};

} // namespace

TEST(CV9Vst, AProgramChangeOnTheRenderThreadLeavesTheDisplayRefreshToTheMainThread) {
    test::PresetResources presets; // selections need the factory banks
    presets.install();
    // Declared after the presets and so destroyed before them, which keeps the banks in place for
    // as long as the engine exists.
    DisplayVst vst;
    ASSERT_TRUE(vst.initializeInstance());
    vst.getHost()->setMode(kHostModeProgram, 0);
    (void)vst.takeCallers();
    // The list was emptied just before, so requests made during setup are not mistaken for ones
    // caused by the program change.
    std::thread render([&] {
        VstMidiEvent change;
        change.type = kVstMidiType;
        change.midiData[0] = char(0xC0);
        change.midiData[1] = 7;
        VstEvent* list[1] = {&change};
        VstEvents events;
        events.numEvents = 1;
        events.events = list;
        std::vector<float> left(128), right(128);
        float* outs[2] = {left.data(), right.data()};
        vst.processEvents(&events);
        vst.processReplacing(nullptr, outs, 128);
    });
    // Has to be read before join, after which the thread object no longer has an id.
    const std::thread::id renderId = render.get_id();
    render.join();
    // Also empties the list, so that the count taken after getProgram covers that call alone.
    for (std::thread::id caller : vst.takeCallers()) EXPECT_NE(caller, renderId);
    EXPECT_EQ(vst.getProgram(), 7) << "the program change took effect in its block";
    const std::vector<std::thread::id> callers = vst.takeCallers();
    ASSERT_EQ(callers.size(), 1u) << "getProgram delivers the deferred refresh once";
    EXPECT_EQ(callers[0], std::this_thread::get_id());
}
