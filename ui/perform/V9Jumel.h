// The engine behind the two X/Y pads: the pitch pad plays voiced chords of the scale
// host (x: column, y: inversion) and reports their notes to the delegate; the parameter
// pad bends pitch and sends controllers 1 and 2, or offsets the OSC balance and level,
// the cutoff and resonance, or the two effect wet levels of every track listening on the
// current track's MIDI channel, relative to the values saved at touch-down. main thread.
//
// Pad positions are 0-127; a call with a position outside that range is ignored.
#pragma once

#include "ui/perform/ParamPadMode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace zem {

class AppEnvironment;
class CV9Host;
class EnvironmentMidiSender;
class MidiSender;
class ScaleHost;
class V9JumelDelegate;

class V9Jumel {
public:
    static constexpr int kTrackCount = 8;
    static constexpr int kNoteCount = 128;
    using TrackMask = std::array<uint8_t, kTrackCount>; // 1: the track is on the current channel

    V9Jumel();
    ~V9Jumel();
    V9Jumel(const V9Jumel&) = delete;
    V9Jumel& operator=(const V9Jumel&) = delete;

    // Stores the environment (not owned; may be null), takes its host and points the
    // MIDI output at the environment's queue (no output for a null environment).
    void setEnvironment(AppEnvironment* environment);
    void retrieveHost();
    // Replaces the MIDI output (not owned; null: nothing is sent). Call after setEnvironment.
    void setMidiSender(MidiSender* sender) { sender_ = sender; }
    // The scale host the pitch pad plays (not owned; null: the pitch pad does nothing).
    void setScale(ScaleHost* scale) { scale_ = scale; }
    ScaleHost* scale() const { return scale_; }
    void setDelegate(V9JumelDelegate* delegate) { delegate_ = delegate; } // not owned

    // ---- Pitch pad ----
    void pitchPadTouched(int x, int y);
    void pitchPadTouchMoved(int x, int y);
    void pitchPadTouchReleased(int x, int y); // every sounding note off
    void noteOn(int note);
    void noteOff(int note);

    // ---- Parameter pad ----
    void paramPadTouched(int x, int y);
    void paramPadTouchMoved(int x, int y);
    void paramPadTouchReleased(int x, int y);
    void prepareParamPad(); // saves the values the current mode moves
    void releaseParamPad(); // restores them (joystick: centre and controllers at 0)
    void sendJoystickValue(int x, int y);
    void setIsParamPadDown(bool down);
    void setParamPadMode(int32_t mode); // 0-3 (ParamPadMode); others are ignored
    void setIsParameterHold(bool hold);

    // Sends the bytes stamped with the present host time; nothing when empty or
    // without an output.
    void processMidiNow(std::span<const uint8_t> bytes);
    int currentMidiCh() const; // 0-15; 0 without a host
    TrackMask jumelMask() const;

    bool isParameterHold() const { return isParameterHold_; }
    bool isParamPadDown() const { return isParamPadDown_; }
    int32_t paramPadMode() const { return paramPadMode_; }
    int32_t previousPad0X() const { return previousPad0X_; } // -1: none
    int32_t previousVariation() const { return previousVariation_; }
    int32_t lastParamX() const { return lastParamX_; } // -1: none
    int32_t lastParamY() const { return lastParamY_; }
    AppEnvironment* environment() const { return environment_; }
    V9JumelDelegate* delegate() const { return delegate_; }
    CV9Host* host() const { return host_; }
    MidiSender* midiSender() const { return sender_; }
    const std::array<int32_t, kTrackCount>& lastXValue() const { return lastXValue_; }
    const std::array<int32_t, kTrackCount>& lastYValue() const { return lastYValue_; }
    const std::array<int32_t, kNoteCount>& stackNotes() const { return stackNotes_; }

private:
    void playPitchPad(int x, int y);
    bool effectOnInsert() const; // program mode: track 0's insert routing, else the master's
    int32_t effectRouting(int32_t id) const;
    void setEffectRouting(int32_t id, int32_t value);
    // Writes X then Y to every masked track, ascending.
    void writeTracks(const TrackMask& mask, int32_t xId, int32_t yId,
                     const std::array<int32_t, kTrackCount>& xs, const std::array<int32_t, kTrackCount>& ys);

    bool isParameterHold_ = false;
    bool isParamPadDown_ = false;
    int32_t paramPadMode_ = kParamPadJoystick;
    int32_t previousPad0X_ = -1;
    int32_t previousVariation_ = 0;
    int32_t lastParamX_ = -1;
    int32_t lastParamY_ = -1;
    AppEnvironment* environment_ = nullptr; // not owned
    V9JumelDelegate* delegate_ = nullptr;   // not owned
    CV9Host* host_ = nullptr;               // not owned; the environment's
    ScaleHost* scale_ = nullptr;            // not owned
    std::unique_ptr<EnvironmentMidiSender> environmentSender_;
    MidiSender* sender_ = nullptr; // not owned: environmentSender_ or the one set
    // Track 0-7 values at touch-down: OSC balance / level, or cutoff / resonance; effect
    // mode keeps the wet averages in element 0.
    std::array<int32_t, kTrackCount> lastXValue_{};
    std::array<int32_t, kTrackCount> lastYValue_{};
    std::array<int32_t, kNoteCount> stackNotes_{}; // 1: the pitch pad's note is sounding
};

} // namespace zem
