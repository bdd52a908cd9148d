// The engine under load: a render thread plays random MIDI through the plug-in object
// in 128-frame blocks while the main thread loads and saves sessions, applies and
// extracts chunks, imports SysEx, sets programs, parameters and modes and adds
// listeners. Built to run under ThreadSanitizer (label tsan) and AddressSanitizer;
// ZEM_STRESS_SECONDS sets how long it runs.
#include "engine/host/AllBlock.h"
#include "engine/plugin/CV9Vst.h"
#include "support/RecordingListener.h"
#include "support/SysExPacker.h"

#include "../host/ChunkFixture.h"
#include "../host/PresetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <random>
#include <thread>
#include <vector>

using namespace zem;
using namespace zem::test;

namespace {

// Takes the run time from the environment and holds it to 0.1 to 120 seconds. An unset variable
// gives 2.0. Text that is not a number reads as 0.0 through atof and so becomes 0.1, while "600"
// becomes 120.
double stressSeconds() {
    const char* text = std::getenv("ZEM_STRESS_SECONDS");
    const double s = text ? std::atof(text) : 2.0;
    return std::clamp(s, 0.1, 120.0);
}

// Random channel messages: notes, the mapped controllers and the others the intake
// knows, program changes, bank selects, bends and pressures, on channels 0-7.
class MidiSource {
public:
    // The seed fixes the message sequence, so a run repeats the same MIDI; only its interleaving
    // with the other thread varies.
    explicit MidiSource(uint32_t seed) : rng(seed) {}
    // Overwrites type, deltaFrames and the three data bytes and leaves the other fields of the
    // event as they were, so one event can be refilled for block after block. Of ten equally
    // likely kinds, three are note-ons, two note-offs, two controllers, and one each program
    // change, bend and pressure.
    void fill(VstMidiEvent& e) {
        const int ch = int(rng() % 8);
        const int kind = int(rng() % 10);
        int status = 0, d1 = 0, d2 = 0;
        static constexpr int kControllers[] = {8, 71, 72, 73, 74, 75, 79, 91, 1, 2, 7, 64, 92, 0, 32, 121};
        switch (kind) {
        case 0:
        case 1:
        case 2:
            status = 0x90;
            d1 = 36 + int(rng() % 60);
            // Velocity starts at 1 because MIDI reads a note-on with velocity 0 as a note-off.
            d2 = 1 + int(rng() % 127);
            break;
        case 3:
        case 4:
            status = 0x80;
            d1 = 36 + int(rng() % 60);
            break;
        case 5:
        case 6:
            status = 0xB0;
            d1 = kControllers[rng() % std::size(kControllers)];
            // Controller 32 is the low byte of a bank select. Its value stays within 0 to 41, the
            // same span the main thread draws for selectProgram and selectCombination.
            d2 = d1 == 32 ? int(rng() % 42) : int(rng() % 128);
            break;
        case 7:
            status = 0xC0;
            d1 = int(rng() % 100);
            break;
        case 8:
            status = 0xE0;
            d1 = int(rng() % 128);
            d2 = int(rng() % 128);
            break;
        default:
            status = (rng() & 1) ? 0xD0 : 0xA0;
            d1 = int(rng() % 128);
            d2 = int(rng() % 128);
            break;
        }
        e.type = kVstMidiType;
        // Any frame of a 128-frame block. Each event draws its own, so a batch is not sorted by
        // time.
        e.deltaFrames = int32_t(rng() % 128);
        // The channel fills the low four bits of the status byte: 0x90 on channel 3 gives 0x93.
        e.midiData[0] = char(status | ch);
        e.midiData[1] = char(d1);
        e.midiData[2] = char(d2);
    }

private:
    std::mt19937 rng;
};

// Cuts the bytes from kUserCombinations up to, but not including, kCombination out of an All
// chunk. The chunk must be at least kCombination bytes long, since the range is not checked here.
std::vector<uint8_t> bankImage(const std::vector<uint8_t>& allChunk) {
    return {allChunk.begin() + long(AllBlock::kUserCombinations),
            allChunk.begin() + long(AllBlock::kCombination)};
}

// The presets are installed in the constructor, hence before a test body creates a host. Both
// members outlive the body's locals, so the session files stay in place while the plug-in object
// exists.
struct EngineStress : ::testing::Test {
    PresetResources presets;
    TemporaryFolder folder;
    EngineStress() { presets.install(); }
};

} // namespace

