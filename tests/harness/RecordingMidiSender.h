// A MIDI sender that keeps every message with its time stamp, in order, for the tests
// of the playing surfaces. Its present host time is `time`, set by the test. main thread.
#pragma once

#include "ui/perform/MidiSender.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zem::test {

class RecordingMidiSender : public MidiSender {
public:
    struct Message {
        uint64_t time; // host-clock ticks
        std::vector<uint8_t> bytes;
        bool operator==(const Message&) const = default;
    };

    uint64_t hostTime() const override { return time; }
    void queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes) override {
        if (!bytes.empty()) messages.push_back({hostTime, {bytes.begin(), bytes.end()}});
    }

    // The messages as "E0 00 40" lines, without their times.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        static const char kHex[] = "0123456789ABCDEF";
        for (const Message& m : messages) {
            std::string line;
            for (uint8_t b : m.bytes) {
                if (!line.empty()) line += ' ';
                line += kHex[b >> 4];
                line += kHex[b & 0x0F];
            }
            out.push_back(line);
        }
        return out;
    }
    void clear() { messages.clear(); }

    uint64_t time = 0;
    std::vector<Message> messages;
};

} // namespace zem::test
