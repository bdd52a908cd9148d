// The MIDI messages the offline render tool plays, in time order.
#pragma once

#include "RenderArguments.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zem::render {

struct TimedMessage {
    double time = 0.0; // seconds
    uint8_t bytes[3] = {0, 0, 0};
    int length = 3;
};

std::vector<TimedMessage> phraseFromNotes(const std::vector<NoteSpec>& notes);

// Reads a standard MIDI file (type 0 or 1); channel messages only. False with a
// message in error when the file cannot be read.
bool phraseFromMidiFile(const std::string& path, std::vector<TimedMessage>& out, std::string& error);

} // namespace zem::render
