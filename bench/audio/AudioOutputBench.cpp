// Whole-process audio benchmark: the application's audio path (AudioIO on the RtAudio
// backend, the bridge and the engine) on a running sound server, playing the dense
// phrase (64 voices busy) in a loop through the bridge's MIDI queue. Prints the
// underruns and the callback's average and maximum load.
// usage: zem-audio-bench [--seconds S] [--frames N] [--api jack|pulse|alsa|auto] [--notes 0]
// (--notes 0: no phrase, the engine idle, for the machine's own share of underruns)
#include "MidiPhrase.h"
#include "app/audio/AudioIO.h"
#include "app/audio/AudioIOSettings.h"
#include "app/bridge/AppEnvironment.h"
#include "engine/host/HostMode.h"
#include "platform/audio/RtAudioBackend.h"
#include "platform/clock/HostClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zem;

struct BenchSettings : AudioIOSettings {
    int64_t frames = 128;
    std::string api = "jack";
    bool backgroundAudioEnabled() const override { return true; }
    int64_t audioIOBufferSize() const override { return frames; }
    std::string audioApi() const override { return api; }
};

// The phrase of bench/zem-render/dense-phrase.sh: held chords re-struck every quarter
// second over four octaves, 10 s, each note 2 s long.
std::vector<render::TimedMessage> densePhrase() {
    std::vector<render::NoteSpec> notes;
    for (int step = 0; step < 40; ++step) {
        for (int k = 0; k < 16; ++k) {
            notes.push_back({36 + (k * 5 + step) % 60, 90, step * 0.25, 2.0, 0});
        }
    }
    return render::phraseFromNotes(notes);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 60.0;
    bool notes = true;
    BenchSettings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--frames") == 0)
            settings.frames = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--api") == 0)
            settings.api = argv[i + 1];
    }

    ManualMainQueue queue;
    NotificationCenter center;
    AudioIO io(std::make_unique<RtAudioBackend>(settings.api), false, 44100.0f,
               AudioIOServices{&queue, &center, &settings, nullptr});
    AppEnvironment environment(44100.0f, BridgeServices{nullptr, &queue, &center, {}},
                               [&io] { return io.getLatency(); });
    if (environment.getHost() == nullptr) {
        std::fprintf(stderr, "zem-audio-bench: the engine did not start\n");
        return 2;
    }
    environment.getHost()->setMode(kHostModeProgram, 0); // as the dense phrase renders
    io.setListener(&environment);
    io.setBufferFrames(int32_t(settings.frames));
    if (!io.buildGraph()) {
        for (const std::string& failure : io.outputStatus().failures)
            std::fprintf(stderr, "zem-audio-bench: %s\n", failure.c_str());
        return 1;
    }
    io.start();
    queue.drain();

    const std::vector<render::TimedMessage> phrase = densePhrase();
    constexpr double kPhraseLength = 12.0; // s: 10 s of notes and 2 s of release
    const auto start = std::chrono::steady_clock::now();
    const uint64_t startTicks = HostClock::now();
    const double ahead = 0.1; // s of the phrase queued before it is due
    size_t next = 0;
    int round = 0;
    double loadSum = 0.0, loadMax = 0.0, lastQueueTime = 0.0;
    long loadReads = 0;
    constexpr double kWarmUp = 2.0; // s: underruns of the first seconds are counted apart
    uint64_t warmUpUnderruns = 0;
    bool warm = false;
    for (;;) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (now >= seconds) break;
        if (!warm && now >= kWarmUp) {
            warm = true;
            warmUpUnderruns = io.underrunCount();
        }
        while (notes) {
            if (next == phrase.size()) {
                next = 0;
                ++round;
            }
            const double when = round * kPhraseLength + phrase[next].time;
            if (when > now + ahead || when >= seconds) break;
            const render::TimedMessage& m = phrase[next++];
            environment.queueMidi(startTicks + uint64_t(when * 1e9),
                                  std::span<const uint8_t>(m.bytes, size_t(m.length)));
        }
        queue.advance(now - lastQueueTime);
        lastQueueTime = now;
        loadSum += io.getCPULoad();
        ++loadReads;
        loadMax = std::max(loadMax, io.getMaxCPULoad());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const AudioOutputStatus status = io.outputStatus();
    std::printf("system %s, %u frames at %.0f Hz, %.0f s: underruns %llu (%llu in the first %.0f s), "
                "average load %.3f, maximum load %.3f\n",
                status.system.c_str(), status.frames, status.sampleRate, seconds,
                static_cast<unsigned long long>(io.underrunCount()),
                static_cast<unsigned long long>(warmUpUnderruns), kWarmUp,
                loadReads ? loadSum / double(loadReads) : 0.0, loadMax);
    io.stopGraph();
    return 0;
}
