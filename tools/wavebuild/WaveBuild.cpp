// wavebuild: writes the engine's sound set from a General MIDI SoundFont as one matched
// pair: the scrambled wave data file and the C++ source of the multisound, zone,
// drum-sound, name and category tables. Same SoundFont in, same bytes out.
//   wavebuild <soundfont.sf2> <v9pl.dat> <GeneratedSoundTables.cpp>
#include "tools/wavebuild/PitchReading.h"
#include "tools/wavebuild/RegionBuilder.h"
#include "tools/wavebuild/SoundCatalog.h"
#include "tools/wavebuild/SoundFontReader.h"
#include "tools/wavebuild/TableWriter.h"

#include "engine/tonegen/SoundSetCheck.h"
#include "engine/tonegen/SoundSourceLayout.h"
#include "engine/tonegen/WaveScramble.h"
#include "tools/pitchreading/PitchReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <tuple>

using namespace wavebuild;
using namespace zem;

namespace {

constexpr int kVelocity = 100; // the velocity layer taken from the SoundFont
constexpr int kDrumKitBank = 128;
constexpr double kMelodicSeconds = 12.0;       // longest one-shot of a multisound
constexpr double kDrumSeconds = 8.0;           // longest drum sound
constexpr double kTargetRms = 0.1;             // loudness of a sample's first second (-20 dBFS)
constexpr uint64_t kMaxWaveBytes = 2ull << 26; // loop starts address 2^26 samples
constexpr int kMaxRoot = SoundSetCheck::kMaxRootDistance;
constexpr int kMaxRetune = 60; // cents a measured fundamental may correct the tuning by
constexpr int kMiddleC = 60;
constexpr int kMaxReadDown = 24;        // semitones below its root a zone's pitch is read at
constexpr double kSteadyReading = 15.0; // cents the two halves of a reading agree within
constexpr double kInTune = 9.0;         // cents every reading of a zone in tune lies within
constexpr int kMaxDown = 5;             // semitones a merged zone may play its sample below its root
constexpr int kBottomKey = 36;          // C2: the lowest key a merged zone keeps within kMaxRoot of its root

struct ZoneDraft {
    int top = 127;
    int root = 60;
    int tuneCents = 0;
    int region = -1;
    int fixedKey = -1;    // fixed-pitch zone: the kit key whose pitch it keeps
    int lastKey = 127;    // the highest key the SoundFont's preset plays
    int reach = kMaxRoot; // semitones above its root the zone's sample may play
};

struct MultisoundDraft {
    MultisoundPick pick;
    std::vector<ZoneDraft> zones;
};

struct DrumDraft {
    DrumPick pick;
    int region = -1;
    int tuneCents = 0; // pitch against the recorded sample
};

class Builder {
public:
    explicit Builder(const SoundFontReader& font) : font_(font) {}

    bool run(const std::string& wavePath, const std::string& tablesPath);
    const std::string& error() const { return error_; }

private:
    int region(const SfZone& z, double maxSeconds, const SfZone* partner = nullptr);
    const SfZone* layerZone(const SfPreset& p, int key, const SfZone** partner = nullptr) const;
    double loopUnsteadiness(const SfZone& z) const;
    std::vector<ZoneDraft> melodicZones(const MultisoundPick& pick);
    std::vector<ZoneDraft> kitZones(const MultisoundPick& pick);
    DrumDraft drumSound(const DrumPick& pick);
    bool buildRegions();
    void fitZones(std::vector<ZoneDraft>& zones, int maxZones) const;
    void balance(std::vector<MultisoundDraft*> sounds, int total) const;