TEST_F(EngineStress, RenderThreadMidiAgainstMainThreadEditsLoadsAndSaves) {
    // Three sessions of recognisable data, and what their user banks hold.
    std::vector<std::string> sessions;
    std::vector<std::vector<uint8_t>> sessionBanks;
    {
        // The maker host lives only in this block. What carries over to the plug-in object is the
        // files on disk and the expected bank bytes.
        HostWithListener maker;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            fillRecognisableData(*maker.host, seed);
            sessions.push_back(folder.file("session" + std::to_string(seed) + ".zemall"));
            ASSERT_TRUE(maker.host->saveSessionFile(sessions.back().c_str()));
            sessionBanks.push_back(bankImage(extractChunk(*maker.host, ChunkKind::All)));
        }
    }
    Bytes programs;
    // Seeds 1000 to 1099 give each of the 100 programs its own pattern, laid end to end for one
    // dump.
    for (int i = 0; i < 100; ++i) {
        const Bytes p = patternBytes(sysExProgramBytes(SysExModel::V9), 1000 + uint32_t(i));
        programs.insert(programs.end(), p.begin(), p.end());
    }
    const std::string dump = folder.file("programs.syx");
    writeFileBytes(dump, buildSysExDump(SysExModel::V9, sysExFunctionCode(kSysExAllPrograms), {0}, programs));

    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    vst.setSampleRate(44100.0f);
    vst.setBlockSize(128);
    vst.resume();
    CV9Host& host = *vst.getHost();
    RecordingListener first;
    first.countOnly();
    host.addListener(&first);

    // Relaxed access is enough in the loop, because neither atomic publishes other data; the join
    // below orders everything the render thread wrote before the final checks.
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread render([&] {
        // The generators used here belong to this thread alone. The main thread draws from its
        // own, so the two never share generator state.
        MidiSource midi(7);
        std::vector<float> left(128), right(128);
        float* outs[2] = {left.data(), right.data()};
        VstMidiEvent events[8];
        VstEvent* list[8];
        for (int i = 0; i < 8; ++i) list[i] = &events[i];
        std::mt19937 rng(11);
        while (!stop.load(std::memory_order_relaxed)) {
            VstEvents batch;
            // Between 0 and 8 events, so empty batches occur too. The pointers in list are set
            // once because the same eight events are refilled each time.
            batch.numEvents = int32_t(rng() % 9);
            batch.events = list;
            for (int i = 0; i < batch.numEvents; ++i) midi.fill(events[i]);
            // Events go in before the block is rendered, since their frame offsets count within
            // that coming block.
            vst.processEvents(&batch);
            vst.processReplacing(nullptr, outs, 128);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });

    // The host keeps pointers to these listeners while the render thread runs. A deque leaves
    // existing elements where they are on emplace_back; a vector would move them when it grows.
    std::deque<RecordingListener> added;
    std::mt19937 rng(5);
    const std::string scratch = folder.file("scratch.zemall");
    // The clock is read only between steps, so a step begun before the end still runs to
    // completion.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    int loads = 0;
    std::vector<uint8_t> chunk;
    char name[kVstProgramNameSize];
    for (int step = 0; std::chrono::steady_clock::now() < end; ++step) {
        // The operations come round in a fixed order, 0 to 12 and then the default as the
        // fourteenth; the generator chooses just their arguments.
        switch (step % 14) {
        case 0:
            EXPECT_TRUE(host.saveSessionFile(scratch.c_str())) << host.getLastFileFailure();
            break;
        case 1: {
            const size_t k = rng() % sessions.size();
            ASSERT_TRUE(host.loadSessionFile(sessions[k].c_str(), 0)) << host.getLastFileFailure();
            // Extracted on the thread that loaded, so no other main-thread edit comes between.
            // Earlier steps may have changed the banks, and the load must replace all of that; the
            // MIDI still playing must leave these bytes as loaded.
            EXPECT_EQ(bankImage(extractChunk(host, ChunkKind::All)), sessionBanks[k]) << "session " << k;
            ++loads;
            break;
        }
        case 2: {
            // State goes back in just as it came out, so this exercises the replacing of live data
            // without bringing in new content.
            const std::vector<uint8_t> all = extractChunk(host, ChunkKind::All);
            EXPECT_TRUE(applyChunk(host, ChunkKind::All, all));
            const std::vector<uint8_t> state = extractChunk(host, ChunkKind::ProgramState);
            EXPECT_TRUE(applyChunk(host, ChunkKind::ProgramState, state));
            break;
        }
        case 3:
            ASSERT_TRUE(host.getChunk(chunk));
            EXPECT_TRUE(host.setChunk(chunk));
            break;
        case 4:
            EXPECT_TRUE(host.ImportSyx(dump.c_str(), nullptr, 0));
            break;
        case 5:
            vst.setProgram(int32_t(rng() % 100));
            vst.getProgramName(name);
            vst.getProgramNameIndexed(0, int32_t(rng() % 100), name);
            (void)vst.getProgram();
            break;
        case 6:
            // Indexes run from 1 to 120 and values from 0.00 to 1.00 in hundredths: a draw of 50
            // gives 0.5.
            for (int i = 0; i < 8; ++i)
                vst.setParameter(1 + int32_t(rng() % 120), float(rng() % 101) / 100.0f);
            (void)vst.getParameter(1 + int32_t(rng() % 120));
            break;
        case 7:
            host.setMode(int32_t(rng() % 3), 0);
            (void)host.getCombinationProgramNumber();
            (void)host.getMultiProgramNumber();
            break;
        case 8:
            // Long runs come here many times. The cap keeps this test to 41 registrations with
            // first included, each of which must be accepted.
            if (added.size() < 40) {
                added.emplace_back();
                // Set before registration, because the render thread may call the listener as soon
                // as the host knows it.
                added.back().countOnly();
                EXPECT_TRUE(host.addListener(&added.back()));
            }
            break;
        case 9:
            // C++ leaves the order in which arguments are evaluated open, so which draw lands in
            // which argument can differ between compilers.
            host.setTrackParameter(int32_t(rng() % 8), int32_t(rng() % 28), 0, int32_t(rng() % 100), 0);
            (void)host.getTrackParameter(int32_t(rng() % 8), int32_t(rng() % 28), 0, 0);
            break;
        case 10:
            host.setInsertEffectRoutingParameter(int32_t(rng() % 8), int32_t(rng() % 11), 0,
                                                 int32_t(rng() % 100), 0);
            host.setMasterEffectRoutingParameter(int32_t(rng() % 15), 0, int32_t(rng() % 100));
            host.setInsertEffectKnobValue(int32_t(rng() % 8), int32_t(rng() % 2), int32_t(rng() % 8), 0,
                                          int32_t(rng() % 100));
            break;
        case 11:
            host.selectProgram(int32_t(rng() % 8), int32_t(rng() % 42), int32_t(rng() % 100), 0);
            host.selectCombination(int32_t(rng() % 42), int32_t(rng() % 100));
            break;
        case 12: {
            char text[kVstParameterTextSize];
            const int32_t index = 1 + int32_t(rng() % 120);
            vst.getParameterDisplay(index, text);
            vst.getParameterName(index, text);
            (void)host.getCurrentTrack();
            (void)host.getProgramNumber();
            break;
        }
        default:
            host.setCurrentTrack(int32_t(rng() % 8));
            break;
        }
    }
    stop = true;
    // The counters are read only after the join, when no further block or render-thread
    // notification can arrive.
    render.join();
    EXPECT_GT(loads, 0);
    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(first.calls(), 0) << "the render thread's notifications reached the listeners";
}

