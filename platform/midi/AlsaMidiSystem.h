// The MIDI layer on the ALSA sequencer: one client read by one MIDI input thread, the
// virtual destination as a port others subscribe to, one private input port per source,
// hot-plugged ports through the system announce port. Main thread, except handleEvent
// (MIDI input thread).
#pragma once

#include "platform/midi/MidiSystem.h"

#include <alsa/asoundlib.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QTimer;

namespace zem {

// The sequencer calls the layer makes, so that tests can stand in for the kernel client.
// The signatures are libasound's, except open, which opens a duplex, non-blocking client.
struct AlsaSequencerCalls {
    int (*open)(snd_seq_t** seq);
    int (*close)(snd_seq_t* seq);
    int (*setClientName)(snd_seq_t* seq, const char* name);
    int (*clientId)(snd_seq_t* seq);
    int (*createSimplePort)(snd_seq_t* seq, const char* name, unsigned int caps, unsigned int type);
    int (*deleteSimplePort)(snd_seq_t* seq, int port);
    int (*connectFrom)(snd_seq_t* seq, int myPort, int sourceClient, int sourcePort);
    int (*disconnectFrom)(snd_seq_t* seq, int myPort, int sourceClient, int sourcePort);
    int (*getAnyPortInfo)(snd_seq_t* seq, int client, int port, snd_seq_port_info_t* info);
    int (*queryNextClient)(snd_seq_t* seq, snd_seq_client_info_t* info);
    int (*queryNextPort)(snd_seq_t* seq, snd_seq_port_info_t* info);
    bool runsInputThread; // false: events come only through handleEvent
};

// libasound's own calls, with the MIDI input thread.
AlsaSequencerCalls alsaSequencerCalls();

// An endpoint is {client, port}: client * 256 + port, which is also its unique id.
constexpr MidiEndpointRef alsaEndpoint(int client, int port) {
    return static_cast<MidiEndpointRef>((client << 8) | port);
}
constexpr int alsaEndpointClient(MidiEndpointRef endpoint) {
    return static_cast<int>(endpoint >> 8) & 0xff;
}
constexpr int alsaEndpointPort(MidiEndpointRef endpoint) {
    return static_cast<int>(endpoint & 0xff);
}

class AlsaMidiSystem : public MidiSystem {
public:
    explicit AlsaMidiSystem(AlsaSequencerCalls calls = alsaSequencerCalls());
    ~AlsaMidiSystem() override;
    AlsaMidiSystem(const AlsaMidiSystem&) = delete;
    AlsaMidiSystem& operator=(const AlsaMidiSystem&) = delete;

    bool createClient(std::string_view name, MidiNotificationHandler* handler) override;
    void disposeClient() override;
    uint32_t clientRef() const override;

    bool createDestination(std::string_view name, MidiPacketReceiver* receiver,
                           MidiEndpointRef& endpoint) override;
    void disposeDestination(MidiEndpointRef endpoint) override;
    bool createInputPort(std::string_view name, MidiPacketReceiver* receiver, MidiPortRef& port) override;
    void disposePort(MidiPortRef port) override;
    bool connectSource(MidiPortRef port, MidiEndpointRef source) override;
    void disconnectSource(MidiPortRef port, MidiEndpointRef source) override;

    std::vector<MidiEndpointRef> sources() override;
    std::vector<MidiEndpointRef> destinations() override;
    bool endpointEntity(MidiEndpointRef endpoint, uint32_t& entity) override;
    bool endpointUniqueId(MidiEndpointRef endpoint, int32_t& uniqueId) override;

    // Linux has no system network session: network MIDI daemons are ordinary ports.
    void enableNetworkSession() override {}
    MidiEndpointRef networkSourceEndpoint() override { return 0; }
    MidiEndpointRef networkDestinationEndpoint() override { return 0; }

    // One event as read from the client (MIDI input thread, or a test standing in for
    // it): announcements go to the announcement ring, MIDI to the receiver of the port
    // it arrived at. No allocation.
    void handleEvent(const snd_seq_event_t& event) noexcept;

    // Turns the queued port announcements into notifications; the client's 10 ms timer
    // calls it. Main thread.
    void drainAnnouncements();

    uint32_t droppedAnnouncements() const { return dropped_.load(std::memory_order_relaxed); }

private:
    enum class AnnouncementKind : uint8_t { Start, Exit };
    struct Announcement {
        AnnouncementKind kind;
        uint8_t client;
        uint8_t port;
    };
    static constexpr size_t kAnnouncementCapacity = 256; // full: dropped and counted
    static constexpr size_t kPortCount = 256;            // an ALSA port number is one byte
    static constexpr long kDecodeBytes = 12;

    void announce(AnnouncementKind kind, const snd_seq_addr_t& address) noexcept;
    bool portCapabilities(int client, int port, unsigned int& caps);
    std::vector<MidiEndpointRef> endpointsWith(unsigned int caps);
    void registerReceiver(int port, MidiPacketReceiver* receiver);
    void inputThreadMain();
    void stopInputThread();

    AlsaSequencerCalls calls_;
    snd_seq_t* seq_ = nullptr;
    int clientId_ = -1;
    int announcePort_ = -1;                      // the port subscribed to the system announce port
    MidiNotificationHandler* handler_ = nullptr; // not owned
    std::unique_ptr<QTimer> drainTimer_;

    // The port-to-receiver table: written on the main thread for one insertion or
    // removal, held by the MIDI thread around each dispatch.
    std::mutex dispatchLock_;
    std::array<MidiPacketReceiver*, kPortCount> receivers_{};

    // MIDI thread only.
    snd_midi_event_t* decoder_ = nullptr;
    std::array<uint8_t, kDecodeBytes> decoded_{};

    // Single producer (MIDI thread), single consumer (main thread).
    std::array<Announcement, kAnnouncementCapacity> announcements_{};
    std::atomic<uint32_t> announcementHead_{0}; // next write, producer
    std::atomic<uint32_t> announcementTail_{0}; // next read, consumer
    std::atomic<uint32_t> dropped_{0};

    std::thread inputThread_;
    int wakeFd_ = -1; // eventfd that stops the input thread
};

} // namespace zem
