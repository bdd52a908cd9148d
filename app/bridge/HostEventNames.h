// Names of the notifications through which the engine's events reach the pages, and
// the keys of their user info (integers). Each constant's identifier is its text.
// The bridge posts them on the main thread with object null (VstiWrapper).
#pragma once

#include <cstdint>
#include <string_view>

namespace zem {

// Posted without user info: the listener operation receives the new and the old mode, but neither
// is passed on.
inline constexpr std::string_view V9HostEventModeDidChange = "V9HostEventModeDidChange";
inline constexpr std::string_view V9HostEventSessionDidChange = "V9HostEventSessionDidChange";
inline constexpr std::string_view V9HostEventModulationWheelDidChange = "V9HostEventModulationWheelDidChange";
inline constexpr std::string_view V9HostEventPitchbendWheelDidChange = "V9HostEventPitchbendWheelDidChange";
// Raised from two listener operations, combinationRenamed and currentCombinationNameChanged, which
// observers cannot tell apart.
inline constexpr std::string_view V9HostEventCurrentCombinationNameDidChange =
    "V9HostEventCurrentCombinationNameDidChange";
inline constexpr std::string_view V9HostEventSyxImport = "V9HostEventSyxImport";
// Carries no track number although the engine names the track, so an observer must treat any track
// as possibly changed.
inline constexpr std::string_view V9HostEventTrackOnOffDidChange = "V9HostEventTrackOnOffDidChange";
// Comes with trackNumber and parameterID; the id alone does not say on which track the value
// changed.
inline constexpr std::string_view V9HostEventTrackParameterDidChange = "V9HostEventTrackParameterDidChange";
inline constexpr std::string_view V9HostEventProgramParameterDidChange =
    "V9HostEventProgramParameterDidChange";
// Comes with parameterID alone: the listener operation has no track argument, so trackNumber is
// absent rather than 0.
inline constexpr std::string_view V9HostEventMasterEffectRoutingParameterDidChange =
    "V9HostEventMasterEffectRoutingParameterDidChange";
// The ending DidChanges is part of the posted text, so observers must use this constant or the
// same spelling to match. fxNumber and parameterID come with it.
inline constexpr std::string_view V9HostEventMasterEffectParameterDidChanges =
    "V9HostEventMasterEffectParameterDidChanges";
inline constexpr std::string_view V9HostEventInsertEffectRoutingParameterDidChange =
    "V9HostEventInsertEffectRoutingParameterDidChange";
// The one notification with all three keys: trackNumber, fxNumber and parameterID together locate
// the changed value.
inline constexpr std::string_view V9HostEventInsertEffectParameterDidChange =
    "V9HostEventInsertEffectParameterDidChange";
// Raised by programRenamed and programNameChanged; the track that both of them receive is left
// out.
inline constexpr std::string_view V9HostEventProgramNameDidChange = "V9HostEventProgramNameDidChange";
inline constexpr std::string_view V9HostEventCurrentTrackNumberDidChange =
    "V9HostEventCurrentTrackNumberDidChange";
// Four listener operations end in this one name: multisoundRenamed and the three
// multisoundNameChanged variants.
inline constexpr std::string_view V9HostEventMultisoundNameDidChange = "V9HostEventMultisoundNameDidChange";
inline constexpr std::string_view V9HostEventCombinationDidChange = "V9HostEventCombinationDidChange";
inline constexpr std::string_view V9HostEventProgramDidChange = "V9HostEventProgramDidChange";
// Observed by the global page; nothing posts it.
inline constexpr std::string_view V9HostEventOmniModeDidChange = "V9HostEventOmniModeDidChange";

namespace HostEventKey {
// A key is present only when its bit in HostNotificationRecord::keys is set, so a missing key
// means that the value does not apply, not that it is 0.
inline constexpr std::string_view trackNumber = "trackNumber"; // track 0-8
inline constexpr std::string_view parameterID = "parameterID"; // in the id space of the notification
inline constexpr std::string_view fxNumber = "fxNumber";       // effect 0 or 1 of the effect block
} // namespace HostEventKey

// The posted names as small numbers, for the render thread's event ring.
enum class HostEventName : uint8_t {
    ModeDidChange,
    SessionDidChange,
    ModulationWheelDidChange,
    PitchbendWheelDidChange,
    CurrentCombinationNameDidChange,
    SyxImport,
    TrackOnOffDidChange,
    TrackParameterDidChange,
    ProgramParameterDidChange,
    MasterEffectRoutingParameterDidChange,
    MasterEffectParameterDidChanges,
    InsertEffectRoutingParameterDidChange,
    InsertEffectParameterDidChange,
    ProgramNameDidChange,
    CurrentTrackNumberDidChange,
    MultisoundNameDidChange,
    CombinationDidChange,
    ProgramDidChange,
};
// Values run from 0 to 17 without gaps, so the last one plus 1 gives 18; an entry added after
// ProgramDidChange would not be counted.
inline constexpr int kHostEventNameCount = int(HostEventName::ProgramDidChange) + 1;

// Turns the small number back into its text when the notification is posted. The views refer to
// string literals, so they stay valid for the whole run.
constexpr std::string_view hostEventNameText(HostEventName name) {
    switch (name) {
    case HostEventName::ModeDidChange:
        return V9HostEventModeDidChange;
    case HostEventName::SessionDidChange:
        return V9HostEventSessionDidChange;
    case HostEventName::ModulationWheelDidChange:
        return V9HostEventModulationWheelDidChange;
    case HostEventName::PitchbendWheelDidChange:
        return V9HostEventPitchbendWheelDidChange;
    case HostEventName::CurrentCombinationNameDidChange:
        return V9HostEventCurrentCombinationNameDidChange;
    case HostEventName::SyxImport:
        return V9HostEventSyxImport;
    case HostEventName::TrackOnOffDidChange:
        return V9HostEventTrackOnOffDidChange;
    case HostEventName::TrackParameterDidChange:
        return V9HostEventTrackParameterDidChange;
    case HostEventName::ProgramParameterDidChange:
        return V9HostEventProgramParameterDidChange;
    case HostEventName::MasterEffectRoutingParameterDidChange:
        return V9HostEventMasterEffectRoutingParameterDidChange;
    case HostEventName::MasterEffectParameterDidChanges:
        return V9HostEventMasterEffectParameterDidChanges;
    case HostEventName::InsertEffectRoutingParameterDidChange:
        return V9HostEventInsertEffectRoutingParameterDidChange;
    case HostEventName::InsertEffectParameterDidChange:
        return V9HostEventInsertEffectParameterDidChange;
    case HostEventName::ProgramNameDidChange:
        return V9HostEventProgramNameDidChange;
    case HostEventName::CurrentTrackNumberDidChange:
        return V9HostEventCurrentTrackNumberDidChange;
    case HostEventName::MultisoundNameDidChange:
        return V9HostEventMultisoundNameDidChange;
    case HostEventName::CombinationDidChange:
        return V9HostEventCombinationDidChange;
    case HostEventName::ProgramDidChange:
        return V9HostEventProgramDidChange;
    }
    // Reached only by a number outside the enumeration, since each enumerator returns above; with
    // no default label, compilers that check switches can report a forgotten name.
    return {};
}

} // namespace zem
