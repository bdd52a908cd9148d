/*
 * Parses a MIDI file held in memory and turns its tick positions into seconds. TrackReader walks
 * each track chunk and collects channel messages and tempo changes stamped with absolute ticks;
 * readStandardMidiFile then sorts both lists and walks them together, so that a tempo change in
 * one track times the events of all tracks. Time can be computed only after every track is read,
 * and the caller's list is replaced only at the very end.
 */
#include "StandardMidiFile.h"

#include <algorithm>
#include <cstdio>

namespace zem::render {

namespace {

constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// The tick, track and order fields together form the sort key. The order counter is shared with
// tempo changes of the same track, so no two entries have the same key.
struct Event {
    uint64_t tick;
    uint32_t track, order;
    TimedMessage message;
};
struct TempoChange {
    uint64_t tick;
    uint32_t track, order;
    uint32_t microsPerQuarter;
};

// Reads one track chunk's events; the reason of a refusal in error.
class TrackReader {
public:
    TrackReader(const uint8_t* begin, size_t length, uint32_t index)
        : p(begin), end(begin + length), track(index) {}

    // Reads events up to the end-of-track event, which must be present. Entries already appended
    // stay in the lists on failure; the caller discards them then.
    bool read(std::vector<Event>& events, std::vector<TempoChange>& tempos, std::string& error) {
        uint64_t tick = 0;
        uint8_t running = 0;
        uint32_t order = 0;
        while (p < end) {
            uint32_t delta = 0;
            if (!quantity(delta, error)) return false;
            tick += delta;
            if (p >= end) return fail(error, "an event time without an event");
            uint8_t status = *p;
            // A byte below 0x80 in the status position means the previous channel status is
            // repeated. It is not consumed, because it is the first data byte: after 90 3C 64, the
            // bytes 00 3E 64 are a delta of 0 and another note-on.
            if (status < 0x80) {
                if (!running) return fail(error, "a data byte " + hex(status) + " without a running status");
                status = running;
            } else {
                ++p;
            }
            if (status == 0xFF) {
                // Meta and SysEx events cancel running status, so a data byte following one is
                // refused rather than given an old status.
                running = 0;
                if (p >= end) return fail(error, "a meta event without its type");
                const uint8_t type = *p++;
                uint32_t length = 0;
                if (!quantity(length, error)) return false;
                if (length > size_t(end - p)) return fail(error, "a meta event longer than its track");
                if (type == 0x2F) return true; // end of track: what follows in the chunk is not read
                if (type == 0x51) {
                    if (length != 3) return fail(error, "a tempo event of length " + std::to_string(length));
                    // Three bytes, highest first: 07 A1 20 is 500000 microseconds, or 120 quarter
                    // notes a minute. Zero is refused because it would put all later ticks at one
                    // moment.
                    const uint32_t tempo = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                    if (tempo == 0) return fail(error, "a tempo of 0");
                    tempos.push_back({tick, track, order++, tempo});
                }
                p += length;
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                uint32_t length = 0;
                if (!quantity(length, error)) return false;
                if (length > size_t(end - p)) return fail(error, "a SysEx event longer than its track");
                p += length;
            } else if (status >= 0xF0) {
                return fail(error, "a status byte " + hex(status) + " that a file may not hold");
            } else {
                running = status;
                // Program change (Cn) and channel pressure (Dn) carry one data byte, the other
                // channel messages two.
                const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if (size_t(end - p) < size_t(dataBytes)) return fail(error, "a channel message cut short");
                Event e{tick, track, order++, {}};
                e.message.bytes[0] = status;
                e.message.length = 1 + dataBytes;
                for (int i = 0; i < dataBytes; ++i) {
                    if (p[i] & 0x80) return fail(error, "a data byte " + hex(p[i]) + " with bit 7 set");
                    e.message.bytes[1 + i] = p[i];
                }
                p += dataBytes;
                events.push_back(e);
            }
        }
        return fail(error, "no end-of-track event");
    }

private:
    // A variable-length quantity of at most four bytes, inside the track.
    bool quantity(uint32_t& value, std::string& error) {
        // Each byte adds seven bits and a set top bit means another follows: 81 48 is 1 * 128 + 72
        // = 200. Four bytes make at most 28 bits, so the value cannot overflow.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end) return fail(error, "a variable-length number cut short");
            const uint8_t b = *p++;
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return fail(error, "a variable-length number of more than four bytes");
    }
    bool fail(std::string& error, const std::string& what) {
        error = "track " + std::to_string(track + 1) + ": " + what;
        return false;
    }

