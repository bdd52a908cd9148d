// Offline render tool: drives the plug-in object exactly as the application's
// bridge does (one MIDI event per processEvents call at its frame offset, then
// processReplacing with no inputs and two outputs, in device blocks) and writes
// the result as a 32-bit float stereo WAV file. Every input is read and accepted
// before the output is written, through a temporary file renamed over it, so a
// refused run leaves an existing output untouched.
#include "MidiPhrase.h"
#include "RenderArguments.h"

#include "engine/host/BundleResourcePath.h"
#include "engine/host/ChunkHeader.h"
#include "engine/host/SysExFormat.h"
#include "engine/host/SysExIdentifiers.h"
#include "engine/plugin/CV9Vst.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zem;
using namespace zem::render;

namespace {

// CPU time of the whole process, summed over its threads, so only the difference between two calls
// is meaningful.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Answers the exit status for a refusal, so that main can print and leave in one statement.
int refuse(const std::string& text) {
    std::fprintf(stderr, "zem-render: %s\n", text.c_str());
    return 2;
}

// The wave data and the factory banks the engine plays from, with the build target
// that makes each.
bool resourcesPresent(std::string& error) {
    struct Resource {
        const char* file;
        const char* target;
    };
    const Resource resources[] = {{"v9pl.dat", "zem_engine"},
                                  {"preset_prog.bin", "factory_banks"},
                                  {"preset_combi.bin", "factory_banks"},
                                  {"preset_drumkit.bin", "factory_banks"}};
    // Stops at the first missing file, so the message names one file and the target that makes it.
    for (const Resource& r : resources) {
        const std::string path = bundleResourcePath(r.file);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error = std::string(r.file) + " is missing (looked for \"" + path + "\"); build the " + r.target +
                    " target first, e.g. cmake --build --preset release --target " + r.target;
            return false;
        }
    }
    return true;
}

// Why the import of a System Exclusive file would fail, read from the bytes; empty
// when the dump passes these checks. A second dump after the first is reported.
std::string sysExProblem(const std::string& path, const std::vector<uint8_t>& d) {
    if (d.empty()) return "the file is empty";
    if (d[0] != kSysExStart) return "it does not start with F0 (not a System Exclusive dump)";
    // Finds the end byte of the first dump. Only the bytes between start and end must have bit 7
    // clear; what follows the end byte is not held to that.
    size_t end = 1;
    while (end < d.size() && d[end] != kSysExEnd) {
        if (d[end] & 0x80) {
            char text[96];
            std::snprintf(text, sizeof text, "data byte 0x%02X with bit 7 set at offset %zu", d[end], end);
            return text;
        }
        ++end;
    }
    if (end >= d.size()) return "no end byte (F7): the dump is truncated";
    // end + 1 is the length of the dump with its start and end bytes. This test comes before the
    // header bytes are indexed below, so a very short dump is reported as truncated.
    if (end + 1 < kSysExMinimumBytes) return "truncated: " + std::to_string(end + 1) + " bytes";
    // Only the upper half of the channel byte is compared, so a dump sent on any of the 16
    // channels passes: 0x30 and 0x35 both give 3.
    if (d[kSysExManufacturerByte] != kSysExManufacturerId || (d[kSysExChannelByte] >> 4) != 3 ||
        (d[kSysExModelByte] != kSysExV9ModelId && d[kSysExModelByte] != kSysExR4ModelId))
        return "unknown manufacturer or model";
    const SysExHeader header = parseSysExEnvelope(d.data(), d.size());
    if (header.type == kSysExNotRecognised) return "unknown dump type (function code)";
    if (!findSysExLayout(header, d.data()))
        return "unlisted length " + std::to_string(header.length) + " for its model and type";
    // A further dump does not make the file fail; it is mentioned once on stderr and the search
    // stops.
    for (size_t i = end + 1; i < d.size(); ++i) {
        if (d[i] == kSysExStart) {
            std::fprintf(stderr, "zem-render: a second dump in \"%s\" (offset %zu) is ignored\n",
                         path.c_str(), i);
            break;
        }
    }
    return {};
}

