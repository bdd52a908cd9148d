// The host's 1,024-entry ring of decoded MIDI events: written by the MIDI decoder
// and drained at the start of every engine block, both on the render thread, so it
// needs no lock. A full ring is drained by the caller before a new entry is written.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace zem {

enum HostEventKind : int32_t {
    kHostEventNote = 0,              // key, velocity (0 = note off)
    kHostEventPolyPressure = 1,      // key, pressure
    kHostEventModulation = 2,        // controller 1
    kHostEventBreath = 3,            // controller 2
    kHostEventBendRange = 4,         // controller 6 with RPN 0/0
    kHostEventVolume = 5,            // controller 7
    kHostEventBankSelect = 8,        // controller 32
    kHostEventDamper = 9,            // controller 64
    kHostEventRotarySpeed = 10,      // controller 92
    kHostEventAllSoundOff = 11,      // controller 120
    kHostEventResetControllers = 12, // controller 121
    kHostEventAllNotesOff = 13,      // controllers 123-127
    kHostEventProgramChange = 14,    // program
    kHostEventPitchBend = 16,        // LSB, MSB
    kHostEventNrpnData = 18,         // NRPN MSB, NRPN LSB, value
};

struct HostEvent {
    int32_t time;    // frame offset; always 0
    int32_t channel; // 0-15
    int32_t kind;    // HostEventKind
    uint8_t data1, data2, data3;
    uint8_t reserved[5];
};
static_assert(sizeof(HostEvent) == 20);

class HostEventRing {
public:
    static constexpr int32_t kCapacity = 1024;

    bool full() const { return count >= kCapacity; }
    int32_t size() const { return count; }

    // Data bytes are masked to 7 bits. The caller drains a full ring first.
    void push(int32_t channel, int32_t kind, uint8_t d1, uint8_t d2 = 0, uint8_t d3 = 0) {
        if (full()) return;
        HostEvent& e = entries[size_t(writeIndex)];
        e = HostEvent{0, channel, kind, uint8_t(d1 & 0x7F), uint8_t(d2 & 0x7F), uint8_t(d3 & 0x7F), {}};
        writeIndex = (writeIndex + 1) & (kCapacity - 1);
        ++count;
    }
    // The oldest entry; only while size() > 0.
    const HostEvent& front() const { return entries[size_t(readIndex)]; }
    void pop() {
        if (count == 0) return;
        readIndex = (readIndex + 1) & (kCapacity - 1);
        --count;
    }

private:
    std::array<HostEvent, kCapacity> entries{};
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t count = 0;
};

// Per MIDI channel: the selected RPN or NRPN.
struct RpnState {
    int32_t nrpnSelected = 0;
    uint8_t nrpnMsb = 0, nrpnLsb = 0, rpnMsb = 0, rpnLsb = 0;
};

// Per MIDI channel: a bank chosen by controller 32 for the next program change.
// Set by the MIDI drain, cleared by selections on either thread: both fields atomic.
struct BankSelectLatch {
    std::atomic<int32_t> bank{-1};
    std::atomic<uint8_t> pending{0};

    void set(int32_t b, uint8_t p) {
        bank.store(b, std::memory_order_relaxed);
        pending.store(p, std::memory_order_relaxed);
    }
};

// Which keys and velocities are held on each channel, for the listeners' note
// reports. The counts are 8-bit and wrap.
struct NoteBookkeeping {
    struct KeyPair {
        uint8_t count;
        uint8_t velocity;
    };
    uint8_t keyHeld[16][128];
    uint8_t channelHeld[16];
    uint8_t velocityHeld[16][128];
    KeyPair pairs[16][128];
};

} // namespace zem
