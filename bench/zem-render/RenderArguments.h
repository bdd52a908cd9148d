// Command-line options of the offline render tool.
#pragma once

#include <string>
#include <vector>

namespace zem::render {

struct NoteSpec {
    int note = 60;
    int velocity = 100;
    double start = 0.0;    // seconds
    double duration = 1.0; // seconds
    int channel = 0;       // 0-15
};

struct RenderArguments {
    double rate = 44100.0; // Hz, the device rate
    int block = 128;       // frames per device block
    int mode = 2;          // HostMode: 0 combination, 1 multi, 2 program
    int bank = -1;         // card bank 0-41 to select before playing; -1 keeps the start-up sound
    int number = 0;        // a program (program and multi mode) or combination of that bank
    std::string midiFile;
    std::vector<NoteSpec> notes;
    double tail = 2.0; // seconds rendered after the last event
    std::string outFile;
    std::string syxFile; // System Exclusive dump imported before playing
    bool stats = false;
    bool help = false; // --help: print the usage and stop
    // Files applied in order before playing, chosen by extension: a session
    // (".zemall", ".v9all"), a card library (".cards", slots of "library.cards"),
    // a combination, multi or program chunk file (".v9c", ".v9m", ".v9p"), a VST
    // bank or program file (".fxb", ".fxp").
    std::vector<std::string> loadFiles;
};

enum class LoadKind { Session, CardLibrary, Combination, Multi, Program, VstBank, VstProgram, Unknown };
// The kind of a --load file from its extension, compared without regard to case.
LoadKind loadKindOf(const std::string& path);

// Parses argv; on failure answers false with a message for the user in error.
bool parseRenderArguments(int argc, char** argv, RenderArguments& out, std::string& error);

const char* renderUsage();

// The longest phrase rendered: its last event at most this long after time 0.
constexpr double kMaxPhraseSeconds = 3600.0;

} // namespace zem::render
