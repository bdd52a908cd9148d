// Automation parameters read back: normalised values, names and display texts of
// the 121 indexes, and the parameter and program counts. Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/AutomationParameterNames.h"
#include "engine/host/AutomationParameters.h"

#include <cstdio>
#include <string>

namespace zem {

namespace {

constexpr int32_t kPanCentre = 50;
constexpr int32_t kPluginPrograms = 100;

enum class AutomationDisplay { Decimal, Pan, Switch };

// How each of the fifteen entries shows its value.
constexpr AutomationDisplay kEntryDisplays[kAutomationEntriesPerTrack] = {
    AutomationDisplay::Decimal, AutomationDisplay::Pan,     AutomationDisplay::Switch,
    AutomationDisplay::Switch,  AutomationDisplay::Switch,  AutomationDisplay::Decimal,
    AutomationDisplay::Decimal, AutomationDisplay::Decimal, AutomationDisplay::Decimal,
    AutomationDisplay::Decimal, AutomationDisplay::Decimal, AutomationDisplay::Decimal,
    AutomationDisplay::Decimal, AutomationDisplay::Decimal, AutomationDisplay::Decimal,
};

// Index 0 belongs to no track, so it fails here along with negatives and anything at or past the
// count. Callers rely on this test before they split index - 1 into a track and an entry.
bool isTrackAutomationIndex(int32_t index) {
    return index >= 1 && index < kAutomationParameterCount;
}

// Pan 0..100: "CNT" at 50, "L<n>" / "R<n>" by the distance from the centre.
std::string panText(int32_t v) {
    if (v == kPanCentre) return "CNT";
    char text[16];
    // The letter carries the side and the number is the distance from 50, so 30 gives "L20" and 75
    // gives "R25".
    std::snprintf(text, sizeof text, "%c%d", v > kPanCentre ? 'R' : 'L',
                  int(v > kPanCentre ? v - kPanCentre : kPanCentre - v));
    return text;
}

} // namespace

float CV9Host::getParameter(int32_t index) {
    if (!isTrackAutomationIndex(index)) return 0.0f;
    // Each track owns fifteen consecutive indexes, starting at 1. Index 17 gives 16 / 15 = 1 and
    // 16 % 15 = 1, which is the pan entry of track 1.
    const int32_t track = (index - 1) / kAutomationEntriesPerTrack;
    const int32_t entry = (index - 1) % kAutomationEntriesPerTrack;
    const int32_t playingMode = getMode();
    // From the first send entry on, a value is read in Multi mode alone; in other modes these
    // entries report 0 before the track is touched.
    if (entry >= kAutomationSend1Entry && playingMode != kHostModeMulti) return 0.0f;
    const AutomationEntry& e = kAutomationEntries[entry];
    int32_t v = 0;
    switch (playingMode) {
    case kHostModeProgram:
        v = GetProgramTrackParameter(track, e.trackParameter, 0, 0);
        break;
    case kHostModeMulti:
        v = GetMultiTrackParameter(track, e.trackParameter, 0, 0);
        break;
    default:
        v = GetCombiTrackParameter(track, e.trackParameter, 0, 0);
        break;
    }
    return automationFromValue(e, v);
}

std::string CV9Host::getParameterName(int32_t index) {
    return automationParameterName(index);
}

// Works from the track's own value rather than the normalised one getParameter returns, so the
// text shows the units of the parameter. An index outside the track entries gives an empty string.
std::string CV9Host::getParameterDisplay(int32_t index) {
    if (!isTrackAutomationIndex(index)) return {};
    const int32_t track = (index - 1) / kAutomationEntriesPerTrack;
    const int32_t entry = (index - 1) % kAutomationEntriesPerTrack;
    const int32_t v = getTrackParameter(track, kAutomationEntries[entry].trackParameter, 0, 0);
    switch (kEntryDisplays[entry]) {
    case AutomationDisplay::Pan:
        return panText(v);
    case AutomationDisplay::Switch:
        // Exactly 1 counts as on; any other value reads "OFF".
        return v == 1 ? "ON" : "OFF";
    case AutomationDisplay::Decimal:
        break;
    }
    return std::to_string(v);
}

// All parameters sit in category 0, so any other category is reported as empty.
int32_t CV9Host::getParameterCount(int32_t category) const {
    return category == 0 ? kAutomationParameterCount : 0;
}

int32_t CV9Host::getProgramCount() const {
    return kPluginPrograms;
}

} // namespace zem
