/*
 * Turns either kind of performance, note specifications or a MIDI file, into one list of timed
 * messages, and holds the size-limited file read that the MIDI path goes through. Notes become on
 * and off pairs that are sorted here, while a file's bytes are read whole and handed to
 * readStandardMidiFile, which does its own ordering. The functions that touch files answer false
 * with a text naming the path.
 */
#include "MidiPhrase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zem::render {

std::vector<TimedMessage> phraseFromNotes(const std::vector<NoteSpec>& notes) {
    std::vector<TimedMessage> out;
    for (const NoteSpec& n : notes) {
        TimedMessage on;
        on.time = n.start;
        // The channel is ORed in unmasked, so it must already be 0-15; parseNote stores CH minus 1
        // for this.
        on.bytes[0] = uint8_t(0x90 | n.channel);
        on.bytes[1] = uint8_t(n.note);
        on.bytes[2] = uint8_t(n.velocity);
        TimedMessage off = on;
        off.time = n.start + n.duration;
        off.bytes[0] = uint8_t(0x80 | n.channel);
        off.bytes[2] = 64;
        out.push_back(on);
        out.push_back(off);
    }
    // Note-offs before note-ons at the same time, so repeated notes restart.
    std::stable_sort(out.begin(), out.end(), [](const TimedMessage& a, const TimedMessage& b) {
        // A note ending at 1.0 s and the same note starting at 1.0 s compare equal in time;
        // without the status test the late off would silence the new note.
        if (a.time != b.time) return a.time < b.time;
        return (a.bytes[0] & 0xF0) == 0x80 && (b.bytes[0] & 0xF0) == 0x90;
    });
    return out;
}

bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "\"" + path + "\": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "\"" + path + "\" is not a regular file";
        return false;
    }
    // O_NONBLOCK: a file swapped for a FIFO after the check still cannot block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "\"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // Checked again on the open descriptor, since the path may name something else by now; st then
    // gives the size of the file actually being read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "\"" + path + "\" is not a regular file";
        return false;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        error = "\"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    bytes.assign(size_t(st.st_size), 0);
    size_t got = 0;
    // A read may return fewer bytes than asked, so each one continues at got. An interrupted read
    // is retried; an error or early end leaves got short, which is refused below.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got != bytes.size()) {
        error = "\"" + path + "\" could not be read whole";
        return false;
    }
    return true;
}

bool phraseFromMidiFile(const std::string& path, std::vector<TimedMessage>& out, std::string& error) {
    constexpr size_t kMaxMidiFileBytes = 64u << 20;
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kMaxMidiFileBytes, bytes, error)) return false;
    std::string why;
    if (!readStandardMidiFile(bytes.data(), bytes.size(), out, why)) {
        error = "MIDI file \"" + path + "\" refused: " + why;
        return false;
    }
    return true;
}

} // namespace zem::render
