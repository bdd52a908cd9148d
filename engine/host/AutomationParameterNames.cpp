/*
 * Builds the display names of the automation parameters in one fixed table and hands out pointers
 * into it. Callers do not own the text, which stays valid while the program runs, and an index out
 * of range gives an empty string, not null.
 */
#include "engine/host/AutomationParameterNames.h"

#include "engine/host/AutomationParameters.h"

#include <array>
#include <cstdio>

namespace zem {

namespace {

// The order must match kAutomationEntries, since both are indexed by entry number.
constexpr const char* kEntryNames[kAutomationEntriesPerTrack] = {
    "Level",           "Pan",       "Mute",       "Solo",        "IFX Switch", "OSC Balance",
    "VDF Cutoff",      "Resonance", "VDF EG Int", "Attack Time", "Decay Time", "Release Time",
    "Dry/Wet Balance", "Send1",     "Send2",
};

constexpr size_t kNameCapacity = 32; // longest is "Track8 Dry/Wet Balance"

using NameTable = std::array<std::array<char, kNameCapacity>, kAutomationParameterCount>;

NameTable buildNames() {
    NameTable names{};
    std::snprintf(names[0].data(), kNameCapacity, "%s", "Master Volume");
    for (int32_t index = 1; index < kAutomationParameterCount; ++index) {
        // Reverses automationIndex: index 17 gives track 1 and entry 1, hence "Track2 Pan", as
        // tracks are shown from 1.
        const int32_t track = (index - 1) / kAutomationEntriesPerTrack;
        const int32_t entry = (index - 1) % kAutomationEntriesPerTrack;
        std::snprintf(names[size_t(index)].data(), kNameCapacity, "Track%d %s", int(track + 1),
                      kEntryNames[entry]);
    }
    return names;
}

} // namespace

const char* automationEntryName(int32_t entry) {
    if (entry < 0 || entry >= kAutomationEntriesPerTrack) return "";
    return kEntryNames[entry];
}

const char* automationParameterName(int32_t index) {
    // Initialisation of a local static runs once even when several threads make the first call.
    static const NameTable names = buildNames();
    if (index < 0 || index >= kAutomationParameterCount) return "";
    return names[size_t(index)].data();
}

} // namespace zem
