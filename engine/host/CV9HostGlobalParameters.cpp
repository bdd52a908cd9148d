// Global parameters: setter and getter by GlobalParameterId over the GlobalRecord.
#include "engine/host/CV9Host.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/GlobalParameters.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace zem {

namespace {

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) {
    return std::min(std::max(v, lo), hi);
}

// The decimal value of the text's leading digits after optional blanks and a sign,
// saturating instead of overflowing; 0 when there are none or no text.
int32_t leadingInteger(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t v = 0;
    // The cap is applied after each digit, so v is at most 1 << 30 when it is multiplied by ten.
    // The product fits in 64 bits, and the result, negated or not, fits in int32_t.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        v = std::min<int64_t>(v * 10 + (*text - '0'), 1 << 30);
    return int32_t(negative ? -v : v);
}

// The upper bound matters as much as the lower one: callers use an accepted type as a row in
// scaleOffset, so it must stay below kScaleRowCount.
bool isUserScale(uint8_t type) {
    return type >= kFirstUserScaleType && type < GlobalRecord::kScaleRowCount;
}

} // namespace

// The table row for the id picks the byte, the storing rule and the limits. An id outside the
// table changes nothing, and out-of-range values are clamped rather than refused.
void CV9Host::setGlobalParameter(int32_t id, int32_t alternativeValue, int32_t value, int32_t,
                                 const char* text) {
    if (id < 0 || id >= kGlobalParameterCount) return;
    const GlobalParameterRow& row = kGlobalParameterRows[id];
    const int32_t source = row.fromAlternative ? alternativeValue : value;
    uint8_t* g = global->bytes;

    std::unique_lock<EngineMutex> lock(engineLock);
    // A reference into the shared record, so it may be used only while the lock is held. The
    // 16-bit stores also write the byte after it.
    uint8_t& b = g[row.byte];
    switch (row.store) {
    case GlobalStore::None:
        return;
    case GlobalStore::Toggle:
        // The passed value is ignored: each call flips the bit, and a second call restores it.
        b = uint8_t(b ^ row.bit);
        return;
    case GlobalStore::Signed:
    case GlobalStore::Unsigned:
        // A negative value keeps its low eight bits, so -5 is stored as 251 and the getter turns
        // it back with readSigned8.
        b = uint8_t(clampTo(source, row.minimum, row.maximum));
        return;
    case GlobalStore::Flag:
        b = uint8_t(source > 0);
        return;
    case GlobalStore::StepValue:
        // The source is an index. The record receives the table value at that index, which the
        // getter has to search for.
        writeLe16(&b, kGlobalStepValues[clampTo(source, row.minimum, row.maximum)]);
        return;
    case GlobalStore::Tune:
        writeLe16(&b, uint16_t(clampTo(source, row.minimum, row.maximum)));
        return;
    case GlobalStore::TuneText:
        writeLe16(&b, uint16_t(clampTo(leadingInteger(text), row.minimum, row.maximum)));
        return;
    case GlobalStore::ScaleType: {
        b = uint8_t(clampTo(source, row.minimum, row.maximum));
        // Choosing a user scale also repairs its stored offsets: a byte holding 120 becomes 99,
        // one holding -128 becomes -99.
        if (isUserScale(b))
            for (int note = 0; note < GlobalRecord::kScaleNoteCount; ++note) {
                uint8_t& cents = g[GlobalRecord::scaleOffset(b, note)];
                cents = uint8_t(clampTo(readSigned8(cents), -99, 99));
            }
        return;
    }
    case GlobalStore::ScaleOffset:
    case GlobalStore::ScaleOffsetText: {
        const uint8_t type = g[GlobalRecord::kScaleType];
        if (!isUserScale(type)) return; // the built-in scales are fixed
        // Here alternativeValue is the note, not a value to store. A note outside the scale falls
        // on its first or last entry.
        const int note = clampTo(alternativeValue, 0, GlobalRecord::kScaleNoteCount - 1);
        const int32_t cents = row.store == GlobalStore::ScaleOffset ? value : leadingInteger(text);
        g[GlobalRecord::scaleOffset(type, note)] = uint8_t(clampTo(cents, row.minimum, row.maximum));
        return;
    }
    case GlobalStore::Channel: {
        b = uint8_t(clampTo(source, row.minimum, row.maximum));
        // Copied while the lock is held, because b refers to the shared record. The move to the
        // new channel takes engineLock for itself.
        const uint8_t channel = b;
        lock.unlock();
        if (getMode() == kHostModeProgram) moveProgramModeToGlobalChannel(channel);
        return;
    }
    case GlobalStore::OutputLevel:
        // The render cycle reads the level index every block as its output-gain target.
        b = uint8_t(clampTo(source, row.minimum, row.maximum));
        return;
    }
}

// Reverses the setter's encoding for each kind of store. The index counts only for scale offsets;
// unknown ids and the text-driven stores read as 0.
int32_t CV9Host::getGlobalParameter(int32_t id, int32_t index, int32_t) const {
    if (id < 0 || id >= kGlobalParameterCount) return 0;
    const GlobalParameterRow& row = kGlobalParameterRows[id];
    const uint8_t* g = global->bytes;
    const uint8_t b = g[row.byte];
    switch (row.store) {
    case GlobalStore::None:
    case GlobalStore::TuneText:
    case GlobalStore::ScaleOffsetText:
        return 0;
    case GlobalStore::Toggle:
        return (b & row.bit) ? 1 : 0;
    case GlobalStore::Signed:
        return readSigned8(b);
    case GlobalStore::Unsigned:
    case GlobalStore::Flag:
    case GlobalStore::Channel:
    case GlobalStore::ScaleType:
    case GlobalStore::OutputLevel:
        return b;
    case GlobalStore::StepValue: {
        // 8 and any value not in the table read as 0.
        const uint16_t step = readLe16(g + row.byte);
        for (int i = 1; i < int(std::size(kGlobalStepValues)); ++i)
            if (kGlobalStepValues[i] == step) return i;
        return 0;
    }
    case GlobalStore::Tune:
        return readLe16(g + row.byte);
    case GlobalStore::ScaleOffset: {
        const uint8_t type = g[GlobalRecord::kScaleType];
        // Only the upper bound is checked, so the offsets of built-in scales can be read although
        // the setter refuses to change them.
        if (type >= GlobalRecord::kScaleRowCount) return 0;
        const int note = clampTo(index, 0, GlobalRecord::kScaleNoteCount - 1);
        return readSigned8(g[GlobalRecord::scaleOffset(type, note)]);
    }
    }
    return 0;
}

// In program mode every playing part listens on the global channel, and so does the
// program mode's own track unless an audition is borrowing the parts.
void CV9Host::moveProgramModeToGlobalChannel(uint8_t channel) {
    std::lock_guard<EngineMutex> lock(engineLock);
    auto setChannel = [channel](TrackRecord& t) {
        uint8_t& b = t.bytes[TrackRecord::kChannel];
        // Only the channel bits are replaced; the other bits of the byte keep their state.
        b = uint8_t((b & ~TrackRecord::kChannelMask) | (channel & TrackRecord::kChannelMask));
    };
    for (auto& t : playingTracks) setChannel(t);
    if (!auditions.soundAudition()) {
        // The program mode's track is updated first and then copied whole, so the edit data and
        // playing track 0 agree.
        setChannel(programMode.track);
        playingTracks[0] = programMode.track;
    }
}

} // namespace zem
