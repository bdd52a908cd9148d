/*
 * Turns MIDI packets into complete messages for one listener. An endpoint is opened either as a
 * virtual destination or as an input port connected to a source, and both routes register this
 * object as the receiver. Packets then enter through readPackets, which picks a time for each and
 * feeds its bytes to parseByte; finished messages leave through deliver. Parser state lives in
 * members, so a message may begin in one packet and end in a later one.
 */
#include "app/midi/MidiInputEndpoint.h"

#include "engine/host/SysExFormat.h"

#include <algorithm>

namespace zem {

namespace {

constexpr bool isDataByte(uint8_t byte) {
    return (byte & 0x80) == 0;
}

} // namespace

MidiInputEndpoint::MidiInputEndpoint(MidiSystem& system, MidiInputListener* listener, uint32_t client,
                                     HostTimeSource clock)
    : system_(system), listener_(listener), client_(client), clock_(clock) {
    // A longer System Exclusive is dropped rather than grown on the MIDI thread.
    sysex_.reserve(kSysExMaxFileBytes);
}

MidiInputEndpoint::~MidiInputEndpoint() {
    // Undoes only what an open call managed to create. The source is disconnected before its port
    // is disposed of, and a source endpoint itself is left alone because it belongs to someone
    // else.
    if (portCreated_) system_.disconnectSource(port_, endpoint_);
    if (destinationCreated_) system_.disposeDestination(endpoint_);
    if (portCreated_) system_.disposePort(port_);
}

bool MidiInputEndpoint::openDestination(std::string_view name) {
    destinationCreated_ = system_.createDestination(name, this, endpoint_);
    if (destinationCreated_ && !system_.endpointUniqueId(endpoint_, uniqueId_)) uniqueId_ = 0;
    return destinationCreated_;
}

bool MidiInputEndpoint::openInput(MidiEndpointRef source) {
    // Set before the connection is made, since deliver passes endpoint_ to the listener as the
    // message's source.
    endpoint_ = source;
    portCreated_ = system_.createInputPort("Input", this, port_);
    if (!portCreated_) return false;
    if (!system_.endpointUniqueId(endpoint_, uniqueId_)) uniqueId_ = 0;
    system_.connectSource(port_, source);
    return true;
}

void MidiInputEndpoint::readPackets(MidiPacketList packets) noexcept {
    if (packets.empty()) return;
    // Read once, so all packets without a time of their own (hostTime 0) in this list share one
    // stamp.
    const uint64_t entryTime = clock_();
    for (const MidiPacket& packet : packets) {
        const uint64_t time = packet.hostTime != 0 ? packet.hostTime : entryTime;
        for (const uint8_t byte : packet.bytes) parseByte(time, byte);
    }
}

void MidiInputEndpoint::deliver(std::span<const uint8_t> bytes, uint64_t time) noexcept {
    if (listener_ != nullptr) listener_->receiveMidiAtTime(endpoint_, bytes, time);
}

// A three-byte message such as 90 3C 64 goes Idle, FirstData, SecondData and is delivered on 64;
// C0 05 goes through SingleData and is delivered on 05. Both carry the time of their status byte.
void MidiInputEndpoint::parseByte(uint64_t time, uint8_t byte) noexcept {
    if (isDataByte(byte)) {
        switch (state_) {
        case MidiParserState::Idle: // no running status
            break;
        case MidiParserState::SysEx:
            // With a limit of N, at most N - 1 bytes are stored before the 0xF7, so the finished
            // dump never exceeds the reserved N.
            if (sysex_.size() < kSysExMaxFileBytes - 1) { // room left for the closing 0xF7
                sysex_.push_back(byte);
            } else {
                sysex_.clear(); // too long for any reader: dropped
                // The rest of the dump is then ignored as stray data, and so is its closing 0xF7.
                state_ = MidiParserState::Idle;
            }
            break;
        case MidiParserState::FirstData:
            message_[messageLength_++] = byte;
            state_ = MidiParserState::SecondData;
            break;
        case MidiParserState::SecondData:
        case MidiParserState::SingleData:
            message_[messageLength_++] = byte;
            deliver(std::span<const uint8_t>(message_.data(), messageLength_), messageTime_);
            state_ = MidiParserState::Idle;
            break;
        }
        return;
    }

    // A new channel status abandons whatever was pending, including an unfinished System
    // Exclusive, without delivering it.
    if (byte < 0xF0) {
        messageTime_ = time;
        message_[0] = byte;
        messageLength_ = 1;
        const bool oneDataByte = byte >= 0xC0 && byte <= 0xDF; // program change, channel pressure
        state_ = oneDataByte ? MidiParserState::SingleData : MidiParserState::FirstData;
        return;
    }

    switch (byte) {
    case 0xF0:
        messageTime_ = time;
        // clear keeps the capacity reserved in the constructor, so the following push_backs do not
        // allocate.
        sysex_.clear();
        sysex_.push_back(byte);
        state_ = MidiParserState::SysEx;
        break;
    case 0xF2: // song position
        messageTime_ = time;
        message_[0] = byte;
        messageLength_ = 1;
        state_ = MidiParserState::FirstData;
        break;
    case 0xF7:
        if (state_ == MidiParserState::SysEx) {
            sysex_.push_back(byte);
            deliver(sysex_, messageTime_);
            state_ = MidiParserState::Idle;
        }
        break;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        // One-byte messages may fall inside any other without disturbing it.
        singleByte_ = byte;
        // Uses its own byte and the current time, leaving message_, messageTime_ and state_ alone:
        // in 90 3C F8 64 the F8 is delivered first, then the whole note.
        deliver(std::span<const uint8_t>(&singleByte_, 1), time);
        break;
    default: // 0xF1, 0xF3, 0xF4, 0xF5, 0xF9, 0xFD
        // Data bytes following these are skipped, because Idle ignores them.
        state_ = MidiParserState::Idle;
        break;
    }
}

bool MidiInputEndpoint::belongsToEntity(uint32_t entity) const {
    uint32_t own = 0;
    // A failed lookup matches no entity, not even 0.
    return system_.endpointEntity(endpoint_, own) && own == entity;
}

void MidiInputEndpoint::linkOutput(MidiOutputPort* output) {
    if (std::find(linkedOutputs_.begin(), linkedOutputs_.end(), output) == linkedOutputs_.end())
        linkedOutputs_.push_back(output);
}

void MidiInputEndpoint::unlinkOutput(MidiOutputPort* output) {
    std::erase(linkedOutputs_, output);
}

} // namespace zem
