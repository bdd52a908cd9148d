/*
 * Answers the sequencer calls of AlsaMidiSystem from a map of ports, and logs naming, port
 * creation and deletion, and connections. The table holds plain function pointers, which carry no
 * object, so the functions find theirs through one file-wide pointer that the constructor sets and
 * the destructor clears. A FakeSequencer must therefore be alive whenever a call from its table is
 * made. No call delivers events: event and announcement only build them for the caller to pass on.
 */
#include "FakeSequencer.h"

#include <cerrno>
#include <cstring>

namespace zem::test {

namespace {

// A second object would take over from the first, and destroying either one leaves this null for
// both.
FakeSequencer* current = nullptr;
char handle; // the address stands for the open client

int fakeOpen(snd_seq_t** seq) {
    // A negative errno, as libasound reports errors; the caller's handle is left unwritten.
    if (current->failOpen) return -ENOENT;
    *seq = reinterpret_cast<snd_seq_t*>(&handle);
    return 0;
}
int fakeClose(snd_seq_t*) {
    return 0;
}
int fakeSetClientName(snd_seq_t*, const char* name) {
    current->log.push_back(std::string("name ") + name);
    return 0;
}
int fakeClientId(snd_seq_t*) {
    return FakeSequencer::kClient;
}
int fakeCreatePort(snd_seq_t*, const char* name, unsigned int caps, unsigned int) {
    // Tries numbers from 0 up: with ports 0 and 2 in use the new one is 1, and a deleted number is
    // given out again.
    int port = 0;
    while (current->ports.count({FakeSequencer::kClient, port}) != 0) ++port;
    current->ports[{FakeSequencer::kClient, port}] = caps;
    current->log.push_back(std::string("create ") + name);
    return port;
}
int fakeDeletePort(snd_seq_t*, int port) {
    // Erasing a port that is not in the map does nothing, yet the call is logged and succeeds all
    // the same.
    current->ports.erase({FakeSequencer::kClient, port});
    current->log.push_back("delete " + std::to_string(port));
    return 0;
}
std::string address(int client, int port) {
    return std::to_string(client) + ":" + std::to_string(port);
}
// Records the request without checking that either port exists, so what was connected can be read
// only from the log, as in "connect 1 20:0".
int fakeConnectFrom(snd_seq_t*, int myPort, int client, int port) {
    current->log.push_back("connect " + std::to_string(myPort) + " " + address(client, port));
    return 0;
}
int fakeDisconnectFrom(snd_seq_t*, int myPort, int client, int port) {
    current->log.push_back("disconnect " + std::to_string(myPort) + " " + address(client, port));
    return 0;
}
int fakePortInfo(snd_seq_t*, int client, int port, snd_seq_port_info_t* info) {
    const auto found = current->ports.find({client, port});
    if (found == current->ports.end()) return -ENOENT;
    snd_seq_port_info_set_client(info, client);
    snd_seq_port_info_set_port(info, port);
    snd_seq_port_info_set_capability(info, found->second);
    return 0;
}
// The map is sorted by client and then port, so the first key with a higher client is the next
// client. With 20:0, 20:1 and 130:0, a search from -1 gives 20, then 130, then -ENOENT. A client
// without ports is not found.
int fakeNextClient(snd_seq_t*, snd_seq_client_info_t* info) {
    const int after = snd_seq_client_info_get_client(info);
    for (const auto& [key, caps] : current->ports) {
        if (key.first > after) {
            snd_seq_client_info_set_client(info, key.first);
            return 0;
        }
    }
    return -ENOENT;
}
// A start at -1 gives (255 + 1) & 0xff = 0, so port 0 is found first; without the mask the search
// would begin at 256 and find nothing.
int fakeNextPort(snd_seq_t*, snd_seq_port_info_t* info) {
    const int client = snd_seq_port_info_get_client(info);
    // The port number is a byte: -1, where the search starts, reads as 255, and the
    // search goes on from the next one, as the kernel's does.
    const int from = (snd_seq_port_info_get_port(info) + 1) & 0xff;
    for (const auto& [key, caps] : current->ports) {
        if (key.first == client && key.second >= from) {
            snd_seq_port_info_set_port(info, key.second);
            snd_seq_port_info_set_capability(info, caps);
            return 0;
        }
    }
    return -ENOENT;
}

} // namespace

FakeSequencer::FakeSequencer() {
    current = this;
}

FakeSequencer::~FakeSequencer() {
    current = nullptr;
}

// The table holds no reference to this object, so a copy of it is usable only as long as the
// object lives.
AlsaSequencerCalls FakeSequencer::calls() const {
    return AlsaSequencerCalls{
        .open = &fakeOpen,
        .close = &fakeClose,
        .setClientName = &fakeSetClientName,
        .clientId = &fakeClientId,
        .createSimplePort = &fakeCreatePort,
        .deleteSimplePort = &fakeDeletePort,
        .connectFrom = &fakeConnectFrom,
        .disconnectFrom = &fakeDisconnectFrom,
        .getAnyPortInfo = &fakePortInfo,
        .queryNextClient = &fakeNextClient,
        .queryNextPort = &fakeNextPort,
        .runsInputThread = false,
    };
}

// The address fields are single bytes, hence the casts. The type stays zero after the clear, so
// the caller sets it and the data.
snd_seq_event_t FakeSequencer::event(int sourceClient, int sourcePort, int ownPort) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    event.source.client = static_cast<unsigned char>(sourceClient);
    event.source.port = static_cast<unsigned char>(sourcePort);
    event.dest.client = kClient;
    event.dest.port = static_cast<unsigned char>(ownPort);
    return event;
}

snd_seq_event_t FakeSequencer::announcement(unsigned char type, int client, int port) {
    // The qualified name is needed because the new variable event already hides the function in
    // its own initializer. The source is the announce port; the port being reported travels in
    // data.addr.
    snd_seq_event_t event = FakeSequencer::event(SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE, 0);
    event.type = type;
    event.data.addr.client = static_cast<unsigned char>(client);
    event.data.addr.port = static_cast<unsigned char>(port);
    return event;
}

} // namespace zem::test
