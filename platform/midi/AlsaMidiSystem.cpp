/*
 * Presents the ALSA sequencer as a set of MIDI sources, destinations and input ports, with packets
 * and endpoint changes delivered to callbacks. createClient must succeed first; it opens the
 * sequencer, starts a timer and, if the call table asks for it, an input thread. That thread
 * passes MIDI data straight to the receiver of the addressed port under dispatchLock_, while port
 * announcements go into a ring that the timer empties, so the notification handler runs on the
 * thread of the timer's event loop. disposeClient ends the thread before it closes the sequencer
 * the thread reads from.
 */
#include "platform/midi/AlsaMidiSystem.h"

#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zem {

namespace {

constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned int kPortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
constexpr int kDrainIntervalMs = 10;

void quietError(const char*, int, const char*, int, const char*, ...) {}

// Without a sequencer the caller tells the user in one line of its own (start-up says
// MIDI input is off), so libasound's line about the missing device is held back.
int openSequencer(snd_seq_t** seq) {
    const snd_lib_error_handler_t previous = snd_lib_error;
    snd_lib_error_set_handler(&quietError);
    // Non-blocking, because the input thread reads until there is nothing left; a blocking read
    // would keep it from seeing the wake descriptor.
    const int result = snd_seq_open(seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    snd_lib_error_set_handler(previous);
    return result;
}

} // namespace

// The input thread calls libasound directly and not through this table, so a table with other
// functions has to leave runsInputThread false unless its handle is a real sequencer.
AlsaSequencerCalls alsaSequencerCalls() {
    return AlsaSequencerCalls{
        .open = &openSequencer,
        .close = &snd_seq_close,
        .setClientName = &snd_seq_set_client_name,
        .clientId = &snd_seq_client_id,
        .createSimplePort = &snd_seq_create_simple_port,
        .deleteSimplePort = &snd_seq_delete_simple_port,
        .connectFrom = &snd_seq_connect_from,
        .disconnectFrom = &snd_seq_disconnect_from,
        .getAnyPortInfo = &snd_seq_get_any_port_info,
        .queryNextClient = &snd_seq_query_next_client,
        .queryNextPort = &snd_seq_query_next_port,
        .runsInputThread = true,
    };
}

AlsaMidiSystem::AlsaMidiSystem(AlsaSequencerCalls calls) : calls_(calls) {
    // The decoder's own buffer serves encoding only; decoding writes into decoded_.
    if (snd_midi_event_new(kDecodeBytes, &decoder_) == 0) snd_midi_event_no_status(decoder_, 1);
}

AlsaMidiSystem::~AlsaMidiSystem() {
    disposeClient();
    if (decoder_ != nullptr) snd_midi_event_free(decoder_);
}

bool AlsaMidiSystem::createClient(std::string_view name, MidiNotificationHandler* handler) {
    if (seq_ != nullptr) return false;
    snd_seq_t* seq = nullptr;
    const int opened = calls_.open(&seq);
    if (opened < 0) return false;
    const std::string clientName(name);
    calls_.setClientName(seq, clientName.c_str());
    const int id = calls_.clientId(seq);
    if (id < 0) {
        calls_.close(seq);
        return false;
    }
    // The members are set only now, so a failed attempt leaves the object without a client and
    // createClient can be tried again.
    seq_ = seq;
    clientId_ = id;
    handler_ = handler;

    drainTimer_ = std::make_unique<QTimer>();
    QObject::connect(drainTimer_.get(), &QTimer::timeout, [this] { drainAnnouncements(); });
    drainTimer_->start(kDrainIntervalMs);

    if (calls_.runsInputThread) {
        wakeFd_ = eventfd(0, EFD_CLOEXEC);
        if (wakeFd_ >= 0) inputThread_ = std::thread([this] { inputThreadMain(); });
    }
    return true;
}

void AlsaMidiSystem::disposeClient() {
    // The order matters: the thread reads from seq_ and the timer queries it, so both end before
    // the close. Since a thread cannot join itself, a receiver must not call this from
    // readPackets. A second call, such as the destructor's, finds everything already released.
    stopInputThread();
    drainTimer_.reset();
    if (seq_ != nullptr) calls_.close(seq_);
    seq_ = nullptr;
    clientId_ = -1;
    handler_ = nullptr;
    announcePort_ = -1;
    std::lock_guard lock(dispatchLock_);
    receivers_.fill(nullptr);
}

uint32_t AlsaMidiSystem::clientRef() const {
    return clientId_ < 0 ? 0 : static_cast<uint32_t>(clientId_);
}

void AlsaMidiSystem::registerReceiver(int port, MidiPacketReceiver* receiver) {
    if (port < 0 || port >= static_cast<int>(kPortCount)) return;
    std::lock_guard lock(dispatchLock_);
    receivers_[static_cast<size_t>(port)] = receiver;
}

bool AlsaMidiSystem::createDestination(std::string_view name, MidiPacketReceiver* receiver,
                                       MidiEndpointRef& endpoint) {
    if (seq_ == nullptr) return false;
    const std::string portName(name);
    const int port = calls_.createSimplePort(seq_, portName.c_str(), kWritable, kPortType);
    if (port < 0 || port >= static_cast<int>(kPortCount)) return false;
    endpoint = alsaEndpoint(clientId_, port);
    registerReceiver(port, receiver);
    // Port starts and exits of other clients arrive at this port too.
    if (announcePort_ < 0 &&
        calls_.connectFrom(seq_, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) == 0) {
        // Remembered so that later destinations do not subscribe again, which would bring in each
        // announcement twice. After a failed connect it stays -1 and the next destination tries
        // again.
        announcePort_ = port;
    }
    return true;
}

void AlsaMidiSystem::disposeDestination(MidiEndpointRef endpoint) {
    // Endpoints of other clients are left alone: only the port number goes on to disposePort,
    // where it would hit one of this client's own ports.
    if (seq_ == nullptr || alsaEndpointClient(endpoint) != clientId_) return;
    disposePort(static_cast<MidiPortRef>(alsaEndpointPort(endpoint)));
}

bool AlsaMidiSystem::createInputPort(std::string_view name, MidiPacketReceiver* receiver, MidiPortRef& port) {
    if (seq_ == nullptr) return false;
    const std::string portName(name);
    // Write capability only: nobody but this client subscribes to it.
    const int created = calls_.createSimplePort(seq_, portName.c_str(), SND_SEQ_PORT_CAP_WRITE, kPortType);
    if (created < 0 || created >= static_cast<int>(kPortCount)) return false;
    port = static_cast<MidiPortRef>(created);
    registerReceiver(created, receiver);
    return true;
}

void AlsaMidiSystem::disposePort(MidiPortRef port) {
    if (seq_ == nullptr || port >= kPortCount) return;
    const int number = static_cast<int>(port);
    calls_.deleteSimplePort(seq_, number);
    if (number == announcePort_) announcePort_ = -1; // the subscription went with the port
    // Waits for a dispatch to this port in flight; none follows.
    registerReceiver(number, nullptr);
}

bool AlsaMidiSystem::connectSource(MidiPortRef port, MidiEndpointRef source) {
    if (seq_ == nullptr) return false;
    return calls_.connectFrom(seq_, static_cast<int>(port), alsaEndpointClient(source),
                              alsaEndpointPort(source)) == 0;
}

void AlsaMidiSystem::disconnectSource(MidiPortRef port, MidiEndpointRef source) {
    if (seq_ == nullptr) return;
    calls_.disconnectFrom(seq_, static_cast<int>(port), alsaEndpointClient(source), alsaEndpointPort(source));
}

// Also serves as an existence test for endpointEntity and endpointUniqueId, since the query fails
// for a port that is gone.
bool AlsaMidiSystem::portCapabilities(int client, int port, unsigned int& caps) {
    if (seq_ == nullptr) return false;
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (calls_.getAnyPortInfo(seq_, client, port, info) < 0) return false;
    caps = snd_seq_port_info_get_capability(info);
    return true;
}

std::vector<MidiEndpointRef> AlsaMidiSystem::endpointsWith(unsigned int wanted) {
    std::vector<MidiEndpointRef> found;
    if (seq_ == nullptr) return found;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries step to the next higher number, so -1 makes the first one start at 0; the port
    // loop does the same within each client.
    snd_seq_client_info_set_client(client, -1);
    while (calls_.queryNextClient(seq_, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == clientId_) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (calls_.queryNextPort(seq_, port) >= 0) {
            const unsigned int caps = snd_seq_port_info_get_capability(port);
            // Every wanted bit has to be set: a port with READ (0x01) but no SUBS_READ (0x20)
            // fails against kReadable (0x21), since others may not subscribe to it.
            if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0 || (caps & wanted) != wanted) continue;
            found.push_back(alsaEndpoint(id, snd_seq_port_info_get_port(port)));
        }
    }
    return found;
}