const char* chunkCheckText(ChunkCheck check) {
    // The switch has no default, so compilers that check enum switches can point out a new
    // ChunkCheck value. Accepted falls out to the general text, because this function is asked
    // only after a load has already failed.
    switch (check) {
    case ChunkCheck::Short:
        return "shorter than a chunk of its kind";
    case ChunkCheck::Oversized:
        return "longer than a chunk of its kind";
    case ChunkCheck::BadId:
        return "not a chunk of its kind (identifier)";
    case ChunkCheck::BadSize:
        return "its size field does not match";
    case ChunkCheck::BadVersion:
        return "a version this engine does not read";
    case ChunkCheck::Compressed:
        return "compressed, which this kind never is";
    case ChunkCheck::BadPluginId:
        return "made by another plug-in";
    case ChunkCheck::Accepted:
        break;
    }
    return "refused";
}

// Why a file of this kind would not load, when the host gives no text of its own.
std::string loadProblem(CV9Host& host, const std::string& path, LoadKind kind) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The file is read again here just to explain the failure; if it cannot be read, that reason
    // is the answer.
    if (!readRegularFile(path, 64u << 20, bytes, error)) return error;
    if (kind == LoadKind::CardLibrary && bytes.size() != CV9Host::kCardLibraryFileSize)
        return std::to_string(bytes.size()) + " bytes; a card library has " +
               std::to_string(CV9Host::kCardLibraryFileSize);
    if (kind == LoadKind::Program) {
        const size_t total = chunkTotalSize(ChunkKind::Program);
        // The exact size is tested first, since the two byte counts tell the user more than a
        // general text. Only a file of the right size goes on to checkChunk.
        if (bytes.size() != total)
            return std::to_string(bytes.size()) + " bytes; a program chunk file has " + std::to_string(total);
        return chunkCheckText(host.checkChunk(bytes.data(), bytes.size(), ChunkKind::Program));
    }
    return "refused";
}

// A temporary file beside the output, renamed over it once the whole render is in.
struct OutputFile {
    // The life of an output is open, then either commit or discard. The temporary name starts with
    // the whole target path, so both lie in the same directory and the rename does not cross file
    // systems.
    std::string target, temporary;
    SNDFILE* file = nullptr;
    int fd = -1;

    bool open(const std::string& path, double rate, std::string& error) {
        target = path;
        // Only a name that already exists leads to another attempt, with the next number, up to 16
        // in all. Any other error would recur, so it ends the loop with errno still describing it.
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            temporary = path + ".rendering-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            // O_EXCL makes the open fail rather than reuse a file that is already there, so a
            // leftover from another run is not overwritten.
            fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            error = "cannot write beside \"" + path + "\": " + std::strerror(errno);
            return false;
        }
        SF_INFO info{};
        // The WAV header holds a whole number, so a rate of 44100.4 is written as 44100 while the
        // engine still gets the fraction.
        info.samplerate = int(std::lround(rate));
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        // SF_FALSE leaves the descriptor open after sf_close, which commit needs in order to sync
        // it. This struct therefore has to close fd itself.
        file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
        if (!file) {
            error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
            discard();
            return false;
        }
        return true;
    }
    bool commit(std::string& error) {
        // sf_close comes first because it completes the WAV header. The sync comes before the
        // rename, so the target name is not moved to data that is still unwritten.
        sf_close(file);
        file = nullptr;
        const bool ok = ::fsync(fd) == 0 && ::close(fd) == 0;
        fd = -1;
        if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
            error = "writing \"" + target + "\" failed: " + std::strerror(errno);
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    }
    // Can be called with the sound file open or not, as open does when sf_open_fd fails. Each
    // handle is reset after closing, so it is not closed twice.
    void discard() {
        if (file) sf_close(file);
        file = nullptr;
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
};

} // namespace

