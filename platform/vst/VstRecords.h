// Event, time and pin records exchanged between the plug-in object and the
// code that hosts it (the application's bridge). Plain data, no ownership.
// Filled and read on whichever thread makes the call (MIDI events: render thread).
#pragma once

#include <cstdint>

enum VstEventType : int32_t {
    kVstMidiType = 1,
};

// Common head of every event; the type says which record it really is.
struct VstEvent {
    int32_t type = 0;
    int32_t byteSize = 0;    // bytes of the whole record
    int32_t deltaFrames = 0; // frames from the start of the coming block
    int32_t flags = 0;
};

struct VstMidiEvent : VstEvent {
    int32_t noteLength = 0;          // frames; 0 = unknown
    char midiData[4] = {0, 0, 0, 0}; // status, data 1, data 2, unused
};

// A list of events for one processEvents call. The caller owns both the list
// and the events; numEvents entries of events are valid.
struct VstEvents {
    int32_t numEvents = 0;
    VstEvent** events = nullptr;
};

enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTempoValid = 1 << 10,
};

struct VstTimeInfo {
    double samplePos = 0.0;  // frames since the transport started
    double sampleRate = 0.0; // Hz
    double tempo = 0.0;      // BPM; valid with kVstTempoValid
    int32_t flags = 0;
};

constexpr int kVstPinLabelSize = 64; // bytes, terminator included

enum VstPinPropertiesFlags : int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 1 << 1,
};

struct VstPinProperties {
    char label[kVstPinLabelSize] = {};
    int32_t flags = 0;
};

// Text sizes in bytes, terminator included, of the buffers the hosting code
// passes to the name and text operations.
constexpr int kVstProgramNameSize = 24;
constexpr int kVstParameterTextSize = 24;
constexpr int kVstEffectNameSize = 32;
constexpr int kVstVendorStringSize = 64;
constexpr int kVstProductStringSize = 64;
