// Render under load: block times of the plug-in object's render at 44.1 kHz in
// 128-frame blocks, paced in real time by a render thread that plays a steady
// phrase, first while the main thread idles, then while it loads and saves sessions
// and applies and extracts chunks in a loop. Reports the worst block and the 99.9th
// percentile of both phases. Uses the built wave data and factory banks.
//
//   zem-render-load [--seconds S]   (each phase, default 10)
#include "engine/host/BundleResourcePath.h"
#include "engine/plugin/CV9Vst.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kRate = 44100.0;
constexpr int kFrames = 128;
constexpr double kBlockMs = 1000.0 * kFrames / kRate; // 2.90 ms

struct Figures {
    double worst = 0, p999 = 0, median = 0;
    size_t blocks = 0;
};

Figures figuresOf(std::vector<double> ms) {
    Figures f;
    f.blocks = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.worst = ms.back();
    f.median = ms[ms.size() / 2];
    f.p999 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.999))];
    return f;
}

// A steady phrase: four-note chords on channels 0-3 changing every 250 ms, a
// cutoff sweep (controller 74) and a bend, so that voices start and stop and the
// mapped controllers run through the automation path.
class Phrase {
public:
    void eventsFor(long block, std::vector<VstMidiEvent>& out) {
        out.clear();
        const long period = long(0.25 * kRate / kFrames);
        if (block % period == 0) {
            for (int ch = 0; ch < 4; ++ch) {
                for (int k = 0; k < 4; ++k) {
                    if (held[ch][k] >= 0) out.push_back(message(0x80 | ch, held[ch][k], 0));
                    held[ch][k] = 48 + ((int(block / period) * 5 + ch * 7 + k * 4) % 36);
                    out.push_back(message(0x90 | ch, held[ch][k], 90));
                }
            }
        }
        if (block % 8 == 0) out.push_back(message(0xB0, 74, int(block / 8) % 128));
        if (block % 4 == 2) out.push_back(message(0xE1, 0, 64 + int(block / 4) % 32));
    }

private:
    static VstMidiEvent message(int status, int d1, int d2) {
        VstMidiEvent e;
        e.type = kVstMidiType;
        e.byteSize = int32_t(sizeof e);
        e.deltaFrames = 0;
        e.midiData[0] = char(status);
        e.midiData[1] = char(d1);
        e.midiData[2] = char(d2);
        return e;
    }
    int held[4][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
};

bool realtime = false; // the render thread got real-time priority

// Renders paced blocks until stop, recording each processReplacing time in ms.
void renderPaced(CV9Vst& vst, Phrase& phrase, long& block, const std::atomic<bool>& stop,
                 std::vector<double>& times) {
    // As an audio device's thread runs: real-time priority where the system allows it.
    sched_param param{};
    param.sched_priority = 70;
    realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    std::vector<float> left(kFrames), right(kFrames);
    float* outs[2] = {left.data(), right.data()};
    std::vector<VstMidiEvent> events;
    std::vector<VstEvent*> list;
    const auto period = std::chrono::nanoseconds(long(1e9 * kFrames / kRate));
    auto deadline = Clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
        phrase.eventsFor(block++, events);
        list.clear();
        for (auto& e : events) list.push_back(&e);
        VstEvents batch;
        batch.numEvents = int32_t(list.size());
        batch.events = list.data();
        const auto start = Clock::now();
        vst.processEvents(&batch);
        vst.processReplacing(nullptr, outs, kFrames);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        deadline += period;
        std::this_thread::sleep_until(deadline);
        if (Clock::now() > deadline + period) deadline = Clock::now(); // fell behind: no catch-up burst
    }
}

bool fileExists(const std::string& path) {
    return std::filesystem::is_regular_file(path);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::clamp(std::atof(argv[++i]), 1.0, 600.0);
        } else {
            std::fprintf(stderr, "usage: zem-render-load [--seconds S]   (each phase, default 10)\n");
            return 2;
        }
    }
    for (const char* name : {"v9pl.dat", "preset_prog.bin", "preset_combi.bin", "preset_drumkit.bin"}) {
        if (!fileExists(bundleResourcePath(name))) {
            std::fprintf(stderr, "zem-render-load: %s is missing (build the resources target first)\n",
                         bundleResourcePath(name).c_str());
            return 2;
        }
    }

    CV9Vst vst(nullptr);
    if (!vst.initializeInstance()) {
        std::fprintf(stderr, "zem-render-load: the engine did not start\n");
        return 2;
    }
    vst.setSampleRate(float(kRate));
    vst.setBlockSize(kFrames);
    vst.resume();
    CV9Host& host = *vst.getHost();

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("zem-render-load-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string session = folder + "/load.zemall", saved = folder + "/save.zemall";
    if (!host.saveSessionFile(session.c_str())) {
        std::fprintf(stderr, "zem-render-load: cannot save a session in %s\n", folder.c_str());
        return 2;
    }

    Phrase phrase;
    long block = 0;
    std::vector<double> idleTimes, loadTimes;
    idleTimes.reserve(size_t(seconds * kRate / kFrames) + 64);
    loadTimes.reserve(idleTimes.capacity());

    // Phase 1: the main thread sleeps.
    {
        std::atomic<bool> stop{false};
        std::thread render([&] { renderPaced(vst, phrase, block, stop, idleTimes); });
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        render.join();
    }

    // Phase 2: the main thread loads, saves and applies as fast as it can.
    long operations = 0;
    {
        std::atomic<bool> stop{false};
        std::thread render([&] { renderPaced(vst, phrase, block, stop, loadTimes); });
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        std::vector<uint8_t> chunk;
        while (Clock::now() < end) {
            host.loadSessionFile(session.c_str(), 0);
            host.saveSessionFile(saved.c_str());
            if (host.getChunk(chunk)) host.setChunk(chunk);
            uint8_t* all = nullptr;
            const size_t size = host.extractAllData(&all, 0);
            std::vector<uint8_t> copy(all, all + size);
            host.applyAllData(copy.data(), copy.size(), 0);
            uint8_t* state = nullptr;
            const size_t stateSize = host.extractProgramState(&state);
            copy.assign(state, state + stateSize);
            host.applyProgramState(copy.data(), copy.size());
            operations += 6;
        }
        stop = true;
        render.join();
    }
    std::filesystem::remove_all(folder);
    vst.terminateInstance();

    const Figures idle = figuresOf(idleTimes), load = figuresOf(loadTimes);
    std::printf("block %.2f ms (%d frames at %.0f Hz), %.0f s per phase, render thread %s\n", kBlockMs,
                kFrames, kRate, seconds, realtime ? "real-time (SCHED_FIFO)" : "at normal priority");
    std::printf("idle main thread:   blocks %zu  median %.3f ms  p99.9 %.3f ms  worst %.3f ms\n", idle.blocks,
                idle.median, idle.p999, idle.worst);
    std::printf(
        "loading main thread: blocks %zu  median %.3f ms  p99.9 %.3f ms  worst %.3f ms  (%ld operations)\n",
        load.blocks, load.median, load.p999, load.worst, operations);
    const bool worstOk = load.worst < kBlockMs && idle.worst < kBlockMs;
    const bool p999Ok = load.p999 <= 3.0 * idle.p999;
    std::printf("worst block under %.2f ms: %s; p99.9 under load within 3x idle (%.3f ms): %s\n", kBlockMs,
                worstOk ? "yes" : "NO", 3.0 * idle.p999, p999Ok ? "yes" : "NO");
    return 0;
}