    const SoundFontReader& font_;
    std::vector<RegionSource> regionSources_;
    std::map<std::tuple<int, int64_t, int64_t, bool, int64_t, int64_t, double, int>, int> regionIndex_;
    std::vector<int> regionSample_;
    std::vector<int> regionPartner_; // the sample mixed in (the other side of a stereo pair), or -1
    mutable std::map<std::tuple<int, int64_t, int64_t>, double> unsteadiness_;
    std::vector<Region> regions_;
    std::string error_;
};

int Builder::region(const SfZone& z, double maxSeconds, const SfZone* partner) {
    const auto key = std::make_tuple(z.sample, z.start, z.end, z.loop, z.loopStart, z.loopEnd, maxSeconds,
                                     partner ? partner->sample : -1);
    const auto found = regionIndex_.find(key);
    if (found != regionIndex_.end()) return found->second;
    RegionSource s;
    s.rate = font_.samples()[size_t(z.sample)].rate;
    s.start = z.start;
    s.end = z.end;
    s.loop = z.loop;
    s.loopStart = z.loopStart;
    s.loopEnd = z.loopEnd;
    s.maxSeconds = maxSeconds;
    s.targetRms = kTargetRms;
    // The recorded note: the root key's frequency less the zone's tuning.
    s.pitch = 440.0 * std::pow(2.0, (z.root - 69) / 12.0 - z.tuneCents / 1200.0);
    const int id = int(regionSources_.size());
    regionSources_.push_back(s);
    regionSample_.push_back(z.sample);
    regionPartner_.push_back(partner ? partner->sample : -1);
    regionIndex_[key] = id;
    return id;
}

// How much a looped zone's level moves as its loop plays: the spread in dB of its 50 ms
// RMS levels over the loop played twice (so the wrap counts). Cached by sample and loop.
double Builder::loopUnsteadiness(const SfZone& z) const {
    const auto key = std::make_tuple(z.sample, z.loopStart, z.loopEnd);
    if (const auto found = unsteadiness_.find(key); found != unsteadiness_.end()) return found->second;
    const std::vector<float> f = font_.readSample(z.sample);
    const int64_t length = z.loopEnd - z.loopStart;
    const int64_t frame = int64_t(0.05 * font_.samples()[size_t(z.sample)].rate);
    double lo = 1e9, hi = -1e9;
    if (length > 0 && int64_t(f.size()) >= z.loopEnd) {
        for (int64_t t = 0; t + frame <= 2 * length; t += frame / 2) {
            double sum = 0;
            for (int64_t i = t; i < t + frame; ++i) {
                const double x = f[size_t(z.loopStart + i % length)];
                sum += x * x;
            }
            const double db = 10.0 * std::log10(std::max(sum / double(frame), 1e-20));
            lo = std::min(lo, db), hi = std::max(hi, db);
        }
    }
    const double spread = hi >= lo ? hi - lo : 0.0;
    unsteadiness_[key] = spread;
    return spread;
}

// The zone that plays key at the chosen velocity, preferring a mono or left sample and,
// where the preset layers samples of very different lengths on the key, the longest (a
// guitar over the short sine that adds its feedback). Of two looped samples over the
// same keys, the two sides of a stereo recording: where they share their start, end and
// loop, both play, mixed (partner names the second); otherwise the one whose loop holds
// its level best plays alone, so that a held note does not pulse with its loop.
const SfZone* Builder::layerZone(const SfPreset& p, int key, const SfZone** partner) const {
    const SfZone* best = nullptr;
    const SfZone* other = nullptr;
    for (const SfZone& z : p.zones) {
        if (key < z.keyLow || key > z.keyHigh || z.end - z.start < 16) continue;
        const bool layer = z.velLow <= kVelocity && kVelocity <= z.velHigh;
        if (!layer) continue;
        if (!best) {
            best = &z;
            continue;
        }
        const bool pair = z.loop && best->loop && z.keyLow == best->keyLow && z.keyHigh == best->keyHigh &&
                          z.sample != best->sample && !other;
        if (pair) {
            other = &z;
            continue;
        }
        const bool right = font_.samples()[size_t(z.sample)].channel == 2;
        const bool bestRight = font_.samples()[size_t(best->sample)].channel == 2;
        if ((bestRight && !right) ||
            (bestRight == right && z.end - z.start > 2 * (best->end - best->start))) {
            best = &z;
            other = nullptr;
        }
    }
    if (partner) *partner = nullptr;
    if (!other) return best;
    const bool shared =
        other->start == best->start && other->end == best->end && other->loopStart == best->loopStart &&
        other->loopEnd == best->loopEnd &&
        font_.samples()[size_t(other->sample)].rate == font_.samples()[size_t(best->sample)].rate;
    if (shared && other->root == best->root && other->tuneCents == best->tuneCents) {
        if (partner) *partner = other;
        return best;
    }
    return loopUnsteadiness(*other) + 0.5 < loopUnsteadiness(*best) ? other : best;
}

// Samples whose root and tuning the SoundFont's generators define in different ways: the
// sample's own pitch, an override of the root key, coarse and fine tune, and a pitch
// shift of the modulation envelope that holds at its sustain level.
struct TuningCase {
    int bank, program, key;
    const char* sample;
    int root, cents;
};
constexpr TuningCase kTuningCases[] = {
    {0, 0, 60, "P200 Piano D5(L)", 62, 0},   // root override, no tuning
    {0, 40, 60, "Violin B4(L)", 59, 12},     // override and fine tune
    {0, 80, 45, "Square Wave A1", 45, 5},    // fine tune
    {8, 80, 60, "Sine Wave high", 87, -600}, // the modulation envelope holds 6 semitones down
    {0, 48, 60, "Strings C#5L", 61, 0},      // the first of a pair of mono samples
};

bool checkTuning(const SoundFontReader& font, std::string& error) {
    for (const TuningCase& c : kTuningCases) {
        const SfPreset* p = font.preset(c.bank, c.program);
        const SfZone* z = nullptr;
        if (p)
            for (const SfZone& candidate : p->zones)
                if (c.key >= candidate.keyLow && c.key <= candidate.keyHigh &&
                    font.samples()[size_t(candidate.sample)].name == c.sample && !z)
                    z = &candidate;
        if (!z) {
            error = std::string("tuning check: no \"") + c.sample + "\" in preset " + std::to_string(c.bank) +
                    ":" + std::to_string(c.program);
            return false;
        }
        if (z->root != c.root || z->tuneCents != c.cents) {
            error = std::string("tuning check: \"") + c.sample + "\" resolves to root " +
                    std::to_string(z->root) + " and " + std::to_string(z->tuneCents) + " cents, not " +
                    std::to_string(c.root) + " and " + std::to_string(c.cents);
            return false;
        }
    }
    return true;
}

// Samples whose sound lies away from the pitch their root and tuning give, with the cents
// added to their tuning and a preset and key that play each. A guitar's harmonics sound
// two octaves above the fretted note their roots name; taken an octave down they sound an
// octave above the key, in the register of a harmonic, where the key's own period holds
// them (two octaves up, three periods of the harmonic fall within one of a fourth above
// the key, and the note reads a fourth sharp).
struct SampleCorrection {
    int bank, program, key;
    const char* sample;
    int cents;
};
constexpr SampleCorrection kSampleCorrections[] = {
    {0, 31, 28, "Harmonics 7", -1200},  {0, 31, 33, "Harmonics 8", -1200},  {0, 31, 38, "Harmonics 9", -1200},
    {0, 31, 43, "Harmonics 10", -1200}, {0, 31, 50, "Harmonics 3", -1200},  {0, 31, 55, "Harmonics 4", -1200},
    {0, 31, 58, "Harmonics 5", -1200},  {0, 31, 64, "Harmonics 6", -1200},  {0, 31, 40, "Harmonics 1", -1200},
    {0, 31, 44, "Harmonics 2", -1200},  {0, 31, 46, "Harmonics 11", -1200},
};

// Presets that layer a pitched sound over a sound without one (wind, a sparkling noise
// loop) on the same keys: the pitched layer plays, so the key sounds its note.
struct PitchedLayer {
    int bank, program, key;
    const char* sample;
};
constexpr PitchedLayer kPitchedLayers[] = {
    {0, 96, 60, "Halo Pad(L)"}, // Ice Rain: the pad under the sparkle loop
    {0, 101, 60, "Vox C4"},     // Goblin: the voice under the wind
};

// Looped samples whose attack before the loop is cut short: played three octaves down, a
// whistle's 0.36 s onset, with its wobble, stretches to nearly three seconds and a held low
// note never reaches its steady loop. Below `belowKey` the zone starts `attackSeconds` (of
// the recording) before its loop; a split there would cost a zone that a set with a zone
// budget takes from another multisound, so the whistle's one zone starts so on every key.
struct ShortAttack {
    int bank, program, key;
    const char* sample;
    int belowKey;
    double attackSeconds;
};
constexpr ShortAttack kShortAttacks[] = {
    {0, 78, 60, "whistle", 128, 0.04}, // Whistle
    {0, 101, 60, "Vox C4", 128, 0.04}, // Goblin: the voice's onset glides up 45 cents, and at C2,
    // three octaves below its root, it stretches over the whole of a held note (read 15 cents flat)
};

// Samples that hold their pitch only a few semitones above their root: the zone above
// takes the keys beyond. The harp's B5 dies within 0.15 s into its ten-period tail loop,
// 30 dB down, when played more than half an octave up, and what rings on is the reverb of
// its strike, whose knock of the soundboard (556 Hz at the root) then lies ten semitones
// under the key: its C7 reads 250 cents sharp. The pizzicato section's B6 played at C6
// and at C7 reads 28 cents apart whatever its tuning (its players drift apart as the
// pluck decays, faster the higher it is played), so its E7 takes the keys above A6.
struct ShortReach {
    int bank, program, key;
    const char* sample;
    int semitones;
};
constexpr ShortReach kShortReaches[] = {
    {0, 46, 83, "Harp B5(L)", 6}, // Harp
    {0, 45, 83, "Pizz B6(L)", 6}, // Pizzicato
};

const SfZone* namedZone(const SoundFontReader& font, const SfPreset& p, int key, const char* sample) {
    for (const SfZone& z : p.zones)
        if (key >= z.keyLow && key <= z.keyHigh && z.velLow <= kVelocity && kVelocity <= z.velHigh &&
            font.samples()[size_t(z.sample)].name == sample)
            return &z;
    return nullptr;
}

int sampleCorrection(const SoundFontReader& font, const SfZone& z) {
    for (const SampleCorrection& c : kSampleCorrections)
        if (font.samples()[size_t(z.sample)].name == c.sample) return c.cents;
    return 0;
}

// Every sample of the two tables plays in its preset at its key.
bool checkSampleTables(const SoundFontReader& font, std::string& error) {
    auto missing = [&](int bank, int program, int key, const char* sample) {
        const SfPreset* p = font.preset(bank, program);
        if (p && namedZone(font, *p, key, sample)) return false;
        error = std::string("sample tables: no \"") + sample + "\" at key " + std::to_string(key) +
                " of preset " + std::to_string(bank) + ":" + std::to_string(program);
        return true;
    };
    for (const SampleCorrection& c : kSampleCorrections)
        if (missing(c.bank, c.program, c.key, c.sample)) return false;
    for (const PitchedLayer& l : kPitchedLayers)
        if (missing(l.bank, l.program, l.key, l.sample)) return false;
    for (const ShortAttack& a : kShortAttacks)
        if (missing(a.bank, a.program, a.key, a.sample)) return false;
    for (const ShortReach& r : kShortReaches)
        if (missing(r.bank, r.program, r.key, r.sample)) return false;
    return true;
}

std::vector<ZoneDraft> Builder::melodicZones(const MultisoundPick& pick) {
    std::vector<ZoneDraft> out;
    const SfPreset* p = font_.preset(pick.bank, pick.program);
    if (!p) p = font_.preset(0, pick.program);
    if (!p) return out;
    const char* pitchedLayer = nullptr;
    for (const PitchedLayer& l : kPitchedLayers)
        if (l.bank == p->bank && l.program == p->program) pitchedLayer = l.sample;
    // One zone per key split of the velocity layer, walking the keyboard upward.
    const SfZone* current = nullptr;
    std::vector<SfZone> corrected; // zones whose sample's tuning is corrected, kept while drafting
    corrected.reserve(256);        // at most two per key: pointers into it stay valid
    int lastKey = 0;
    for (int key = 0; key < 128; ++key) {
        const SfZone* partner = nullptr;
        const SfZone* z = layerZone(*p, key, &partner);
        if (const SfZone* named = pitchedLayer ? namedZone(font_, *p, key, pitchedLayer) : nullptr)
            z = named, partner = nullptr;
        if (z == nullptr) continue;
        lastKey = key;
        if (const int cents = sampleCorrection(font_, *z)) {
            corrected.push_back(*z);
            corrected.back().tuneCents += cents;
            z = &corrected.back();
        }
        for (const ShortAttack& a : kShortAttacks) {
            const SfSample& sample = font_.samples()[size_t(z->sample)];
            const int64_t start = z->loopStart - int64_t(a.attackSeconds * sample.rate);
            if (a.bank == p->bank && a.program == p->program && key < a.belowKey && z->loop &&
                sample.name == a.sample && start > z->start) {
                corrected.push_back(*z);
                corrected.back().start = start;
                z = &corrected.back();
            }
        }
        if (current && z->sample == current->sample && z->root == current->root &&
            z->tuneCents == current->tuneCents && z->start == current->start &&
            z->loopStart == current->loopStart) {
            out.back().top = key;
            continue;
        }
        current = z;
        ZoneDraft d;
        d.top = key;
        d.root = z->root;
        d.tuneCents = z->tuneCents;
        d.region = region(*z, kMelodicSeconds, partner);
        for (const ShortReach& r : kShortReaches)
            if (font_.samples()[size_t(z->sample)].name == r.sample) d.reach = r.semitones;
        if (z->scaleTuning == 0) d.fixedKey = z->root; // every key at the recorded pitch
        out.push_back(d);
    }
    for (ZoneDraft& d : out) {
        d.lastKey = lastKey;
        // Whole semitones of the tuning move the root; the rest stays as cents.
        const int shift = int(std::lround(d.tuneCents / 100.0));
        d.root = std::clamp(d.root - shift, 0, 127);
        d.tuneCents -= shift * 100;
    }
    fitZones(out, pick.maxZones);
    return out;
}

// Keys of a kit as fixed-pitch zones, core keys first when the zone count is limited.
std::vector<ZoneDraft> Builder::kitZones(const MultisoundPick& pick) {
    static const int kCoreKeys[] = {36, 38, 42, 46, 49, 51, 45, 48, 50, 39, 37, 44, 47,
                                    43, 41, 35, 40, 57, 53, 55, 54, 56, 52, 60, 61, 62,
                                    63, 64, 65, 66, 67, 68, 69, 70, 75, 76, 77};
    std::vector<ZoneDraft> out;
    for (int key : kCoreKeys) {
        if (int(out.size()) >= pick.maxZones) break;
        DrumPick d;
        d.kit = pick.program;
        d.key = key;
        const DrumDraft dd = drumSound(d);
        if (dd.region < 0) continue;
        ZoneDraft z;
        z.top = key;
        z.root = key;
        z.fixedKey = key;
        z.tuneCents = dd.tuneCents;
        z.region = dd.region;
        out.push_back(z);
    }
    std::sort(out.begin(), out.end(), [](const ZoneDraft& a, const ZoneDraft& b) { return a.top < b.top; });
    if (!out.empty()) out.back().top = std::min(127, out.back().root + kMaxRoot);
    return out;
}

DrumDraft Builder::drumSound(const DrumPick& pick) {
    DrumDraft d;
    d.pick = pick;
    const SfPreset* kits[] = {font_.preset(kDrumKitBank, pick.kit), font_.preset(kDrumKitBank, 0)};
    for (const SfPreset* kit : kits) {
        if (!kit) continue;
        // The key itself, else the nearest key of the kit that has a sound.
        for (int distance = 0; distance < 128 && d.region < 0; ++distance) {
            for (int key : {pick.key - distance, pick.key + distance}) {
                if (key < 0 || key > 127 || d.region >= 0) continue;
                if (const SfZone* z = layerZone(*kit, key)) {
                    // The sound keeps the pitch the kit gives it on its own key.
                    d.region = region(*z, kDrumSeconds);
                    d.tuneCents = z->tuneCents + 100 * (key - z->root);
                }
            }
        }
        if (d.region >= 0) break;
    }
    return d;
}

// Keeps every zone's keys within reach of its root, then merges zones until maxZones
// remain. A zone goes where its neighbours' roots lie closest together: its keys from
// kMaxDown below the root above go to the zone above, the rest to the zone below, which
// plays its sample upward. So no merge plays a sample far below its root, where it loses
// its brightness.
void Builder::fitZones(std::vector<ZoneDraft>& zones, int maxZones) const {
    std::vector<ZoneDraft> kept;
    for (ZoneDraft z : zones) {
        z.top = std::min(z.top, z.root + z.reach);
        if (!kept.empty() && z.top <= kept.back().top) continue;
        if (!kept.empty() && z.root - (kept.back().top + 1) > kMaxRoot)
            kept.back().top = std::min(kept.back().root + kMaxRoot, z.root - kMaxRoot - 1);
        kept.push_back(z);
    }
    // The last zone reaches kMaxRoot above its root; a one-shot's up to the preset's own
    // highest key: a plucked note the SoundFont stops (a muted guitar at C6) would die away
    // before it sounds, played that far above its root. Middle C sounds on every multisound.
    if (!kept.empty()) {
        ZoneDraft& last = kept.back();
        const int low = kept.size() > 1 ? kept[kept.size() - 2].top + 1 : 0;
        last.top = std::min(127, std::max(last.top, last.root + kMaxRoot));
        if (last.fixedKey < 0 && !regionSources_[size_t(last.region)].loop)
            last.top = std::max({low, last.root, kMiddleC, std::min(last.top, last.lastKey)});
    }
    // A zone cut back below the one before it has no keys left.
    zones.clear();
    for (const ZoneDraft& z : kept)
        if (zones.empty() || z.top > zones.back().top) zones.push_back(z);
    // Between two zones whose roots lie within their own keys (a multisampled instrument)
    // the split moves half way between the roots: each sample plays a little below and a
    // little above its root, rather than only below it.
    for (size_t i = 0; i + 1 < zones.size(); ++i) {
        const int low = i == 0 ? 0 : zones[i - 1].top + 1;
        const ZoneDraft& next = zones[i + 1];
        const bool ownKeys = zones[i].root >= low && zones[i].root <= zones[i].top;
        const bool nextOwnKeys = next.root > zones[i].top && next.root <= next.top;
        if (zones[i].fixedKey < 0 && next.fixedKey < 0 && ownKeys && nextOwnKeys)
            zones[i].top = std::min((zones[i].root + next.root) / 2, zones[i].root + zones[i].reach);
    }
    while (int(zones.size()) > std::max(1, maxZones)) {
        int best = -1;
        int bestCost = 1 << 20;
        for (size_t i = 0; i < zones.size(); ++i) {
            int cost;
            if (i + 1 == zones.size()) {
                // The last zone: the zone below plays its keys upward. Where they lie past
                // its reach, it may stop there if that still covers the preset's highest key
                // (the keys above lie beyond the instrument and fall silent): a last resort,
                // taken before a first zone whose keys would sound far below the next root.
                cost = zones[i].top - zones[i - 1].root;
                if (cost > zones[i - 1].reach) {
                    if (zones[i - 1].root + zones[i - 1].reach < std::min(zones[i].top, zones[i].lastKey))
                        continue;
                    cost = 2000;
                }
            } else if (i == 0) {
                // The first zone: the zone above plays its keys downward; after every other
                // merge where C2 then lies more than kMaxRoot below its root (a vibraphone's
                // C#7 sample four octaves down reads 20 cents away from its own pitch).
                cost = 1000 + (zones[1].root - 0);
                if (zones[1].root - kBottomKey > kMaxRoot) cost += 2000;
            } else {
                const int newTop =
                    std::max(zones[i - 1].top, std::min(zones[i].top, zones[i + 1].root - kMaxDown - 1));
                if (newTop - zones[i - 1].root > zones[i - 1].reach) continue;
                cost = zones[i + 1].root - zones[i - 1].root;
            }
            if (cost < bestCost) best = int(i), bestCost = cost;
        }
        if (best < 0) break;
        const size_t i = size_t(best);
        if (i + 1 == zones.size()) {
            zones[i - 1].top = std::min(zones[i].top, zones[i - 1].root + zones[i - 1].reach);
        } else if (i > 0) {
            zones[i - 1].top =
                std::max(zones[i - 1].top, std::min(zones[i].top, zones[i + 1].root - kMaxDown - 1));
        }
        zones.erase(zones.begin() + long(i));
    }
}

// Merges zones of the sounds with the most zones for their share, or splits the widest,
// until the sounds hold exactly total zones.
void Builder::balance(std::vector<MultisoundDraft*> sounds, int total) const {
    auto count = [&] {
        int n = 0;
        for (const MultisoundDraft* m : sounds) n += int(m->zones.size());
        return n;
    };
    while (count() > total) {
        MultisoundDraft* most = nullptr;
        double share = 0;
        for (MultisoundDraft* m : sounds) {
            const double s = double(m->zones.size()) / double(std::max(1, m->pick.maxZones));
            if (m->zones.size() > 1 && s > share) most = m, share = s;
        }
        if (!most) break;
        const size_t before = most->zones.size();
        fitZones(most->zones, int(before) - 1);
        if (most->zones.size() == before) break;
    }
    while (count() < total) {
        MultisoundDraft* widest = nullptr;
        size_t at = 0;
        int width = 0;
        for (MultisoundDraft* m : sounds) {
            if (m->zones.size() >= 255) continue;
            for (size_t i = 0; i < m->zones.size(); ++i) {
                const int low = i == 0 ? 0 : m->zones[i - 1].top + 1;
                if (m->zones[i].top - low > width) {
                    width = m->zones[i].top - low;
                    widest = m;
                    at = i;
                }
            }
        }
        if (!widest) break;
        // Two zones over the same stretch: the lower takes the lower half of the keys.
        ZoneDraft lower = widest->zones[at];
        const int low = at == 0 ? std::max(0, lower.root - kMaxRoot) : widest->zones[at - 1].top + 1;
        lower.top = low + (lower.top - low) / 2;
        widest->zones.insert(widest->zones.begin() + long(at), lower);
    }
}

bool Builder::buildRegions() {
    std::vector<std::vector<float>> frames(font_.samples().size());
    std::map<std::pair<int, int>, std::vector<float>> mixes; // the two sides of a pair, averaged
    for (size_t i = 0; i < regionSources_.size(); ++i) {
        for (int sample : {regionSample_[i], regionPartner_[i]}) {
            if (sample < 0) continue;
            std::vector<float>& f = frames[size_t(sample)];
            if (f.empty()) f = font_.readSample(sample);
            if (f.empty()) {
                error_ = "cannot read sample " + font_.samples()[size_t(sample)].name;
                return false;
            }
        }
        const std::vector<float>& f = frames[size_t(regionSample_[i])];
        if (regionPartner_[i] < 0) {
            regionSources_[i].frames = &f;
            continue;
        }
        std::vector<float>& mix = mixes[{regionSample_[i], regionPartner_[i]}];
        if (mix.empty()) {
            const std::vector<float>& g = frames[size_t(regionPartner_[i])];
            mix = f;
            for (size_t k = 0; k < mix.size(); ++k) mix[k] = 0.5f * (f[k] + (k < g.size() ? g[k] : 0.0f));
        }
        regionSources_[i].frames = &mix;
    }
    regions_.assign(regionSources_.size(), Region{});
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < regionSources_.size();) regions_[i] = buildRegion(regionSources_[i]);
    };
    std::vector<std::thread> threads;
    const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    for (const Region& r : regions_)
        if (!r.error.empty()) {
            error_ = r.error;
            return false;
        }
    return true;
}