int main(int argc, char** argv) {
    RenderArguments args;
    std::string error;
    if (!parseRenderArguments(argc, argv, args, error)) {
        std::fprintf(stderr, "zem-render: %s\n%s", error.c_str(), renderUsage());
        return 2;
    }
    // Answered before the resource check, so the help can be read even where the wave data has not
    // been built.
    if (args.help) {
        std::fputs(renderUsage(), stdout);
        return 0;
    }
    if (!resourcesPresent(error)) return refuse(error);

    // Every file named on the command line must be a regular file that is there.
    std::vector<std::string> inputs = args.loadFiles;
    if (!args.midiFile.empty()) inputs.push_back(args.midiFile);
    if (!args.syxFile.empty()) inputs.push_back(args.syxFile);
    // Checking all names first means that a misspelt last --load is refused before the engine
    // starts and earlier files are applied.
    for (const std::string& path : inputs) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return refuse("\"" + path + "\": " + std::strerror(errno));
        if (!S_ISREG(st.st_mode)) return refuse("\"" + path + "\" is not a regular file");
    }

    std::vector<TimedMessage> phrase;
    if (!args.midiFile.empty()) {
        if (!phraseFromMidiFile(args.midiFile, phrase, error)) return refuse(error);
    } else {
        phrase = phraseFromNotes(args.notes);
    }
    // The list is in time order, so its last entry is the latest. Notes were already limited in
    // the parser, so this matters for MIDI files, whose length is known only now.
    if (!phrase.empty() && phrase.back().time > kMaxPhraseSeconds) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "the phrase ends %.0f s after its start; at most %.0f s are rendered",
                      phrase.back().time, kMaxPhraseSeconds);
        return refuse(text);
    }

    std::vector<uint8_t> dump;
    if (!args.syxFile.empty()) {
        // These bytes serve only the check that follows; ImportSyx below is given the path, not
        // this buffer. Checking here gives a precise reason before the engine is started.
        if (!readRegularFile(args.syxFile, kSysExMaxFileBytes, dump, error)) return refuse(error);
        const std::string problem = sysExProblem(args.syxFile, dump);
        if (!problem.empty()) return refuse("\"" + args.syxFile + "\" was not imported: " + problem);
    }

    auto plugin = std::make_unique<CV9Vst>(nullptr);
    // From here on every way out of main calls terminateInstance, except this one, where the start
    // itself failed.
    if (!plugin->initializeInstance()) return refuse("the engine did not start");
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
            plugin->terminateInstance();
            return refuse("\"" + args.syxFile + "\" was not imported: " + (why ? why : "refused"));
        }
        std::fprintf(stderr, "zem-render: imported \"%s\" (dump type %d)\n", args.syxFile.c_str(), int(type));
    }
    // -1 means no --bank was given. The start-up sound then stays, and --number alone has no
    // effect.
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
        // Stays false for an Unknown kind, which leads to the refusal below; the parser has
        // already turned such names away.
        bool loaded = false;
        const LoadKind kind = loadKindOf(path);
        switch (kind) {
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
            // The host's own text is preferred and copied into a string. Both sources of a reason
            // need the host, so the instance is terminated only afterwards.
            std::string reason = host->getLastFileFailure();
            if (reason.empty()) reason = loadProblem(*host, path, kind);
            plugin->terminateInstance();
            return refuse("cannot load \"" + path + "\": " + reason);
        }
    }

    // Opened only after every input has been accepted and loaded, so the refusals above leave no
    // temporary file behind.
    OutputFile output;
    if (!output.open(args.outFile, args.rate, error)) {
        plugin->terminateInstance();
        return refuse(error);
    }
    SNDFILE* file = output.file;

    // A MIDI file may hold no channel messages; then only the tail is rendered.
    const double lastTime = phrase.empty() ? 0.0 : phrase.back().time;
    // Rounded up so that a fraction of a frame is not cut off. A last event at 1 s with a tail of
    // 2 s at 44100 Hz gives 132300 frames.
    const int64_t totalFrames = int64_t(std::ceil((lastTime + args.tail) * args.rate));
    std::vector<float> left(size_t(args.block)), right(size_t(args.block));
    std::vector<float> interleaved(size_t(args.block) * 2);
    float* outputs[2] = {left.data(), right.data()};

    size_t next = 0;
    float peak = 0.0f;
    int peakVoices = 0;
    const double cpuStart = processCpuSeconds();
    for (int64_t pos = 0; pos < totalFrames; pos += args.block) {
        // The last block may be shorter: 132300 frames in blocks of 128 end with one of 76. The
        // buffers are sized for a full block, so they always hold it.
        const int frames = int(std::min<int64_t>(args.block, totalFrames - pos));
        // Sends the events that fall before the end of this block. next only moves forward, which
        // relies on the phrase being in time order.
        while (next < phrase.size() && int64_t(std::llround(phrase[next].time * args.rate)) < pos + frames) {
            const TimedMessage& m = phrase[next++];
            VstMidiEvent event;
            event.type = kVstMidiType;
            event.byteSize = int32_t(sizeof event);
            // The offset is counted from the start of the block: at 44100 Hz, 0.01 s is frame 441,
            // which lies in the block from 384 at offset 57. Both places round in the same way, so
            // the offset stays below the frame count.
            event.deltaFrames = int32_t(std::max<int64_t>(0, std::llround(m.time * args.rate) - pos));
            // Only the bytes the message has are copied, two for a program change or channel
            // pressure and three for the rest.
            for (int i = 0; i < m.length; ++i) event.midiData[i] = char(m.bytes[i]);
            VstEvent* list[1] = {&event};
            VstEvents events;
            events.numEvents = 1;
            events.events = list;
            plugin->processEvents(&events);
        }
        // Runs after the events of its block have been handed over, since their offsets refer to
        // the frames made by this call.
        plugin->processReplacing(nullptr, outputs, frames);
        peakVoices = std::max(peakVoices, plugin->getHost()->getSoundingVoiceCount());
        for (int i = 0; i < frames; ++i) {
            // The engine fills one buffer per channel, while the file takes left and right samples
            // in turn: frame 3 goes to positions 6 and 7.
            interleaved[size_t(2 * i)] = left[size_t(i)];
            interleaved[size_t(2 * i + 1)] = right[size_t(i)];
            // The largest absolute sample of either channel. Samples are not clipped here, so the
            // level can be above 1.
            peak = std::max({peak, std::fabs(left[size_t(i)]), std::fabs(right[size_t(i)])});
        }
        // A short count means the write failed, for instance on a full disk. The temporary file is
        // removed and the target is not touched.
        if (sf_writef_float(file, interleaved.data(), frames) != frames) {
            output.discard();
            plugin->terminateInstance();
            return refuse("writing \"" + args.outFile + "\" failed");
        }
    }
    // Taken before commit, so closing, syncing and renaming are not counted. The interleaving and
    // the writes inside the loop are.
    const double cpuSeconds = processCpuSeconds() - cpuStart;
    if (!output.commit(error)) {
        plugin->terminateInstance();
        return refuse(error);
    }

    // Printed only after the file is in place, so a line on stdout also means that the output was
    // written.
    if (args.stats) {
        // The length of the audio, not the time the run took. Against CPU time it gives the
        // realtime factor: 3 s of sound for 0.05 s of CPU is 60.0. A CPU time of 0 prints 0.0
        // instead of dividing by it.
        const double seconds = double(totalFrames) / args.rate;
        std::printf(
            "frames=%lld seconds=%.3f cpu_seconds=%.3f realtime_factor=%.1f peak_voices=%d peak_level=%.4f\n",
            static_cast<long long>(totalFrames), seconds, cpuSeconds,
            cpuSeconds > 0 ? seconds / cpuSeconds : 0.0, peakVoices, double(peak));
    }
    plugin->terminateInstance();
    return 0;
}
