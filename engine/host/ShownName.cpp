/*
 * Reads and writes fixed-width name fields; both readers keep bytes 0x21 to 0x7F and blank the
 * others, but for null toShownName gives twelve blanks and shownName an empty text.
 */
#include "engine/host/ShownName.h"

#include <cstring>

namespace zem {

std::string toShownName(const uint8_t* field) {
    std::string shown(kShownNameLength, ' ');
    if (!field) return shown;
    for (size_t i = 0; i < kShownNameLength; ++i) {
        const uint8_t c = field[i];
        if (c > 0x20 && c < 0x80) shown[i] = char(c); // 0x7F is the left arrow of the instrument set
    }
    return shown;
}

ShownName shownName(const uint8_t* field) {
    ShownName n;
    if (!field) return n;
    for (size_t i = 0; i < kShownNameLength; ++i) {
        const uint8_t c = field[i];
        n.text[i] = (c > 0x20 && c < 0x80) ? char(c) : ' ';
    }
    return n;
}

void storeNameField(uint8_t* field, const char* text) {
    std::memset(field, 0, 13);
    if (!text) return;
    // A text of 13 or more characters fills the field and leaves no terminating zero.
    for (size_t i = 0; i < 13 && text[i] != 0; ++i) field[i] = uint8_t(text[i]);
}

} // namespace zem