int16_t pitchOffset(int cents, const Region& r) {
    // Subtracted from the pitch: the rate correction of the region, less the tuning.
    return int16_t(std::clamp<long>(r.pitchCorrection - std::lround(cents * 128.0 / 100.0), -32768, 32767));
}

// The pitch offset of a melodic zone. Where the sample's measured fundamental lies within
// kMaxRetune cents of the pitch that the SoundFont's tuning gives the root key, the offset
// puts the fundamental on the root key exactly: the recordings of the SoundFont stray by
// 10-40 cents from equal temperament in places. Otherwise the SoundFont's tuning holds.
int16_t melodicPitchOffset(const ZoneDraft& z, const Region& r) {
    const int16_t tuned = pitchOffset(z.tuneCents, r);
    if (r.measuredHz <= 0) return tuned;
    const double rootHz = 440.0 * std::pow(2.0, (z.root - 69) / 12.0);
    const double measured = 1536.0 * std::log2(r.measuredHz / rootHz); // 1/128 semitone
    if (std::fabs(measured - tuned) > kMaxRetune * 1.28) return tuned;
    return int16_t(std::lround(measured));
}

// Whether the General MIDI program holds its notes (bowed, blown, sung, an organ, a lead,
// a pad) rather than letting them decay (struck and plucked instruments, the pizzicato).
bool heldInstrument(int program) {
    return (program >= 16 && program <= 23) || (program >= 40 && program <= 44) ||
           (program >= 48 && program <= 54) || (program >= 56 && program <= 103);
}