// Listeners registered while the render thread notifies (notes, controllers): every
// one is heard from, the walk never sees freed storage, and registration past the
// last slot is refused with nothing changed.
TEST(ListenerRegistration, ListenersAddedDuringPlaybackAreCalledUntilTheSlotsRunOut) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    vst.setSampleRate(44100.0f);
    vst.setBlockSize(128);
    CV9Host& host = *vst.getHost();
    std::atomic<bool> stop{false};
    std::thread render([&] {
        MidiSource midi(3);
        std::vector<float> left(128), right(128);
        float* outs[2] = {left.data(), right.data()};
        VstMidiEvent events[8];
        VstEvent* list[8];
        for (int i = 0; i < 8; ++i) list[i] = &events[i];
        while (!stop.load(std::memory_order_relaxed)) {
            VstEvents batch;
            // Full batches in every block, unlike the test above, keep notifications frequent
            // while listeners are being added.
            batch.numEvents = 8;
            batch.events = list;
            for (auto& e : events) midi.fill(e);
            vst.processEvents(&batch);
            vst.processReplacing(nullptr, outs, 128);
        }
    });
    std::deque<RecordingListener> listeners;
    // Filling exactly kMaxListeners slots works only if the host starts with no listener
    // registered.
    for (int i = 0; i < CGVTHost::kMaxListeners; ++i) {
        listeners.emplace_back();
        listeners.back().countOnly();
        ASSERT_TRUE(host.addListener(&listeners.back()));
        // The pause lets the render thread run between registrations, so the list grows while it
        // is being walked.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    RecordingListener extra;
    EXPECT_FALSE(host.addListener(&extra));
    EXPECT_EQ(host.getListenerCount(), CGVTHost::kMaxListeners);
    // The last listener has had the least time to be called, so the wait is on that one. The
    // five-second limit turns a missing notification into a failed check instead of a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (listeners.back().calls() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    render.join();
    for (const RecordingListener& l : listeners) EXPECT_GT(l.calls(), 0);
    EXPECT_EQ(extra.calls(), 0);
}