    const uint8_t* p;
    const uint8_t* end;
    uint32_t track;
};

} // namespace

bool readStandardMidiFile(const uint8_t* data, size_t size, std::vector<TimedMessage>& out,
                          std::string& error) {
    if (!data || size == 0) {
        error = "the file is empty";
        return false;
    }
    if (size < 14 || !std::equal(data, data + 4, "MThd")) {
        error = "not a Standard MIDI File (no MThd header)";
        return false;
    }
    const uint32_t headerLength = be32(data + 4);
    // The size is at least 14 here, so size - 8 cannot wrap. A header longer than 6 bytes is
    // allowed, and its extra bytes are skipped.
    if (headerLength < 6 || headerLength > size - 8) {
        error = "a header length of " + std::to_string(headerLength) + " that the file does not hold";
        return false;
    }
    const uint16_t format = be16(data + 8), trackCount = be16(data + 10), division = be16(data + 12);
    if (format > 1) {
        error = "format " + std::to_string(format) + " (only formats 0 and 1 are read)";
        return false;
    }
    if (trackCount == 0 || (format == 0 && trackCount != 1)) {
        error = "format " + std::to_string(format) + " with " + std::to_string(trackCount) + " tracks";
        return false;
    }
    double secondsPerTickAtDefault = 0; // ticks per quarter note: scaled by the tempo
    double secondsPerTickFixed = 0;     // time-code division: independent of tempo
    if (division & 0x8000) {
        // The high byte is the negated frame rate: E7 28 gives 25 frames of 40 ticks, so a tick
        // lasts exactly 1 ms.
        const int framesPerSecond = -int(int8_t(division >> 8));
        const int ticksPerFrame = division & 0xFF;
        if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 &&
             framesPerSecond != 30) ||
            ticksPerFrame == 0) {
            error = "a time-code division that is not 24, 25, 29 or 30 frames of at least one tick";
            return false;
        }
        // Rate 29 stands for 29.97 frames per second, the drop-frame rate.
        secondsPerTickFixed = 1.0 / ((framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame);
    } else {
        if (division == 0) {
            error = "a division of 0 ticks per quarter note";
            return false;
        }
        secondsPerTickAtDefault = 1.0 / division;
    }

    std::vector<Event> events;
    std::vector<TempoChange> tempos;
    size_t at = 8 + headerLength;
    uint32_t tracks = 0;
    while (tracks < trackCount) {
        // at never exceeds size, since the header and each chunk length were checked against what
        // remained, so the subtraction cannot wrap.
        if (size - at < 8) {
            error = "the file holds " + std::to_string(tracks) + " of the " + std::to_string(trackCount) +
                    " tracks its header lists";
            return false;
        }
        const uint32_t length = be32(data + at + 4);
        if (length > size - at - 8) {
            error = "track " + std::to_string(tracks + 1) + ": a length of " + std::to_string(length) +
                    " bytes that runs past the end of the file";
            return false;
        }
        const bool isTrack = std::equal(data + at, data + at + 4, "MTrk");
        if (isTrack) {
            TrackReader reader(data + at + 8, length, tracks);
            if (!reader.read(events, tempos, error)) return false;
            // Only MTrk chunks count towards the number in the header; the loop ends at the last
            // of them, and later bytes are not looked at.
            ++tracks;
        }
        at += 8 + size_t(length); // chunks of other kinds are skipped by their lengths
    }

    auto earlier = [](const auto& a, const auto& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.track != b.track) return a.track < b.track;
        return a.order < b.order;
    };
    std::sort(events.begin(), events.end(), earlier);
    std::sort(tempos.begin(), tempos.end(), earlier);

    std::vector<TimedMessage> result;
    result.reserve(events.size());
    double seconds = 0;    // at lastTick
    uint64_t lastTick = 0; // where seconds was last brought up to date
    uint32_t microsPerQuarter = kDefaultTempo;
    size_t nextTempo = 0;
    // Moves the clock to a tick at the tempo now in force. With 480 ticks per quarter note and the
    // default tempo, 480 ticks add 0.5 s. Ticks must not go backwards, because the difference is
    // unsigned; the sorting ensures that.
    auto advance = [&](uint64_t tick) {
        const double perTick =
            secondsPerTickFixed > 0 ? secondsPerTickFixed : secondsPerTickAtDefault * microsPerQuarter * 1e-6;
        seconds += double(tick - lastTick) * perTick;
        lastTick = tick;
    };
    for (const Event& e : events) {
        // The time up to a change is counted at the old tempo before the new one is set. In the
        // example above, a change to 1000000 at tick 480 puts an event at tick 960 at 0.5 + 1.0 =
        // 1.5 s. A change at the event's own tick adds no time for it.
        while (nextTempo < tempos.size() && tempos[nextTempo].tick <= e.tick) {
            advance(tempos[nextTempo].tick);
            microsPerQuarter = tempos[nextTempo].microsPerQuarter;
            ++nextTempo;
        }
        advance(e.tick);
        TimedMessage m = e.message;
        m.time = seconds;
        result.push_back(m);
    }
    out = std::move(result);
    return true;
}

} // namespace zem::render
