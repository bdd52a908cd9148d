// The program browser's nine status records: the flagged-field write, the read that
// first fills the multisound and drum-sound records from the current track, and the
// plain copy the browser takes of a stored record. Main thread.
#include "engine/host/CV9Host.h"

#include <cstring>

namespace zem {

namespace {

// The limit is inclusive on the earlier side: card 25 gives kLaterModel 0, card 26 gives 1.
constexpr int32_t kLastCardBeforeLaterModels = 25;
constexpr uint8_t kMultisoundView = 2;
constexpr uint8_t kDrumSoundView = 3;

// Guards the indexing of browserStatus. The type arrives as a plain int32_t, so negative values
// have to be refused before the cast to size_t.
bool validBrowserType(int32_t type) {
    return type >= 0 && type < kBrowserTypeCount;
}

// Fields copied for each flag bit: (bit, offset, width in bytes).
struct FlaggedField {
    uint32_t bit;
    size_t offset;
    size_t width;
};
// A field needs a row here to be copied by writeBrowserStatus. The width must equal the field's
// size in the record, or the copy would reach into its neighbour.
constexpr FlaggedField kFlaggedFields[] = {
    {tagV9BrowserStatus::kHasInstrument, tagV9BrowserStatus::kInstrument, 4},
    {tagV9BrowserStatus::kHasCharacter, tagV9BrowserStatus::kCharacter, 4},
    {tagV9BrowserStatus::kHasView, tagV9BrowserStatus::kView, 1},
    {tagV9BrowserStatus::kHasSpare, tagV9BrowserStatus::kSpare, 1},
    {tagV9BrowserStatus::kHasCard, tagV9BrowserStatus::kCard, 4},
    {tagV9BrowserStatus::kHasSound, tagV9BrowserStatus::kSound, 4},
    {tagV9BrowserStatus::kHasLaterModel, tagV9BrowserStatus::kLaterModel, 4},
};

} // namespace

int32_t CV9Host::getBrowserType() const {
    return currentBrowserType.load(std::memory_order_relaxed);
}

void CV9Host::writeBrowserStatus(int32_t type, const tagV9BrowserStatus* record) {
    if (!validBrowserType(type) || !record) return;
    const tagV9BrowserStatus given = *record; // the record may be the stored one
    tagV9BrowserStatus& stored = browserStatus[size_t(type)];
    const uint32_t flags = given.u32(tagV9BrowserStatus::kFlags);
    for (const FlaggedField& f : kFlaggedFields)
        if (flags & f.bit) std::memcpy(stored.bytes + f.offset, given.bytes + f.offset, f.width);
    // Flags accumulate: stored 0x1 and given 0x4 leave 0x5. A write cannot take a flag back;
    // clearBrowserStatus resets the record.
    stored.setU32(tagV9BrowserStatus::kFlags, stored.u32(tagV9BrowserStatus::kFlags) | flags);
    // readBrowserStatus stores the type before it calls here, so this test already sees the new
    // type.
    if (type == kBrowserCombination && getBrowserType() != kBrowserNone) {
        const int32_t view = given.bytes[tagV9BrowserStatus::kView];
        notify([view](CV9HostListener* l) { l->browserStatusWritten(view); });
    }
}

// Expects one of the three sound browser types: whatever is neither drum sound nor oscillator 1 is
// answered from oscillator 2. The fields are set directly, without going through the flag table.
void CV9Host::refreshSoundBrowserStatus(int32_t type) {
    const int track = getCurrentTrack();
    int32_t card = 0;
    int32_t sound = 0;
    uint16_t instrument = 0;
    uint8_t view = kMultisoundView;
    if (type == kBrowserDrumSound) {
        card = getTrackDrumKeySoundBank(track);
        sound = getTrackDrumKeySoundIndex(track);
        instrument = SoundNameTable::category(soundNames.drumSoundRow(card, sound));
        view = kDrumSoundView;
    } else {
        const bool osc1 = type == kBrowserOsc1Multisound;
        card = osc1 ? getTrackOsc1SoundBank(track) : getTrackOsc2SoundBank(track);
        sound = osc1 ? getTrackOsc1SoundIndex(track) : getTrackOsc2SoundIndex(track);
        instrument = SoundNameTable::category(soundNames.multisoundRow(card, sound));
    }
    tagV9BrowserStatus& stored = browserStatus[size_t(type)];
    stored.setI32(tagV9BrowserStatus::kCard, card);
    stored.setI32(tagV9BrowserStatus::kSound, sound);
    stored.setU32(tagV9BrowserStatus::kInstrument, instrument);
    // Clearing this keeps a character chosen for an earlier instrument from standing beside the
    // new one.
    stored.setU32(tagV9BrowserStatus::kCharacter, 0);
    stored.bytes[tagV9BrowserStatus::kView] = view;
    stored.setI32(tagV9BrowserStatus::kLaterModel, card > kLastCardBeforeLaterModels ? 1 : 0);
    stored.setU32(tagV9BrowserStatus::kFlags,
                  stored.u32(tagV9BrowserStatus::kFlags) | tagV9BrowserStatus::kEngineFilled);
}

// The type is stored and announced even when it is out of range; only the record work is skipped
// then.
void CV9Host::readBrowserStatus(int32_t type, const tagV9BrowserStatus* record) {
    currentBrowserType.store(type, std::memory_order_relaxed);
    if (validBrowserType(type)) {
        if (!record &&
            (type == kBrowserOsc1Multisound || type == kBrowserOsc2Multisound || type == kBrowserDrumSound))
            refreshSoundBrowserStatus(type);
        // With a null record the stored one is written onto itself. Its bytes stay the same, but
        // the combination notification is still considered.
        writeBrowserStatus(type, record ? record : &browserStatus[size_t(type)]);
    }
    const int32_t shown = type;
    notify([shown](CV9HostListener* l) { l->browserStatusChanged(shown); });
}

// On false, out is left untouched. On true the caller owns a copy that later writes do not change.
bool CV9Host::copyBrowserStatus(int32_t type, tagV9BrowserStatus* out) const {
    if (!validBrowserType(type) || !out) return false;
    *out = browserStatus[size_t(type)];
    return true;
}

// Listeners are not told of this reset.
void CV9Host::clearBrowserStatus() {
    currentBrowserType.store(kBrowserNone, std::memory_order_relaxed);
    for (auto& record : browserStatus) record = tagV9BrowserStatus{};
}

} // namespace zem
