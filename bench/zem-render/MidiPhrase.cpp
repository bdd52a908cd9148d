#include "MidiPhrase.h"

#include <smf.h>

#include <algorithm>

namespace zem::render {

std::vector<TimedMessage> phraseFromNotes(const std::vector<NoteSpec>& notes) {
    std::vector<TimedMessage> out;
    for (const NoteSpec& n : notes) {
        TimedMessage on;
        on.time = n.start;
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
        if (a.time != b.time) return a.time < b.time;
        return (a.bytes[0] & 0xF0) == 0x80 && (b.bytes[0] & 0xF0) == 0x90;
    });
    return out;
}

bool phraseFromMidiFile(const std::string& path, std::vector<TimedMessage>& out, std::string& error) {
    smf_t* smf = smf_load(path.c_str());
    if (!smf) {
        error = "cannot read MIDI file \"" + path + "\"";
        return false;
    }
    smf_event_t* event = nullptr;
    while ((event = smf_get_next_event(smf)) != nullptr) {
        if (smf_event_is_metadata(event) || event->midi_buffer_length < 1) continue;
        const uint8_t status = event->midi_buffer[0];
        if (status < 0x80 || status >= 0xF0) continue; // channel messages only
        TimedMessage m;
        m.time = event->time_seconds;
        m.length = std::min(3, int(event->midi_buffer_length));
        for (int i = 0; i < m.length; ++i) m.bytes[i] = event->midi_buffer[i];
        out.push_back(m);
    }
    smf_delete(smf);
    return true;
}

} // namespace zem::render
