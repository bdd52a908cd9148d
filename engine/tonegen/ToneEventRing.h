// Fixed ring of MIDI events between the host's MIDI intake and the next block.
// Full policy: the owner applies every queued event before writing the 1,025th.
// Render thread (under the engine lock); never allocates.
#pragma once

#include "engine/tonegen/ToneEvent.h"
#include "engine/tonegen/ToneGeneratorConstants.h"

namespace zem {

class ToneEventRing {
public:
    int count() const noexcept { return count_; }
    bool full() const noexcept { return count_ >= kToneEventRingSize; }

    // Writes at the write index; the caller makes room first when full.
    void push(const ToneEvent& event) noexcept {
        if (full()) return;
        events_[write_] = event;
        write_ = (write_ + 1) % kToneEventRingSize;
        ++count_;
    }

    // Oldest event; false when empty.
    bool pop(ToneEvent& event) noexcept {
        if (count_ == 0) return false;
        event = events_[read_];
        read_ = (read_ + 1) % kToneEventRingSize;
        --count_;
        return true;
    }

    void clear() noexcept { read_ = write_ = count_ = 0; }

private:
    ToneEvent events_[kToneEventRingSize];
    int read_ = 0;
    int write_ = 0;
    int count_ = 0;
};

} // namespace zem
