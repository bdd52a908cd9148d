// Offline render tool: drives the plug-in object exactly as the application's
// bridge does (one MIDI event per processEvents call at its frame offset, then
// processReplacing with no inputs and two outputs, in device blocks) and writes
// the result as a 32-bit float stereo WAV file.
#include "MidiPhrase.h"
#include "RenderArguments.h"

#include "engine/plugin/CV9Vst.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace zem;
using namespace zem::render;

namespace {

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    RenderArguments args;
    std::string error;
    if (!parseRenderArguments(argc, argv, args, error)) {
        std::fprintf(stderr, "zem-render: %s\n%s", error.c_str(), renderUsage());
        return 2;
    }

    std::vector<TimedMessage> phrase;
    if (!args.midiFile.empty()) {
        if (!phraseFromMidiFile(args.midiFile, phrase, error)) {
            std::fprintf(stderr, "zem-render: %s\n", error.c_str());
            return 2;
        }
    } else {
        phrase = phraseFromNotes(args.notes);
    }

    SF_INFO info{};
    info.samplerate = int(std::lround(args.rate));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(args.outFile.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "zem-render: cannot write \"%s\": %s\n", args.outFile.c_str(),
                     sf_strerror(nullptr));
        return 2;
    }

    auto plugin = std::make_unique<CV9Vst>(nullptr);
    if (!plugin->initializeInstance()) {
        std::fprintf(stderr, "zem-render: the engine did not start\n");
        sf_close(file);
        return 2;
    }
    plugin->setSampleRate(float(args.rate));
    plugin->setBlockSize(args.block);
    plugin->resume();
    CV9Host* host = plugin->getHost();
    host->setMode(args.mode, 0);
    if (!args.syxFile.empty()) {
        // Imported sounds land in user banks 22-25: --bank 22 --number 0 plays the first.
        int32_t type = -1;
        if (!host->ImportSyx(args.syxFile.c_str(), &type, 0)) {
            const char* why = host->getSysExImportFailure();
            std::fprintf(stderr, "zem-render: \"%s\" was not imported: %s\n", args.syxFile.c_str(),
                         why ? why : "refused");
            sf_close(file);
            return 1;
        }
        std::fprintf(stderr, "zem-render: imported \"%s\" (dump type %d)\n", args.syxFile.c_str(), int(type));
    }
    if (args.bank >= 0) {
        // A combination in combination mode, else a program on the first track.
        if (args.mode == 0)
            host->selectCombination(args.bank, args.number);
        else
            host->selectProgram(0, args.bank, args.number, 0);
    }
    // Loaded data comes after the mode: a session brings its own mode, chunk files
    // apply to the mode then current.
    for (const std::string& path : args.loadFiles) {
        bool loaded = false;
        switch (loadKindOf(path)) {
        case LoadKind::Session:
            loaded = host->loadSessionFile(path.c_str(), 0);
            break;
        case LoadKind::CardLibrary:
            loaded = host->loadCardLibraries(path.c_str(), nullptr);
            break;
        case LoadKind::Combination:
            loaded = host->LoadV9Cobmi(path.c_str(), 0);
            break;
        case LoadKind::Multi:
            loaded = host->LoadV9Multi(path.c_str(), 0);
            break;
        case LoadKind::Program:
            loaded = host->LoadV9Prog(path.c_str(), 0);
            break;
        case LoadKind::VstBank:
            loaded = host->loadVstFile(path.c_str(), 0, 0);
            break;
        case LoadKind::VstProgram:
            loaded = host->loadVstFile(path.c_str(), CV9Host::kVstProgramFile, 0);
            break;
        case LoadKind::Unknown:
            break;
        }
        if (!loaded) {
            const std::string reason = host->getLastFileFailure();
            std::fprintf(stderr, "zem-render: cannot load \"%s\"%s%s\n", path.c_str(),
                         reason.empty() ? "" : ": ", reason.c_str());
            sf_close(file);
            plugin->terminateInstance();
            return 2;
        }
    }

    const double lastTime = phrase.empty() ? 0.0 : phrase.back().time;
    const int64_t totalFrames = int64_t(std::ceil((lastTime + args.tail) * args.rate));
    std::vector<float> left(size_t(args.block)), right(size_t(args.block));
    std::vector<float> interleaved(size_t(args.block) * 2);
    float* outputs[2] = {left.data(), right.data()};

    size_t next = 0;
    float peak = 0.0f;
    int peakVoices = 0;
    const double cpuStart = processCpuSeconds();
    for (int64_t pos = 0; pos < totalFrames; pos += args.block) {
        const int frames = int(std::min<int64_t>(args.block, totalFrames - pos));
        while (next < phrase.size() && int64_t(std::llround(phrase[next].time * args.rate)) < pos + frames) {
            const TimedMessage& m = phrase[next++];
            VstMidiEvent event;
            event.type = kVstMidiType;
            event.byteSize = int32_t(sizeof event);
            event.deltaFrames = int32_t(std::max<int64_t>(0, std::llround(m.time * args.rate) - pos));
            for (int i = 0; i < m.length; ++i) event.midiData[i] = char(m.bytes[i]);
            VstEvent* list[1] = {&event};
            VstEvents events;
            events.numEvents = 1;
            events.events = list;
            plugin->processEvents(&events);
        }
        plugin->processReplacing(nullptr, outputs, frames);
        peakVoices = std::max(peakVoices, plugin->getHost()->getSoundingVoiceCount());
        for (int i = 0; i < frames; ++i) {
            interleaved[size_t(2 * i)] = left[size_t(i)];
            interleaved[size_t(2 * i + 1)] = right[size_t(i)];
            peak = std::max({peak, std::fabs(left[size_t(i)]), std::fabs(right[size_t(i)])});
        }
        if (sf_writef_float(file, interleaved.data(), frames) != frames) {
            std::fprintf(stderr, "zem-render: writing \"%s\" failed\n", args.outFile.c_str());
            sf_close(file);
            return 2;
        }
    }
    const double cpuSeconds = processCpuSeconds() - cpuStart;
    sf_close(file);

    if (args.stats) {
        const double seconds = double(totalFrames) / args.rate;
        std::printf(
            "frames=%lld seconds=%.3f cpu_seconds=%.3f realtime_factor=%.1f peak_voices=%d peak_level=%.4f\n",
            static_cast<long long>(totalFrames), seconds, cpuSeconds,
            cpuSeconds > 0 ? seconds / cpuSeconds : 0.0, peakVoices, double(peak));
    }
    plugin->terminateInstance();
    return 0;
}
