/*
 * Checks a sound set against the fixed source layout and the rules its samples, zones and names
 * must keep, and returns the faults as text; an empty list means none was found. Missing tables,
 * missing wave data or wrong row totals end the check early, because the walk over the sources
 * depends on them. The walk then visits each source's multisounds, their zones and its drum
 * sounds, and one Checker collects what they report.
 */
#include "engine/tonegen/SoundSetCheck.h"

#include "engine/tonegen/SoundSourceLayout.h"

#include <cstdlib>

namespace zem {
namespace {

// Holds the set by reference, so the set must outlive the checker; faults are kept in the order
// they are found.
struct Checker {
    const SoundSet& set;
    std::vector<std::string> out;

    void fail(const std::string& what) { out.push_back(what); }

    void stretch(const std::string& what, uint32_t start, uint32_t loopStart, uint32_t end, bool loopOn) {
        const uint32_t n = set.waveSampleCount;
        // Returns before any sample is read. Past this point end + 8 lies within the data, which
        // the reads after the end below rely on.
        if (start > end || loopStart > end || uint64_t(end) + kWaveReadGuard > n) {
            fail(what + ": outside the wave data");
            return;
        }
        const int16_t* w = set.waveData;
        // A stretch shorter than the pre-roll is tested only up to its end. Each sample at or over
        // the limit adds its own fault.
        for (int i = 0; i < SoundSetCheck::kPreRoll; ++i)
            if (start + uint32_t(i) < end && std::abs(w[start + uint32_t(i)]) >= SoundSetCheck::kPreRollLimit)
                fail(what + ": no pre-roll before the attack");
        if (loopOn) {
            // The unsigned difference cannot wrap, since loopStart <= end was established above.
            if (end - loopStart < uint32_t(SoundSetCheck::kMinLoopLength))
                fail(what + ": loop shorter than 9 samples");
            if (loopStart >= (1u << 26)) fail(what + ": loop start beyond 26 bits");
            if (uint64_t(loopStart) + kWaveReadGuard > n) return;
            // The 8-tap read runs past the end before the position wraps, so the samples there
            // must repeat the loop start. For a loop from 100 to 200, samples 200..207 must equal
            // 100..107.
            for (uint32_t k = 0; k < kWaveReadGuard; ++k)
                if (w[end + k] != w[loopStart + k]) {
                    fail(what + ": samples after the loop end differ from the loop start");
                    break;
                }
        } else {
            // The same read at the end of a one-shot must find zeros, or it would pick up whatever
            // sound is stored next.
            for (uint32_t k = 0; k < kWaveReadGuard; ++k)
                if (w[end + k] != 0) {
                    fail(what + ": one-shot does not end in silence");
                    break;
                }
        }
    }

