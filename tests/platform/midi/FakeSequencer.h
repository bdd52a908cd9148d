// Stands in for the kernel's sequencer behind AlsaMidiSystem's table of calls: other
// clients' ports with their capabilities, our own ports (numbered as the kernel numbers
// them, lowest free first) and a log of the calls. One at a time, main thread.
#pragma once

#include "platform/midi/AlsaMidiSystem.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zem::test {

class FakeSequencer {
public:
    static constexpr int kClient = 130;

    FakeSequencer();
    ~FakeSequencer();

    // libasound's table with every sequencer call answered by this object; no input thread.
    AlsaSequencerCalls calls() const;

    bool failOpen = false;
    std::map<std::pair<int, int>, unsigned int> ports; // {client, port} -> capabilities
    std::vector<std::string> log;                      // "create Zem", "connect 1 20:0", ...

    // An event as a subscribed source sends it to our port.
    static snd_seq_event_t event(int sourceClient, int sourcePort, int ownPort);
    // A port start, exit or change as the system announce port sends it.
    static snd_seq_event_t announcement(unsigned char type, int client, int port);
};

} // namespace zem::test