std::vector<MidiEndpointRef> AlsaMidiSystem::sources() {
    return endpointsWith(kReadable);
}

std::vector<MidiEndpointRef> AlsaMidiSystem::destinations() {
    return endpointsWith(kWritable);
}

bool AlsaMidiSystem::endpointEntity(MidiEndpointRef endpoint, uint32_t& entity) {
    unsigned int caps = 0;
    if (!portCapabilities(alsaEndpointClient(endpoint), alsaEndpointPort(endpoint), caps)) return false;
    entity = static_cast<uint32_t>(alsaEndpointClient(endpoint));
    return true;
}

bool AlsaMidiSystem::endpointUniqueId(MidiEndpointRef endpoint, int32_t& uniqueId) {
    unsigned int caps = 0;
    if (!portCapabilities(alsaEndpointClient(endpoint), alsaEndpointPort(endpoint), caps)) return false;
    // The same bits as the endpoint, so the id holds only as long as the client and port numbers
    // do.
    uniqueId = static_cast<int32_t>(endpoint);
    return true;
}

// Producer side of a ring: this writes only the head, drainAnnouncements only the tail. The
// indexes run on and wrap as unsigned numbers, so head 2 minus tail 4294967295 still gives 3
// entries. When the ring is full the new announcement is counted and discarded instead of waiting
// for room.
void AlsaMidiSystem::announce(AnnouncementKind kind, const snd_seq_addr_t& address) noexcept {
    const uint32_t head = announcementHead_.load(std::memory_order_relaxed);
    const uint32_t tail = announcementTail_.load(std::memory_order_acquire);
    if (head - tail >= kAnnouncementCapacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    announcements_[head % kAnnouncementCapacity] = Announcement{kind, address.client, address.port};
    // Release pairs with the acquire load in drainAnnouncements, so the slot's contents are
    // visible before the new head.
    announcementHead_.store(head + 1, std::memory_order_release);
}

void AlsaMidiSystem::handleEvent(const snd_seq_event_t& event) noexcept {
    // These arrive at a destination port like MIDI data and must be sorted out here, before the
    // receiver lookup.
    if (event.source.client == SND_SEQ_CLIENT_SYSTEM && event.source.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE) {
        switch (event.type) {
        case SND_SEQ_EVENT_PORT_START:
            announce(AnnouncementKind::Start, event.data.addr);
            break;
        case SND_SEQ_EVENT_PORT_EXIT:
            announce(AnnouncementKind::Exit, event.data.addr);
            break;
        case SND_SEQ_EVENT_PORT_CHANGE: // counts as an exit and a start
            announce(AnnouncementKind::Exit, event.data.addr);
            announce(AnnouncementKind::Start, event.data.addr);
            break;
        default:
            break;
        }
        return;
    }

    std::span<const uint8_t> bytes;
    if (event.type == SND_SEQ_EVENT_SYSEX) {
        if ((event.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE ||
            event.data.ext.ptr == nullptr)
            return;
        bytes = {static_cast<const uint8_t*>(event.data.ext.ptr), event.data.ext.len};
    } else {
        if (decoder_ == nullptr) return;
        const long count = snd_midi_event_decode(decoder_, decoded_.data(), kDecodeBytes, &event);
        if (count <= 0) return; // not a MIDI message
        bytes = {decoded_.data(), static_cast<size_t>(count)};
    }
    if (bytes.empty()) return;

    // Stamped 0: the receiver stamps it with the time it takes the packet.
    const MidiPacket packet{0, bytes};
    std::lock_guard lock(dispatchLock_);
    MidiPacketReceiver* receiver = receivers_[event.dest.port];
    // The packet only borrows its bytes, and decoded_ is overwritten by the next decoded event, so
    // a receiver has to copy what it wants to keep.
    if (receiver != nullptr) receiver->readPackets(MidiPacketList(&packet, 1));
}

void AlsaMidiSystem::drainAnnouncements() {
    const uint32_t head = announcementHead_.load(std::memory_order_acquire);
    uint32_t tail = announcementTail_.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        // Copied out before the tail moves on, because the input thread may reuse the slot after
        // that.
        const Announcement entry = announcements_[tail % kAnnouncementCapacity];
        announcementTail_.store(tail + 1, std::memory_order_release);
        // Our own ports and the system client are no endpoints.
        if (entry.client == clientId_ || entry.client == SND_SEQ_CLIENT_SYSTEM || handler_ == nullptr)
            continue;
        const MidiEndpointRef endpoint = alsaEndpoint(entry.client, entry.port);
        // A closed port can no longer be asked for its capabilities, so its removal is reported
        // both as source and as destination.
        if (entry.kind == AnnouncementKind::Exit) {
            // removeEndpoint takes what matches.
            const MidiNotification source{kMidiObjectRemoved, endpoint, kMidiObjectSource};
            const MidiNotification destination{kMidiObjectRemoved, endpoint, kMidiObjectDestination};
            handler_->handleNotification(&source);
            // The first call may have led to disposeClient, which clears handler_.
            if (handler_ != nullptr) handler_->handleNotification(&destination);
            continue;
        }
        // Asked now and not when announced, because the port may have changed or closed before the
        // timer came round.
        unsigned int caps = 0;
        if (!portCapabilities(entry.client, entry.port, caps)) continue; // gone again
        if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) continue;
        if ((caps & kReadable) == kReadable) {
            const MidiNotification added{kMidiObjectAdded, endpoint, kMidiObjectSource};
            handler_->handleNotification(&added);
        }
        if ((caps & kWritable) == kWritable && handler_ != nullptr) {
            const MidiNotification added{kMidiObjectAdded, endpoint, kMidiObjectDestination};
            handler_->handleNotification(&added);
        }
    }
}

