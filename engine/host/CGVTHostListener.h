// The interface through which the engine host reports its events. Called
// synchronously on the thread that caused the event (the render thread for MIDI
// drained from the event ring, the main thread for edits): an implementation must
// not block and must hand anything bound for the user interface to the main thread.
#pragma once

#include <cstdint>

namespace zem {

// Events of the framework base. CGVTHost keeps plain pointers and calls through them without a
// null check, and it never deletes them, so a listener must be non-null and stay alive as long as
// the host can still notify.
class CGVTHostListener {
public:
    virtual ~CGVTHostListener() = default;

    virtual void spareEventA() = 0;
    // Arrives after the host's own onModeChanged; both values are equal when the current mode was
    // set again with force.
    virtual void modeChanged(int32_t newMode, int32_t oldMode) = 0;
    virtual void programNumberChanged(int32_t newNumber, int32_t oldNumber) = 0;
};

// CV9Host::notify finds this interface by dynamic_cast, so a listener registered through the base
// pointer gets these events if its object implements them and is skipped otherwise. The methods
// are pure, so one added here must be implemented in every concrete listener.
class CV9HostListener : public CGVTHostListener {
public:
    virtual void sessionChanged() = 0;
    virtual void spareEventB() = 0;
    virtual void spareEventC() = 0;
    virtual void noteOn(int32_t key, int32_t velocity) = 0;
    virtual void noteOff(int32_t key, int32_t velocity) = 0;
    virtual void allSoundOff() = 0;
    virtual void allNotesOff() = 0;
    virtual void spareEventD() = 0;
    virtual void modulationWheelChanged(int32_t controller, int32_t value) = 0;
    // The bend comes in two parts, low one first; in MIDI terms the centre, 8192, is lsb 0 and msb
    // 64.
    virtual void pitchBendChanged(int32_t lsb, int32_t msb) = 0;
    virtual void spareEventE() = 0;
    virtual void spareEventF() = 0;
    virtual void spareEventG() = 0;
    virtual void spareEventH() = 0;
    virtual void combinationRenamed() = 0;
    virtual void keyChaseChanged(int32_t track, int32_t value) = 0;
    virtual void masterEffectSelectChanged(int32_t value) = 0;
    // Unlike the VDF and VDA selects, this event does not say which track was changed.
    virtual void insertEffectSelectChanged(int32_t value) = 0;
    virtual void vdfSelectChanged(int32_t track, int32_t value) = 0;
    virtual void vdfEgSelectChanged(int32_t track, int32_t value) = 0;
    virtual void vdaSelectChanged(int32_t track, int32_t value) = 0;
    virtual void allTrackProgramsCleared() = 0;
    virtual void trackProgramCleared() = 0;
    // Carries no result; a listener that needs one has to ask the host, for example through
    // getSysExImportFailure.
    virtual void sysExImported() = 0;
    virtual void trackOnOffChanged(int32_t track) = 0;
    // Names the parameter but not its value, which has to be read back from the host, for example
    // with getTrackParameter.
    virtual void trackParameterChanged(int32_t track, int32_t parameterId) = 0;
    virtual void programParameterChanged(int32_t track, int32_t parameterId) = 0;
    virtual void masterEffectRoutingParameterChanged(int32_t parameterId) = 0;
    virtual void masterEffectParameterChanged(int32_t effectNumber, int32_t parameterId) = 0;
    virtual void insertEffectRoutingParameterChanged(int32_t track, int32_t parameterId) = 0;
    // Takes a track where the master version takes none, because the host has one master unit but
    // an insert unit for each playing part.
    virtual void insertEffectParameterChanged(int32_t track, int32_t effectNumber, int32_t parameterId) = 0;
    virtual void programRenamed(int32_t track) = 0;
    virtual void currentTrackChanged(int32_t track) = 0;
    virtual void multisoundRenamed() = 0;
    virtual void spareEventI() = 0;
    // Passes neither bank nor index; getCurrentCombinationBank and getCurrentCombinationIndex give
    // them.
    virtual void combinationChanged() = 0;
    virtual void currentCombinationNameChanged() = 0;
    virtual void spareEventJ() = 0;
    virtual void programChanged(int32_t track) = 0;
    virtual void programNameChanged(int32_t track) = 0;
    virtual void spareEventK() = 0;
    virtual void multisoundNameChanged() = 0;
    virtual void multisoundNameChanged2() = 0;
    virtual void multisoundNameChanged3() = 0;
    virtual void trackChannelMessage(int32_t track) = 0;
    virtual void trackNoteOn(int32_t track, int32_t key) = 0;
    virtual void trackNoteOff(int32_t track, int32_t key) = 0;
    virtual void trackNoteVelocity(int32_t track, int32_t velocity) = 0;
    virtual void trackVelocityReleased(int32_t track, int32_t velocity) = 0;
    // Target first, then controller, as in assignLearnedController; both are int32_t, so a swap
    // would compile unnoticed.
    virtual void controllerAssigned(int32_t target, int32_t controller) = 0;
    virtual void browserStatusChanged(int32_t browserType) = 0; // -1 for all
    virtual void browserStatusWritten(int32_t browserType) = 0;
    virtual void previewStateChanged(int32_t value) = 0;
    // Note events gated by the host's eight note-event enables: (track, key) or (track, velocity).
    virtual void noteEvent1(int32_t track, int32_t value) = 0;
    virtual void noteEvent2(int32_t track, int32_t value) = 0;
    virtual void noteEvent3(int32_t track, int32_t value) = 0;
    virtual void noteEvent4(int32_t track, int32_t value) = 0;
    virtual void noteEvent5(int32_t track, int32_t value) = 0;
    virtual void noteEvent6(int32_t track, int32_t value) = 0;
    virtual void noteEvent7(int32_t track, int32_t value) = 0;
    virtual void noteEvent8(int32_t track, int32_t value) = 0;
    virtual void spareEventL() = 0;
};

} // namespace zem
