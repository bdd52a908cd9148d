/*
 * Loads a SoundFont with libinstpatch and flattens its tree of presets, instruments and samples
 * into records whose values are final. load() lists the samples first, because each zone stores a
 * sample index and starts from that sample's pitch, length and loop. It then pairs preset zones
 * with instrument zones, looking up generators through GenView: key and velocity ranges intersect,
 * while tuning and attenuation add up. The library's font object stays referenced after loading,
 * so that readSample() can fetch audio later by the same index. Until load() has succeeded,
 * preset() finds nothing and readSample() returns an empty vector.
 */
#include "tools/wavebuild/SoundFontReader.h"

#include <libinstpatch/libinstpatch.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace wavebuild {
namespace {

// One zone's generators backed by the global ones of its preset or instrument. A value set in the
// zone replaces the global value; the two are never added.
struct GenView {
    const IpatchSF2GenArray* zone;
    const IpatchSF2GenArray* global;
    bool set(int g) const {
        return (zone->flags & (guint64(1) << g)) || (global && (global->flags & (guint64(1) << g)));
    }
    const IpatchSF2GenAmount* get(int g) const {
        if (zone->flags & (guint64(1) << g)) return &zone->values[g];
        if (global && (global->flags & (guint64(1) << g))) return &global->values[g];
        return nullptr;
    }
    // Reads the amount as a signed 16-bit number. The fallback stands in only when neither the
    // zone nor the global array sets the generator, so a stored 0 counts as a value.
    int word(int g, int fallback) const {
        const IpatchSF2GenAmount* a = get(g);
        return a ? a->sword : fallback;
    }
    // Narrows the caller's bounds instead of replacing them, so successive calls intersect. An
    // unset generator leaves them as they were.
    void range(int g, int& lo, int& hi) const {
        if (const IpatchSF2GenAmount* a = get(g)) {
            lo = std::max(lo, int(a->range.low));
            hi = std::min(hi, int(a->range.high));
        }
    }
};

// Installed as GLib's default handler, so it silences messages for the whole process, not just
// this reader.
void dropLibraryWarnings(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

// sampleObjects_ holds plain pointers without references of their own, so this reference must last
// as long as samples may be read.
SoundFontReader::~SoundFontReader() {
    if (font_) g_object_unref(G_OBJECT(font_));
}

// The pointer leads into presets_ and stays valid only while that vector is unchanged.
const SfPreset* SoundFontReader::preset(int bank, int program) const {
    for (const SfPreset& p : presets_)
        if (p.bank == bank && p.program == program) return &p;
    return nullptr;
}

bool SoundFontReader::load(const std::string& path) {
    ipatch_init();
    // The library warns about stereo links it cannot pair.
    g_log_set_default_handler(dropLibraryWarnings, nullptr);
    GError* err = nullptr;
    IpatchFileHandle* handle = ipatch_file_identify_open(path.c_str(), &err);
    if (!handle) {
        error_ = err ? err->message : "cannot open the SoundFont";
        return false;
    }
    IpatchSF2Reader* reader = ipatch_sf2_reader_new(handle);
    IpatchSF2* sf2 = ipatch_sf2_reader_load(reader, &err);
    g_object_unref(reader);
    if (!sf2) {
        error_ = err ? err->message : "cannot read the SoundFont";
        return false;
    }
    font_ = sf2;

    // Zones name their sample by library object; this map turns that pointer into an index into
    // samples_.
    std::map<void*, int> sampleIndex;
    IpatchList* samples = ipatch_container_get_children(IPATCH_CONTAINER(sf2), IPATCH_TYPE_SF2_SAMPLE);
    for (GList* p = samples->items; p; p = p->next) {
        IpatchSF2Sample* s = IPATCH_SF2_SAMPLE(p->data);
        SfSample out;
        out.name = s->name ? s->name : "";
        out.rate = s->rate;
        out.length = ipatch_sample_get_size(IPATCH_SAMPLE(s), nullptr);
        out.loopStart = s->loop_start;
        out.loopEnd = s->loop_end;
        out.root = s->root_note;
        out.cents = s->fine_tune;
        out.channel = s->channel;
        // Taken before the push, so it equals the new element's position. samples_ and
        // sampleObjects_ must grow together, since readSample() uses one index for both.
        sampleIndex[s] = int(samples_.size());
        samples_.push_back(out);
        sampleObjects_.push_back(s);
    }
    g_object_unref(samples);

    IpatchList* presets = ipatch_container_get_children(IPATCH_CONTAINER(sf2), IPATCH_TYPE_SF2_PRESET);
    for (GList* p = presets->items; p; p = p->next) {
        IpatchSF2Preset* pr = IPATCH_SF2_PRESET(p->data);
        SfPreset out;
        out.name = pr->name ? pr->name : "";
        out.bank = pr->bank;
        out.program = pr->program;
        for (GSList* z = pr->zones; z; z = z->next) {
            IpatchSF2Zone* pz = static_cast<IpatchSF2Zone*>(z->data);
            if (!pz->item || !IPATCH_IS_SF2_INST(pz->item)) continue;
            IpatchSF2Inst* inst = IPATCH_SF2_INST(pz->item);
            const GenView pv{&pz->genarray, &pr->genarray};
            for (GSList* iz = inst->zones; iz; iz = iz->next) {
                IpatchSF2Zone* zz = static_cast<IpatchSF2Zone*>(iz->data);
                if (!zz->item || !IPATCH_IS_SF2_SAMPLE(zz->item)) continue;
                const GenView iv{&zz->genarray, &inst->genarray};
                SfZone zone;
                // Preset keys 0-60 with instrument keys 48-127 leave 48-60.
                pv.range(IPATCH_SF2_GEN_NOTE_RANGE, zone.keyLow, zone.keyHigh);
                iv.range(IPATCH_SF2_GEN_NOTE_RANGE, zone.keyLow, zone.keyHigh);
                pv.range(IPATCH_SF2_GEN_VELOCITY_RANGE, zone.velLow, zone.velHigh);
                iv.range(IPATCH_SF2_GEN_VELOCITY_RANGE, zone.velLow, zone.velHigh);
                // Ranges that don't meet cross over: preset keys 0-47 with instrument keys 60-127
                // give low 60 and high 47, a pair that can't sound.
                if (zone.keyLow > zone.keyHigh || zone.velLow > zone.velHigh) continue;
                zone.sample = sampleIndex[zz->item];
                const SfSample& s = samples_[size_t(zone.sample)];
                // The sample's own pitch unless the instrument zone overrides it (-1: not).
                const int rootOverride = iv.word(IPATCH_SF2_GEN_ROOT_NOTE_OVERRIDE, -1);
                zone.root = rootOverride >= 0 && rootOverride <= 127 ? rootOverride : s.root;
                if (zone.root < 0 || zone.root > 127) zone.root = 60;
                // The instrument's value is absolute, with a default of 100, and the preset's is
                // an offset, with a default of 0. The sums below follow the same pattern.
                zone.scaleTuning =
                    iv.word(IPATCH_SF2_GEN_SCALE_TUNE, 100) + pv.word(IPATCH_SF2_GEN_SCALE_TUNE, 0);
                // The modulation envelope's pitch shift as it holds at its sustain level.
                const int envToPitch =
                    iv.word(IPATCH_SF2_GEN_MOD_ENV_TO_PITCH, 0) + pv.word(IPATCH_SF2_GEN_MOD_ENV_TO_PITCH, 0);
                // Sustain counts the drop from the envelope's peak in tenths of a percent: 0 holds
                // the full shift and 1000 holds none. The sum of two levels can leave that range,
                // hence the clamp.
                const int envSustain = std::clamp(iv.word(IPATCH_SF2_GEN_MOD_ENV_SUSTAIN, 0) +
                                                      pv.word(IPATCH_SF2_GEN_MOD_ENV_SUSTAIN, 0),
                                                  0, 1000);
                // For example, a shift of -1200 cents at sustain 500 holds at -600. With sample
                // correction 5, coarse 1 and fine -20 the total is 5 + 100 - 20 - 600 = -515.
                zone.tuneCents =
                    s.cents +
                    100 * (iv.word(IPATCH_SF2_GEN_COARSE_TUNE, 0) + pv.word(IPATCH_SF2_GEN_COARSE_TUNE, 0)) +
                    iv.word(IPATCH_SF2_GEN_FINE_TUNE_OVERRIDE, 0) +
                    pv.word(IPATCH_SF2_GEN_FINE_TUNE_OVERRIDE, 0) +
                    int(std::lround(envToPitch * (1000 - envSustain) / 1000.0));
                zone.attenuation =
                    iv.word(IPATCH_SF2_GEN_ATTENUATION, 0) + pv.word(IPATCH_SF2_GEN_ATTENUATION, 0);
                // The low two bits select the mode. 1 and 3 both loop and are not told apart
                // afterwards; 0 and 2 play straight through.
                const int modes = iv.word(IPATCH_SF2_GEN_SAMPLE_MODES, 0) & 3;
                zone.loop = modes == 1 || modes == 3;
                // Coarse offsets count in steps of 32768 frames: fine 100 and coarse 1 give 32868.
                // Only the instrument level is consulted.
                auto offset = [&](int fine, int coarse) {
                    return int64_t(iv.word(fine, 0)) + 32768 * int64_t(iv.word(coarse, 0));
                };
                zone.start = offset(IPATCH_SF2_GEN_SAMPLE_START, IPATCH_SF2_GEN_SAMPLE_COARSE_START);
                zone.end =
                    int64_t(s.length) + offset(IPATCH_SF2_GEN_SAMPLE_END, IPATCH_SF2_GEN_SAMPLE_COARSE_END);
                zone.loopStart = int64_t(s.loopStart) + offset(IPATCH_SF2_GEN_SAMPLE_LOOP_START,
                                                               IPATCH_SF2_GEN_SAMPLE_COARSE_LOOP_START);
                zone.loopEnd = int64_t(s.loopEnd) +
                               offset(IPATCH_SF2_GEN_SAMPLE_LOOP_END, IPATCH_SF2_GEN_SAMPLE_COARSE_LOOP_END);
                // The order matters: each clamp uses bounds settled by the one before, which keeps
                // start <= loopStart <= loopEnd <= end <= length. With length 1000 and a start
                // offset of 1200, all four positions become 1000.
                zone.start = std::clamp<int64_t>(zone.start, 0, s.length);
                zone.end = std::clamp<int64_t>(zone.end, zone.start, s.length);
                zone.loopStart = std::clamp<int64_t>(zone.loopStart, zone.start, zone.end);
                zone.loopEnd = std::clamp<int64_t>(zone.loopEnd, zone.loopStart, zone.end);
                // Also catches a loop whose end lay before its start, which the clamps have
                // reduced to zero frames.
                if (zone.loopEnd - zone.loopStart < 4) zone.loop = false;
                out.zones.push_back(zone);
            }
        }
        presets_.push_back(std::move(out));
    }
    g_object_unref(presets);
    // A fixed order, whatever the file's order.
    std::sort(presets_.begin(), presets_.end(), [](const SfPreset& a, const SfPreset& b) {
        // Sorting presets leaves the zones' sample indexes intact, because they refer to samples_.
        return a.bank != b.bank ? a.bank < b.bank : a.program < b.program;
    });
    return true;
}

std::vector<float> SoundFontReader::readSample(int index) const {
    std::vector<float> out;
    if (index < 0 || size_t(index) >= samples_.size() || samples_[size_t(index)].length == 0) return out;
    out.resize(samples_[size_t(index)].length);
    GError* err = nullptr;
    // The library converts whatever format is stored to host-endian mono floats, so callers need
    // no format handling.
    if (!ipatch_sample_read_transform(
            IPATCH_SAMPLE(sampleObjects_[size_t(index)]), 0, guint(out.size()), out.data(),
            int(IPATCH_SAMPLE_FLOAT) | int(IPATCH_SAMPLE_MONO) | int(IPATCH_SAMPLE_ENDIAN_HOST),
            IPATCH_SAMPLE_UNITY_CHANNEL_MAP, &err)) {
        if (err) g_error_free(err);
        // Drops the zero-filled or partly read buffer, so that a failed read can't pass for
        // silence.
        out.clear();
    }
    return out;
}

} // namespace wavebuild