    // With zero padding, the first zero ends the name and only zeros may follow. Without it a zero
    // is itself a fault, being below 0x20. One bad character ends the check, so a name reports at
    // most one fault.
    void name(const std::string& what, const uint8_t* bytes, int length, bool zeroPadded) {
        bool ended = false;
        for (int i = 0; i < length; ++i) {
            const uint8_t c = bytes[i];
            if (c == 0 && zeroPadded)
                ended = true;
            else if (ended || c < 0x20 || c > 0x7E) {
                fail(what + ": name outside the instrument character set");
                return;
            }
        }
        // A leading blank counts as empty even when letters follow it.
        if (bytes[0] == 0 || bytes[0] == ' ') fail(what + ": empty name");
    }
};

} // namespace

std::vector<std::string> SoundSetCheck::faults(const SoundSet& set, const SoundNameTables& names) {
    Checker c{set, {}};
    if (set.sources == nullptr || set.multisounds == nullptr || set.zones == nullptr ||
        set.drumSounds == nullptr) {
        c.fail("tables missing");
        return c.out;
    }
    // These three tests all run before the return, so one call can report them together.
    if (set.waveData == nullptr) c.fail("no wave data");
    if (set.multisoundCount != kMultisoundRowCount)
        c.fail("multisound row count " + std::to_string(set.multisoundCount));
    if (set.drumSoundCount != kDrumSoundRowCount)
        c.fail("drum-sound row count " + std::to_string(set.drumSoundCount));
    if (!c.out.empty()) return c.out;
    if (!soundTablesFitWave(set, set.waveSampleCount)) c.fail("tables do not fit the wave data");

    for (int s = 0; s < kSoundSourceCount; ++s) {
        const SoundSourceTable& t = set.sources[s];
        const std::string src = "source " + std::to_string(s);
        // The first row matters only when the source has rows; an empty source may hold any value
        // there.
        if (t.multisoundCount != kSoundSourceCounts[size_t(s)].multisounds ||
            (t.multisoundCount > 0 && t.multisoundFirst != multisoundRowBase(s)))
            c.fail(src + ": multisound rows");
        if (t.drumSoundCount != kSoundSourceCounts[size_t(s)].drumSounds ||
            (t.drumSoundCount > 0 && t.drumSoundFirst != drumSoundRowBase(s)))
            c.fail(src + ": drum-sound rows");
        // Source 1 must have the overflow flag set and every other source must have it clear.
        if ((s == 1) != (t.overflowToFirst != 0)) c.fail(src + ": clamp rule");
        int zones = 0;
        for (int m = 0; m < t.multisoundCount; ++m) {
            const MultisoundRecord& ms = set.multisounds[t.multisoundFirst + m];
            const std::string what = src + " multisound " + std::to_string(m);
            // Added before the range test, so a multisound skipped below still counts towards the
            // source's zone total.
            zones += ms.zoneCount;
            if (ms.zoneCount == 0) c.fail(what + ": no zones");
            if (ms.firstZone < 0 || int64_t(ms.firstZone) + ms.zoneCount > t.zoneCount) {
                c.fail(what + ": zones outside the source's zone table");
                continue;
            }
            // Starting at -1 makes key 0 the lowest key of the first zone and rejects a negative
            // top key.
            int previousTop = -1;
            for (int z = 0; z < ms.zoneCount; ++z) {
                const ZoneRecord& zone = set.zones[t.zoneFirst + ms.firstZone + z];
                const std::string zw = what + " zone " + std::to_string(z);
                if (zone.topKey <= previousTop) c.fail(zw + ": top keys not rising");
                // Limits how far a zone is transposed upwards, which is greatest at its top key.
                if (zone.topKey - zone.root() > kMaxRootDistance)
                    c.fail(zw + ": root too far below the top key");
                // The lowest key of a zone is one above the previous top: with a previous top of
                // 59 and a root of 72, the distance is 72 - 60 = 12. The first zone is exempt.
                if (z > 0 && zone.root() - (previousTop + 1) > kMaxRootDistance)
                    c.fail(zw + ": root too far above the keys");
                if (zone.fineTune < -100 || zone.fineTune > 99) c.fail(zw + ": fine tune");
                if (zone.level < -99 || zone.level > 99 || zone.decayScale < -99 || zone.decayScale > 99)
                    c.fail(zw + ": level");
                c.stretch(zw, zone.start, zone.loopStart(), zone.end, zone.loopOn());
                previousTop = zone.topKey;
            }
            // Multisound names share the row index of the multisound table, and the names are
            // optional.
            if (names.multisoundNames)
                c.name(what, names.multisoundNames[t.multisoundFirst + m].bytes,
                       SoundNameRow::kMultisoundNameLength, false);
        }
        // Sources 0 and 1 share the internal zone table; count each once below.
        if (s >= 2 && zones != t.zoneCount) c.fail(src + ": zone table size " + std::to_string(t.zoneCount));
        if (s == 0 && zones != kSource0ZoneCount) c.fail("source 0: " + std::to_string(zones) + " zones");
        if (s == 1 && zones != kSource1ZoneCount) c.fail("source 1: " + std::to_string(zones) + " zones");
        if (s == 26 && (t.multisoundCount != 1 || zones != kSource26ZoneCount))
            c.fail("source 26: zone count");
        for (int d = 0; d < t.drumSoundCount; ++d) {
            const DrumSoundRecord& r = set.drumSounds[t.drumSoundFirst + d];
            // Drum sounds are numbered from 1 in the messages, multisounds and zones from 0. The
            // name lookup below likewise starts one row past the source's base.
            const std::string what = src + " drum sound " + std::to_string(d + 1);
            c.stretch(what, r.start, r.loopStart(), r.end, r.loopOn());
            if (names.drumSoundNames)
                c.name(what, names.drumSoundNames[drumSoundNameRowBase(s) + 1 + d].bytes,
                       SoundNameRow::kDrumSoundNameLength, true);
        }
    }
    return c.out;
}

} // namespace zem