// Whether the General MIDI program is a section plucking at once (the pizzicato strings):
// its players beat against each other, so one part of a note reads 15-40 cents apart
// from another, while the whole note, which is what the ear hears of a short pluck,
// holds its pitch. Its A3 sample played at C3 reads 42 cents sharp over the struck
// window (its halves 40 and 4), its E4 sample at C3 44 (32 and -41) and its B6 sample at
// C6 25 (6 and -10): a section's zone is read over the whole window and retuned.
bool sectionPluck(int program) {
    return program == 45;
}

// The pitch offset of a melodic zone over keys [low, top], read as it plays: the region
// played at the C keys from C2 to C7 inside its keys (at its root, or the nearest key it
// plays, where it has none), over a held note's window where the instrument holds its
// notes and its sample loops, else a struck note's, each read against its key with the
// SoundFont's tuning; the offset then centres the readings, so that the worst key is the
// least out of tune. A sample's pitch changes as it plays (a plucked string drifts as it
// decays, a voice glides into its note) and the key's transposition stretches or squeezes
// that course, so the one pitch of the sample does not say how it sounds where it is
// played. Where no key reads a pitch, or the readings ask for more than kMaxRetune cents,
// the sample's measured fundamental decides as melodicPitchOffset does; so it does where
// every reading lies within kInTune cents of it. A held key far below the root (an organ's
// one sample over the keyboard) reads the attack stretched out and its partials crowded
// together, and is not read; a struck one is (a vibraphone's one sample four octaves down
// still rings at its first partial, and the check hears it there). A section's pluck is
// read over the whole window however its halves read (see sectionPluck).
int16_t zonePitchOffset(const ZoneDraft& z, int low, bool held, bool section, bool bar, const Region& r) {
    const int16_t tuned = pitchOffset(z.tuneCents, r);
    const int16_t measured = melodicPitchOffset(z, r);
    std::vector<int> keys;
    for (int key = 36; key <= 96; key += 12)
        if (key >= low && key <= z.top && (key >= z.root - kMaxReadDown || !(held && r.loop)))
            keys.push_back(key);
    if (keys.empty()) keys.push_back(std::clamp(z.root, low, z.top));
    const PitchWindow window = held && r.loop ? kHeldWindow : kStruckWindow;
    double lo = 1e9, hi = -1e9;
    for (int key : keys) {
        const int pitch = 128 * (key - z.root) - tuned;
        const bool struck = !(held && r.loop);
        const bool firstPartial = struck && bar;
        const double c = readCents(r, key, pitch, window, firstPartial);
        // A struck note whose two halves read apart has no pitch to tune to (a plucked note's
        // body rings and drifts as it decays, and the program's envelope, not the sample,
        // then decides which part the ear and the check hear most): the key is not read.
        if (struck && !section) {
            const double mid = 0.5 * (window.from + window.to);
            const double early = readCents(r, key, pitch, {window.from, mid}, firstPartial);
            const double late = readCents(r, key, pitch, {mid, window.to}, firstPartial);
            // Unless both halves read it off the same way by more than that (a bowed
            // string's top sample, sharp throughout): whichever part is heard, it is out of tune.
            const bool offThroughout =
                std::min(std::fabs(early), std::fabs(late)) > kSteadyReading && (early > 0) == (late > 0);
            if (!(std::fabs(early - late) <= kSteadyReading) && !offThroughout) continue;
        }
        if (std::isnan(c)) continue;
        lo = std::min(lo, c), hi = std::max(hi, c);
    }
    if (lo > hi) return measured;
    // Readings against the measured fundamental's offset: where they all lie within
    // kInTune cents, that offset stands, and so do the SoundFont's own small differences
    // between presets that share samples (an accordion's and a bandoneon's).
    const double shift = (measured - tuned) / 1.28;
    if (std::max(std::fabs(lo - shift), std::fabs(hi - shift)) <= kInTune) return measured;
    const double centre = 0.5 * (lo + hi);
    if (std::fabs(centre) > kMaxRetune) return measured;
    return int16_t(std::clamp<long>(tuned + std::lround(centre * 1.28), -32768, 32767));
}

