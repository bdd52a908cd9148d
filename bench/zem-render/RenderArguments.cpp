/*
 * Turns the command line into a RenderArguments, checking each value's syntax and range as it is
 * met and the required combinations once all arguments are consumed. The first problem stops the
 * parse with a message for the user, and fields already filled then stay as they are, so the
 * result is usable only after true. The number parsers are strict about trailing text and are
 * shared by the options and the fields of a note.
 */
#include "RenderArguments.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zem::render {

namespace {

// Accepts a text only when strtod consumes all of it, so "128x" is refused. The caller's value is
// left alone on failure.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // errno catches values out of range for a double, and isfinite catches the words "inf" and
    // "nan", which strtod itself accepts. Later range tests rely on this, because every comparison
    // with a NaN is false.
    if (errno != 0 || end == text.c_str() || *end != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInteger(const std::string& text, int& out) {
    double v = 0;
    // Integers go through the same parser, so "1e3" gives 1000 and "1.5" is refused. The 1e9 limit
    // keeps the conversion to int within its range.
    if (!parseNumber(text, v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
    out = int(v);
    return true;
}

// NOTE:VEL:START:DUR[:CH] with CH 1-16.
bool parseNote(const std::string& text, NoteSpec& note, std::string& error) {
    std::vector<std::string> fields;
    std::stringstream in(text);
    for (std::string f; std::getline(in, f, ':');) fields.push_back(f);
    if (fields.size() != 4 && fields.size() != 5) {
        error = "bad note \"" + text + "\": expected NOTE:VEL:START:DUR[:CH]";
        return false;
    }
    // Stays 1 when the fifth field is absent, which becomes channel 0 below.
    int channel = 1;
    if (!parseInteger(fields[0], note.note) || !parseInteger(fields[1], note.velocity) ||
        !parseNumber(fields[2], note.start) || !parseNumber(fields[3], note.duration) ||
        (fields.size() == 5 && !parseInteger(fields[4], channel))) {
        error = "bad note \"" + text + "\": not a number";
        return false;
    }
    // Velocity 0 is refused because MIDI treats a note-on with velocity 0 as a note-off.
    if (note.note < 0 || note.note > 127 || note.velocity < 1 || note.velocity > 127 || note.start < 0 ||
        note.duration < 0 || channel < 1 || channel > 16) {
        error = "bad note \"" + text + "\": note 0-127, velocity 1-127, times >= 0, channel 1-16";
        return false;
    }
    // Users count channels from 1 and status bytes from 0: channel 10 is stored as 9.
    note.channel = channel - 1;
    return true;
}

} // namespace

LoadKind loadKindOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory name: "my.cards/song" has no extension
    // and is Unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return LoadKind::Unknown;
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, which a plain char above 127 could
    // be; hence the cast.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "zemall" || ext == "v9all") return LoadKind::Session;
    if (ext == "cards") return LoadKind::CardLibrary;
    if (ext == "v9c") return LoadKind::Combination;
    if (ext == "v9m") return LoadKind::Multi;
    if (ext == "v9p") return LoadKind::Program;
    if (ext == "fxb") return LoadKind::VstBank;
    if (ext == "fxp") return LoadKind::VstProgram;
    return LoadKind::Unknown;
}

const char* renderUsage() {
    return "usage: zem-render [options] (--midi FILE.mid | --notes NOTE:VEL:START:DUR[:CH],...) --out "
           "FILE.wav\n"
           "\n"
           "  --out FILE.wav      32-bit float stereo WAV, written only once every input is accepted\n"
           "  --midi FILE.mid     Standard MIDI File, format 0 or 1\n"
           "  --notes LIST        NOTE 0-127 : VEL 1-127 : START s : DUR s [: CH 1-16, default 1],\n"
           "                      comma-separated; the phrase must end within 3600 s\n"
           "  --rate HZ           device rate, 8000-192000 (default 44100)\n"
           "  --block FRAMES      frames per device block, 1-65536 (default 128)\n"
           "  --mode MODE         program, combination or multi (default program)\n"
           "  --bank B --number N card bank 0-41 and sound 0-127 to select before playing\n"
           "                      (default: the start-up sound). Factory banks 0-21 and 26-36,\n"
           "                      user banks 22-25 (SysEx imports land there), libraries 37-41\n"
           "  --tail SECONDS      rendered after the last event, 0-600 (default 2)\n"
           "  --load FILE         applied in order before playing: .zemall/.v9all session,\n"
           "                      .cards card library, .v9c/.v9m/.v9p chunk, .fxb/.fxp VST file\n"
           "  --syx FILE.syx      System Exclusive dump imported before playing\n"
           "  --stats             print frames, seconds, CPU time, peak voices and level\n"
           "  --help              print this text\n"
           "\n"
           "Exit status: 0 written, 2 refused (bad argument, missing or malformed input, missing\n"
           "wave data or factory banks).\n";
}

bool parseRenderArguments(int argc, char** argv, RenderArguments& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value of the current option and moves i past it, so the
        // loop does not see it as an option. It is taken whatever it looks like, even with leading
        // dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "missing value after " + arg;
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Returns at once: arguments after it are not looked at and the checks for --out and a
            // phrase are skipped, so --help works alone.
            out.help = true;
            return true;
        } else if (arg == "--stats") {
            out.stats = true;
        } else if (arg == "--rate") {
            if (!value(v)) return false;
            // The number is stored before its range is tested, so out.rate may hold a refused
            // value when the answer is false.
            if (!parseNumber(v, out.rate) || out.rate < 8000 || out.rate > 192000) {
                error = "bad --rate \"" + v + "\": 8000-192000 Hz";
                return false;
            }
        } else if (arg == "--block") {
            if (!value(v)) return false;
            if (!parseInteger(v, out.block) || out.block < 1 || out.block > 65536) {
                error = "bad --block \"" + v + "\": 1-65536 frames";
                return false;
            }
        } else if (arg == "--mode") {
            if (!value(v)) return false;
            if (v == "combination")
                out.mode = 0;
            else if (v == "multi")
                out.mode = 1;
            else if (v == "program")
                out.mode = 2;
            else {
                error = "bad --mode \"" + v + "\": program, combination or multi";
                return false;
            }
        } else if (arg == "--bank" || arg == "--number") {
            if (!value(v)) return false;
            int n = 0;
            // Both options share this branch and differ only in their upper limit and in the field
            // that receives the number.
            const int top = arg == "--bank" ? 41 : 127;
            if (!parseInteger(v, n) || n < 0 || n > top) {
                error = "bad " + arg + " \"" + v + "\": 0-" + std::to_string(top);
                return false;
            }
            (arg == "--bank" ? out.bank : out.number) = n;
        } else if (arg == "--tail") {
            if (!value(v)) return false;
            if (!parseNumber(v, out.tail) || out.tail < 0 || out.tail > 600) {
                error = "bad --tail \"" + v + "\": 0-600 seconds";
                return false;
            }
        } else if (arg == "--midi") {
            if (!value(out.midiFile)) return false;
        } else if (arg == "--load") {
            if (!value(v)) return false;
            // An unknown extension is refused here, before any file is touched, because the
            // extension alone later decides which loader runs.
            if (loadKindOf(v) == LoadKind::Unknown) {
                error = "bad --load \"" + v +
                        "\": a .zemall, .v9all, .cards, .v9c, .v9m, .v9p, .fxb or .fxp file";
                return false;
            }
            // Repeated --load options add up and keep their order, whereas a repeated single-value
            // option replaces the earlier value.
            out.loadFiles.push_back(v);
        } else if (arg == "--out") {
            if (!value(out.outFile)) return false;
        } else if (arg == "--syx") {
            if (!value(out.syxFile)) return false;
        } else if (arg == "--notes") {
            if (!value(v)) return false;
            std::stringstream in(v);
            // A repeated --notes adds to the list rather than replacing it.
            for (std::string item; std::getline(in, item, ',');) {
                NoteSpec note;
                if (!parseNote(item, note, error)) return false;
                // The end counts, not the start: a note at 3599 s lasting 2 s ends at 3601 s and
                // is refused. The length of a MIDI file is checked in main, once it has been read.
                if (note.start + note.duration > kMaxPhraseSeconds) {
                    error = "bad note \"" + item + "\": the phrase must end within 3600 s";
                    return false;
                }
                out.notes.push_back(note);
            }
        } else {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    if (out.outFile.empty()) {
        error = "--out FILE.wav is required";
        return false;
    }
    // The two sides are equal when both sources are given or neither is, so this one test demands
    // exactly one of them.
    if (out.midiFile.empty() == out.notes.empty()) {
        error = "give either --midi FILE.mid or --notes";
        return false;
    }
    return true;
}

} // namespace zem::render
