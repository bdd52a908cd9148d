/*
 * Builds small MIDI files in memory, byte by byte, and feeds them to readStandardMidiFile. Helpers
 * make a header and track chunks whose fields can be set at odds with the data, and join them into
 * one buffer. One test reads a well-formed two-track file and checks the merged messages and their
 * times in seconds. The other runs a table of malformed files and checks the refusal, its text and
 * that the output vector keeps its size.
 */
#include "StandardMidiFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zem::render;

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, as MIDI chunk lengths are stored; each cast keeps the low eight
// bits, so 0x7FFFFFFF becomes 7F FF FF FF.
Bytes be32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}
Bytes header(uint16_t format, uint16_t tracks, uint16_t division) {
    Bytes h = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    h.insert(h.end(), {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
                       uint8_t(division >> 8), uint8_t(division)});
    return h;
}
// A track chunk whose length field is the body's, unless one is given.
Bytes track(const Bytes& body, int64_t lengthField = -1) {
    Bytes t = {'M', 'T', 'r', 'k'};
    // The parameter is 64 bits wide so that 0xFFFFFFFF arrives as a positive length and stays
    // distinct from the -1 that selects the body's own size.
    const Bytes len = be32(lengthField < 0 ? uint32_t(body.size()) : uint32_t(lengthField));
    t.insert(t.end(), len.begin(), len.end());
    t.insert(t.end(), body.begin(), body.end());
    return t;
}
// The chunks are joined as given and never counted against the header, which lets a case list two
// tracks and supply one.
Bytes file(const Bytes& head, const std::vector<Bytes>& tracks) {
    Bytes f = head;
    for (const Bytes& t : tracks) f.insert(f.end(), t.begin(), t.end());
    return f;
}
// n must not exceed the size of b, since the unsigned subtraction would wrap to a huge size.
Bytes withoutLast(Bytes b, size_t n) {
    b.resize(b.size() - n);
    return b;
}
// Delta time 0 followed by the end-of-track meta event, FF 2F with length 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(StandardMidiFile, ReadsRunningStatusTempoAndSkipsSysExAndMetaEvents) {
    // 96 ticks per quarter; note on, running-status note on 96 ticks later, a SysEx
    // and an escape event skipped by their lengths, a tempo change to 250,000 us per
    // quarter, then a note off 96 ticks later (0.25 s at the new tempo).
    const Bytes body = cat({0x00, 0x90, 60,   100,                    // t 0
                            0x60, 62,   90,                           // t 96, running status
                            0x00, 0xF0, 0x03, 1,    2,    0xF7,       // SysEx, 3 bytes
                            0x00, 0xF7, 0x02, 0x12, 0x34,             // escape, 2 bytes
                            0x00, 0xFF, 0x01, 0x02, 'h',  'i',        // text meta
                            0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, // tempo 250,000
                            0x60, 0x80, 60,   0},                     // t 192
                           kEnd);
    // A program change has one data byte, so the 0x00 after the 5 is already the next delta time.
    // Both messages fall at tick 0, level with the first track's opening note.
    const Bytes second = cat({0x00, 0xC1, 5, 0x00, 0xB1, 74, 64}, kEnd); // format 1, second track
    std::vector<TimedMessage> out;
    std::string error;
    const Bytes midi = file(header(1, 2, 96), {track(body), track(second)});
    ASSERT_TRUE(readStandardMidiFile(midi.data(), midi.size(), out, error)) << error;
    // Three messages come from the first track and two from the second; the SysEx, escape, text
    // and tempo events add none. Stopping here on a mismatch keeps the indexing below in bounds.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].bytes[0], 0x90);
    EXPECT_EQ(out[1].bytes[0], 0xC1) << "equal times keep track order";
    EXPECT_EQ(out[1].length, 2);
    EXPECT_EQ(out[2].bytes[0], 0xB1);
    // This status byte is absent from the file at that point: running status supplies it from the
    // note before.
    EXPECT_EQ(out[3].bytes[0], 0x90);
    EXPECT_EQ(out[3].bytes[1], 62);
    // No tempo has been set yet, so the default of 500,000 us per quarter applies, and 96 ticks
    // are one quarter.
    EXPECT_DOUBLE_EQ(out[3].time, 0.5);
    EXPECT_EQ(out[4].bytes[0], 0x80);
    EXPECT_DOUBLE_EQ(out[4].time, 0.75);
}

