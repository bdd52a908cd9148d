// Test listener that keeps every MIDI message it is given, with its source and time.
#pragma once

#include "app/midi/MidiInputListener.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace zem::test {

// Owns a copy of the bytes, so a record stays readable after the span passed to the callback is
// gone.
struct ReceivedMidi {
    uint32_t source;
    std::vector<uint8_t> bytes;
    uint64_t hostTime;
};

// One mutex guards the list, so messages may arrive on another thread than the one the test reads
// from.
class RecordingMidiListener : public MidiInputListener {
public:
    void receiveMidiAtTime(uint32_t source, std::span<const uint8_t> bytes, uint64_t hostTime) override {
        std::lock_guard lock(mutex_);
        messages_.push_back({source, {bytes.begin(), bytes.end()}, hostTime});
    }
    // Returns a copy made under the lock; a reference would let the caller iterate while a
    // callback appends.
    std::vector<ReceivedMidi> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::vector<uint8_t>> bytes() const {
        std::lock_guard lock(mutex_);
        std::vector<std::vector<uint8_t>> all;
        for (const auto& message : messages_) all.push_back(message.bytes);
        return all;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    // Mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    std::vector<ReceivedMidi> messages_;
};

} // namespace zem::test
