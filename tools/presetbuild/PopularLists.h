// Our popular lists: resources/popular/popular.program and popular.combination, text
// with one entry a line ("card index", the sound's name after a "#" as a comment),
// checked against the written banks and written in the application's binary form
// (little-endian 32-bit count, then 32-bit card and index pairs). Build-time tool.
#pragma once

#include <string>

namespace zem {
class CV9Host;
}

namespace presetbuild {

// Reads both lists from listFolder and writes both files into outFolder. An entry
// whose card is outside 0-41, whose index is not below the bank's count of the kind,
// whose slot holds no name, or a line that is not "card index", fails (false, with
// error); a stored name that differs from the comment is printed as a warning.
bool writePopularLists(const zem::CV9Host& host, const std::string& listFolder, const std::string& outFolder,
                       std::string& error);

} // namespace presetbuild