bool Builder::run(const std::string& wavePath, const std::string& tablesPath) {
    std::vector<std::vector<MultisoundDraft>> multisounds(kSoundSourceCount);
    std::vector<std::vector<DrumDraft>> drums(kSoundSourceCount);
    for (int s = 0; s < kSoundSourceCount; ++s) {
        const std::vector<MultisoundPick> picks = multisoundPicks(s);
        if (int(picks.size()) != kSoundSourceCounts[size_t(s)].multisounds) {
            error_ =
                "source " + std::to_string(s) + ": " + std::to_string(picks.size()) + " multisounds picked";
            return false;
        }
        for (const MultisoundPick& p : picks) {
            MultisoundDraft d{p, p.fixedPitch ? kitZones(p) : melodicZones(p)};
            if (d.zones.empty()) {
                error_ = "no zones for " + p.name;
                return false;
            }
            multisounds[size_t(s)].push_back(d);
        }
        for (const DrumPick& p : drumPicks(s)) {
            drums[size_t(s)].push_back(drumSound(p));
            if (drums[size_t(s)].back().region < 0) {
                error_ = "no drum sound for " + p.name;
                return false;
            }
        }
        if (int(drums[size_t(s)].size()) != kSoundSourceCounts[size_t(s)].drumSounds) {
            error_ = "source " + std::to_string(s) + ": drum sound count";
            return false;
        }
    }
    auto pointers = [](std::vector<MultisoundDraft>& v) {
        std::vector<MultisoundDraft*> out;
        for (MultisoundDraft& m : v) out.push_back(&m);
        return out;
    };
    balance(pointers(multisounds[0]), kSource0ZoneCount);
    balance(pointers(multisounds[1]), kSource1ZoneCount);
    balance(pointers(multisounds[26]), kSource26ZoneCount);

    if (!buildRegions()) return false;

    // Every melodic zone's pitch offset, read at the keys it plays (in parallel: a reading
    // plays the region for up to two and a half seconds). Zones of the same region over
    // the same keys read once.
    std::map<std::tuple<int, int, int, int, int, bool>, int16_t> offsets;
    std::set<int> sectionRegions; // regions of a section's pluck
    std::set<int> barRegions;     // regions of a struck bar, read at their first partial
    for (int s = 0; s < kSoundSourceCount; ++s)
        for (const MultisoundDraft& m : multisounds[size_t(s)])
            for (size_t i = 0; i < m.zones.size(); ++i) {
                const ZoneDraft& z = m.zones[i];
                if (z.fixedKey >= 0) continue;
                const int low = i == 0 ? 0 : m.zones[i - 1].top + 1;
                offsets[{z.region, z.root, z.tuneCents, low, z.top, heldInstrument(m.pick.program)}] = 0;
                if (sectionPluck(m.pick.program)) sectionRegions.insert(z.region);
                if (pitchreading::struckBar(m.pick.program)) barRegions.insert(z.region);
            }
    {
        std::vector<std::pair<const std::tuple<int, int, int, int, int, bool>, int16_t>*> tasks;
        for (auto& entry : offsets) tasks.push_back(&entry);
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i; (i = next++) < tasks.size();) {
                const auto& [region, root, cents, low, top, held] = tasks[i]->first;
                ZoneDraft z;
                z.region = region, z.root = root, z.tuneCents = cents, z.top = top;
                tasks[i]->second = zonePitchOffset(z, low, held, sectionRegions.count(region) > 0,
                                                   barRegions.count(region) > 0, regions_[size_t(region)]);
            }
        };
        std::vector<std::thread> threads;
        const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
        for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
        for (std::thread& t : threads) t.join();
    }

    // Wave data: the regions one after another, each with its guard.
    std::vector<int16_t> wave;
    std::vector<uint32_t> regionStart(regions_.size());
    for (size_t i = 0; i < regions_.size(); ++i) {
        regionStart[i] = uint32_t(wave.size());
        wave.insert(wave.end(), regions_[i].samples.begin(), regions_[i].samples.end());
    }
    if (uint64_t(wave.size()) * 2 >= kMaxWaveBytes) {
        error_ = "wave data of " + std::to_string(wave.size() * 2) + " bytes exceeds 128 MiB";
        return false;
    }

    GeneratedTables t;
    for (int s = 0; s < kSoundSourceCount; ++s) {
        SoundSourceTable src{};
        const SoundSourceCounts counts = kSoundSourceCounts[size_t(s)];
        if (counts.multisounds > 0) {
            src.multisoundFirst = multisoundRowBase(s);
            src.multisoundCount = counts.multisounds;
            src.zoneFirst = s == 1 ? t.sources[0].zoneFirst : int32_t(t.zones.size());
        }
        int32_t localZone = s == 1 ? kSource0ZoneCount : 0;
        for (const MultisoundDraft& m : multisounds[size_t(s)]) {
            MultisoundRecord rec{};
            rec.firstZone = localZone;
            rec.zoneCount = uint8_t(m.zones.size());
            setName(rec.name, m.pick.name, ' ');
            t.multisounds.push_back(rec);
            t.multisoundNames.push_back(
                nameRow(m.pick.name, SoundNameRow::kMultisoundNameLength, ' ', m.pick.category));
            for (const ZoneDraft& z : m.zones) {
                const Region& r = regions_[size_t(z.region)];
                ZoneRecord zr{};
                zr.topKey = int8_t(z.top);
                zr.rootKey = uint8_t(z.fixedKey >= 0 ? (z.fixedKey | kFixedPitchBit) : z.root);
                zr.level = 0; // loudness is balanced in the wave data: the level control keeps its range
                const int low = &z == &m.zones.front() ? 0 : (&z - 1)->top + 1;
                zr.pitchOffset = z.fixedKey >= 0 ? pitchOffset(z.tuneCents, r)
                                                 : offsets.at({z.region, z.root, z.tuneCents, low, z.top,
                                                               heldInstrument(m.pick.program)});
                zr.start = regionStart[size_t(z.region)];
                zr.end = zr.start + r.end;
                zr.loop = r.loop ? ((zr.start + r.loopStart) & kLoopStartMask) | kLoopOnBit
                                 : (zr.start & kLoopStartMask);
                t.zones.push_back(zr);
                if (std::getenv("WAVEBUILD_REPORT"))
                    std::printf(
                        "zone %d %s top=%d root=%d cents=%d sample=%s tuned=%d offset=%d measured=%.1f\n", s,
                        m.pick.name.c_str(), z.top, z.root, z.tuneCents,
                        font_.samples()[size_t(regionSample_[size_t(z.region)])].name.c_str(),
                        int(pitchOffset(z.tuneCents, r)), int(zr.pitchOffset),
                        r.measuredHz > 0
                            ? 1536.0 * std::log2(r.measuredHz / (440.0 * std::pow(2.0, (z.root - 69) / 12.0)))
                            : -9999.0);
                ++localZone;
            }
        }
        if (s == 0)
            src.zoneCount = kInternalZoneCount;
        else if (s == 1)
            src.zoneCount = kInternalZoneCount;
        else
            src.zoneCount = counts.multisounds > 0 ? localZone : 0;
        if (counts.drumSounds > 0) {
            src.drumSoundFirst = drumSoundRowBase(s);
            src.drumSoundCount = counts.drumSounds;
            t.drumSoundNames.push_back(nameRow("No Sound", SoundNameRow::kDrumSoundNameLength, 0, 0));
        }
        src.overflowToFirst = s == 1 ? 1 : 0;
        for (const DrumDraft& d : drums[size_t(s)]) {
            const Region& r = regions_[size_t(d.region)];
            DrumSoundRecord rec{};
            setName(rec.name, d.pick.name, ' ');
            rec.pitchOffset = pitchOffset(d.tuneCents, r);
            rec.start = regionStart[size_t(d.region)];
            rec.end = rec.start + r.end;
            rec.loop = r.loop ? ((rec.start + r.loopStart) & kLoopStartMask) | kLoopOnBit
                              : (rec.start & kLoopStartMask);
            t.drumSounds.push_back(rec);
            t.drumSoundNames.push_back(
                nameRow(d.pick.name, SoundNameRow::kDrumSoundNameLength, 0, d.pick.category));
        }
        t.sources.push_back(src);
    }
    t.waveSampleCount = uint32_t(wave.size());

    SoundSet set;
    set.sources = t.sources.data();
    set.multisounds = t.multisounds.data();
    set.multisoundCount = int32_t(t.multisounds.size());
    set.zones = t.zones.data();
    set.zoneCount = int32_t(t.zones.size());
    set.drumSounds = t.drumSounds.data();
    set.drumSoundCount = int32_t(t.drumSounds.size());
    set.waveData = wave.data();
    set.waveSampleCount = uint32_t(wave.size());
    std::vector<std::string> faults;
    if (t.multisoundNames.size() != size_t(kMultisoundNameRowCount) ||
        t.drumSoundNames.size() != size_t(kDrumSoundNameRowCount))
        faults.push_back("name row counts");
    else
        faults = SoundSetCheck::faults(set, {t.multisoundNames.data(), t.drumSoundNames.data()});
    if (!faults.empty()) {
        for (const std::string& f : faults) std::fprintf(stderr, "wavebuild: %s\n", f.c_str());
        error_ = std::to_string(faults.size()) + " faults in the generated set";
        return false;
    }

    std::vector<uint8_t> bytes(wave.size() * 2);
    for (size_t i = 0; i < wave.size(); ++i) {
        bytes[2 * i] = uint8_t(uint16_t(wave[i]));
        bytes[2 * i + 1] = uint8_t(uint16_t(wave[i]) >> 8);
    }
    WaveScramble::apply(bytes.data(), bytes.size());
    if (!writeFile(wavePath, bytes) || !writeFile(tablesPath, tablesSource(t))) {
        error_ = "cannot write the output files";
        return false;
    }
    if (std::getenv("WAVEBUILD_REPORT")) {
        for (size_t i = 0; i < regions_.size(); ++i) {
            int peak = 1;
            for (int16_t v : regions_[i].samples) peak = std::max(peak, std::abs(int(v)));
            std::printf("region %zu %s %zu loop=%d rms=%.1f peak=%.1f\n", i,
                        font_.samples()[size_t(regionSample_[i])].name.c_str(), regions_[i].samples.size(),
                        int(regions_[i].loop), 20.0 * std::log10(std::max(regions_[i].rms, 1e-9)),
                        20.0 * std::log10(peak / 32767.0));
        }
    }
    std::printf("wavebuild: %zu regions, %zu zones, %.1f MiB of wave data\n", regions_.size(), t.zones.size(),
                double(bytes.size()) / (1 << 20));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wavebuild <soundfont.sf2> <v9pl.dat> <GeneratedSoundTables.cpp>\n");
        return 2;
    }
    SoundFontReader font;
    if (!font.load(argv[1])) {
        std::fprintf(stderr, "wavebuild: %s: %s\n", argv[1], font.error().c_str());
        return 1;
    }
    std::string error;
    if (!checkTuning(font, error) || !checkSampleTables(font, error)) {
        std::fprintf(stderr, "wavebuild: %s\n", error.c_str());
        return 1;
    }
    Builder builder(font);
    if (!builder.run(argv[2], argv[3])) {
        std::fprintf(stderr, "wavebuild: %s\n", builder.error().c_str());
        return 1;
    }
    return 0;
}
