// Name fields of records: the twelve shown characters and fixed-field renaming.
// A name field is 13 bytes and never read as a C string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zem {

constexpr size_t kShownNameLength = 12;

// Exactly twelve characters from the first twelve bytes of a name field: control
// characters, blanks and bytes with bit 7 set become blanks.
std::string toShownName(const uint8_t* field);

// Copies text into a 13-byte name field up to the text's end or its 13th byte,
// zero-filling the rest.
void storeNameField(uint8_t* field, const char* text);

// The same twelve characters in a fixed buffer, for code that must not allocate
// (selections made on the render thread).
struct ShownName {
    char text[kShownNameLength + 1] = {}; // twelve characters and a terminator; empty for no name
};
ShownName shownName(const uint8_t* field);

} // namespace zem