void AlsaMidiSystem::inputThreadMain() {
    constexpr int kMaxDescriptors = 8;
    pollfd descriptors[kMaxDescriptors + 1] = {};
    int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    if (count > kMaxDescriptors) count = kMaxDescriptors;
    count = snd_seq_poll_descriptors(seq_, descriptors, static_cast<unsigned int>(count), POLLIN);
    if (count < 0) count = 0;
    // The wake descriptor follows ALSA's own: with one of those it sits at index 1 and poll gets
    // two entries. The array has one slot beyond kMaxDescriptors for it.
    descriptors[count] = pollfd{wakeFd_, POLLIN, 0};
    for (;;) {
        if (poll(descriptors, static_cast<nfds_t>(count + 1), -1) < 0 && errno != EINTR) return;
        if ((descriptors[count].revents & POLLIN) != 0) return;
        for (;;) {
            snd_seq_event_t* event = nullptr;
            const int result = snd_seq_event_input(seq_, &event);
            if (result == -ENOSPC) continue; // the kernel's queue overran: events were lost
            if (result < 0) break;           // -EAGAIN: nothing more for now
            if (event != nullptr) handleEvent(*event);
        }
    }
}

void AlsaMidiSystem::stopInputThread() {
    if (inputThread_.joinable()) {
        const uint64_t one = 1;
        // Adding 1 to the eventfd's counter makes it readable and ends the poll, which has no
        // timeout. The descriptor is closed only after the join, since poll uses it until then.
        if (write(wakeFd_, &one, sizeof one) < 0) std::perror("Zem: stopping the MIDI input thread");
        inputThread_.join();
    }
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
}

} // namespace zem
