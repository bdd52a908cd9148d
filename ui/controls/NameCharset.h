// Sound names between the instrument's character set and display text. The engine
// stores names as bytes in which 0x5C is a yen sign, 0x7E a right arrow and 0x7F a
// left arrow; everything else is shown as it stands. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace zem {

// Bytes of a stored name -> UTF-8 display text without trailing blanks (a name made
// only of blanks, or empty, is returned unchanged). Bytes 0x80-0xFF pass unchanged.
std::string toDisplayCharset(std::string_view name);
// UTF-8 display text -> the stored bytes: the three characters back to their codes,
// every other byte unchanged. Lengths are not limited here.
std::string toInstrumentCharset(std::string_view text);

} // namespace zem