TEST(StandardMidiFile, HostileFilesAreRefusedWithTheirReason) {
    // A valid track body, so that a row using it unchanged can only be refused for its header,
    // chunk length or truncation.
    const Bytes good = cat({0x00, 0x90, 60, 100}, kEnd);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason; // a part of the refusal's text
    };
    // Each row is meant to break one rule. Division 0xE700 has the time-code form: its high byte
    // is -25 frames per second, its low byte 0 ticks per frame. Cutting 3 bytes leaves 5 of the 8
    // the track declares. The SysEx length 8F FF FF 7F is a legal four-byte quantity, 33,554,431,
    // with no data after it.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"not a MIDI file", Bytes(20, 'x'), "no MThd"},
        {"header length past the end", cat({'M', 'T', 'h', 'd'}, cat(be32(0xFFFFFFFF), Bytes(6, 0))),
         "header length"},
        {"format 2", file(header(2, 1, 96), {track(good)}), "format 2"},
        {"format 0 with two tracks", file(header(0, 2, 96), {track(good), track(good)}), "2 tracks"},
        {"no tracks listed", file(header(1, 0, 96), {}), "0 tracks"},
        {"division 0", file(header(0, 1, 0), {track(good)}), "division of 0"},
        {"bad time code", file(header(0, 1, 0xE700), {track(good)}), "time-code"},
        {"track missing", file(header(1, 2, 96), {track(good)}), "1 of the 2 tracks"},
        {"no end of track", file(header(0, 1, 96), {track({0x00, 0x90, 60, 100})}), "no end-of-track"},
        {"track length 0", file(header(0, 1, 96), {track({})}), "no end-of-track"},
        {"track length 0x7FFFFFFF", file(header(0, 1, 96), {track(good, 0x7FFFFFFF)}), "past the end"},
        {"track length 0xFFFFFFFF", file(header(0, 1, 96), {track(good, 0xFFFFFFFF)}), "past the end"},
        {"truncated in a track", withoutLast(file(header(0, 1, 96), {track(good)}), 3), "past the end"},
        {"data byte without status", file(header(0, 1, 96), {track(cat({0x00, 60, 100}, kEnd))}),
         "without a running status"},
        {"data byte with bit 7", file(header(0, 1, 96), {track(cat({0x00, 0x90, 0xBC, 100}, kEnd))}),
         "bit 7 set"},
        {"channel message cut short", file(header(0, 1, 96), {track({0x00, 0x90, 60})}), "cut short"},
        {"five-byte delta",
         file(header(0, 1, 96), {track(cat({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}, kEnd))}),
         "more than four bytes"},
        {"meta longer than its track", file(header(0, 1, 96), {track({0x00, 0xFF, 0x01, 0x7F, 'a'})}),
         "longer than its track"},
        {"SysEx longer than its track", file(header(0, 1, 96), {track({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F})}),
         "longer than its track"},
        {"bad tempo length", file(header(0, 1, 96), {track(cat({0x00, 0xFF, 0x51, 0x02, 1, 2}, kEnd))}),
         "tempo event of length 2"},
        {"tempo 0", file(header(0, 1, 96), {track(cat({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, kEnd))}),
         "tempo of 0"},
        {"system real-time byte", file(header(0, 1, 96), {track(cat({0x00, 0xF8}, kEnd))}), "0xF8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting with one element shows both a reader that clears the output before failing and
        // one that leaves messages read before the fault.
        std::vector<TimedMessage> out = {TimedMessage{}};
        std::string error;
        EXPECT_FALSE(readStandardMidiFile(c.bytes.data(), c.bytes.size(), out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(out.size(), 1u) << "a refusal leaves the output as it was";
    }
}
