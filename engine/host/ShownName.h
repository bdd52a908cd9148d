// The shown form of a 13-byte record name: exactly twelve characters, every control
// character, blank or byte with bit 7 set shown as a blank, in a fixed buffer that
// needs no allocation. Any thread.
#pragma once

#include <cstdint>

namespace zem {

struct ShownName {
    char text[13] = {}; // twelve characters and a terminator; empty when there is no name
};

inline ShownName toShownName(const uint8_t* field) {
    ShownName n;
    if (!field) return n;
    for (int i = 0; i < 12; ++i) {
        const uint8_t c = field[i];
        n.text[i] = (c <= 0x20 || c >= 0x7F) ? ' ' : char(c);
    }
    n.text[12] = 0;
    return n;
}

} // namespace zem
