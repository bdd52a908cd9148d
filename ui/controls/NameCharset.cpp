#include "ui/controls/NameCharset.h"

#include <array>

namespace zem {

namespace {

struct SpecialCode {
    char code;
    std::string_view display; // UTF-8
};

// In the order the display text is searched (the sequences cannot overlap).
constexpr std::array<SpecialCode, 3> kSpecialCodes = {{
    {'\x5C', "\xC2\xA5"},     // U+00A5 YEN SIGN
    {'\x7E', "\xE2\x86\x92"}, // U+2192 RIGHTWARDS ARROW
    {'\x7F', "\xE2\x86\x90"}, // U+2190 LEFTWARDS ARROW
}};

} // namespace

std::string toDisplayCharset(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 8);
    for (const char c : name) {
        bool special = false;
        for (const SpecialCode& s : kSpecialCodes) {
            if (c != s.code) continue;
            text += s.display;
            special = true;
            break;
        }
        if (!special) text += c;
    }
    const size_t last = text.find_last_not_of(' ');
    if (last != std::string::npos) text.erase(last + 1);
    return text;
}

std::string toInstrumentCharset(std::string_view text) {
    // Each replacement is one byte outside every sequence, so one pass per character
    // leaves no occurrence behind.
    std::string bytes(text);
    for (const SpecialCode& s : kSpecialCodes) {
        std::string out;
        out.reserve(bytes.size());
        size_t at = 0;
        while (at < bytes.size()) {
            if (bytes.compare(at, s.display.size(), s.display) == 0) {
                out += s.code;
                at += s.display.size();
            } else {
                out += bytes[at++];
            }
        }
        bytes.swap(out);
    }
    return bytes;
}

} // namespace zem
