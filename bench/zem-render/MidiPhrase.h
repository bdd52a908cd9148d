// The MIDI messages the offline render tool plays, in time order.
#pragma once

#include "RenderArguments.h"
#include "StandardMidiFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zem::render {

std::vector<TimedMessage> phraseFromNotes(const std::vector<NoteSpec>& notes);

// Reads a Standard MIDI File (format 0 or 1; StandardMidiFile.h); channel messages
// only. False with a message in error when the file cannot be read or is malformed.
bool phraseFromMidiFile(const std::string& path, std::vector<TimedMessage>& out, std::string& error);

// Reads a whole regular file of at most maxBytes; false with a reason otherwise (a
// FIFO or device is refused without being opened for reading).
bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& error);

} // namespace zem::render
