// zem-soundcheck: plays the factory programs or combinations of one bank through the
// plug-in object and prints what it measures, one line per program or combination:
//   zem-soundcheck programs BANK [NUMBER] | combinations BANK [NUMBER]
// (with NUMBER, that program or combination alone; each plays in an engine of its own,
// so its line is the same whether the bank is checked whole or it alone).
// A program plays middle C held (loudness, DC, envelope ripple, auto vibrato, tuning),
// middle C at velocities 20 and 127 (dynamic range), middle C with the wheel up (wheel
// vibrato) and keys 36-96 (tuning across the keyboard). A combination plays middle C,
// C1 and C6 (loudness, left-right balance, DC) and, where a track switches by velocity,
// the two velocities either side of the switch. The pass bounds are applied by
// bench/check_factory_programs.sh over the lines of every bank.
#include "engine/host/CardBankTables.h"
#include "engine/plugin/CV9Vst.h"
#include "engine/tonegen/BuiltInSoundSet.h"
#include "engine/tonegen/SoundZones.h"
#include "tools/pitchreading/PitchReader.h"
#include "tools/presetbuild/FactoryBanks.h"
#include "tools/presetbuild/ProgramDesign.h"
#include "tools/presetbuild/SoundRecipes.h"
#include "tools/wavebuild/SoundCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zem;

namespace {

constexpr double kRate = pitchreading::kRate; // the rate the pitch reader reads at
constexpr int kBlock = 256;

struct Stereo {
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
};

class Player {
public:
    bool start(int mode) {
        plugin_ = std::make_unique<CV9Vst>(nullptr);
        if (!plugin_->initializeInstance()) return false;
        plugin_->setSampleRate(float(kRate));
        plugin_->setBlockSize(kBlock);
        plugin_->resume();
        host()->setMode(mode, 0);
        return true;
    }
    CV9Host* host() { return plugin_->getHost(); }

    void send(uint8_t status, uint8_t a, uint8_t b) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = int32_t(sizeof event);
        event.midiData[0] = char(status);
        event.midiData[1] = char(a);
        event.midiData[2] = char(b);
        VstEvent* list[1] = {reinterpret_cast<VstEvent*>(&event)};
        VstEvents events{};
        events.numEvents = 1;
        events.events = list;
        plugin_->processEvents(&events);
    }

    void render(Stereo& out, double seconds) {
        const size_t frames = size_t(seconds * kRate);
        float l[kBlock], r[kBlock];
        float* outputs[2] = {l, r};
        for (size_t done = 0; done < frames; done += kBlock) {
            const int n = int(std::min<size_t>(kBlock, frames - done));
            plugin_->processReplacing(nullptr, outputs, n);
            out.left.insert(out.left.end(), l, l + n);
            out.right.insert(out.right.end(), r, r + n);
        }
    }

    // Renders until the output has stayed below -96 dBFS for 50 ms (at most `limit` s).
    void settle(double limit) {
        float l[kBlock], r[kBlock];
        float* outputs[2] = {l, r};
        int quiet = 0;
        for (double t = 0; t < limit && quiet < int(0.05 * kRate); t += kBlock / kRate) {
            plugin_->processReplacing(nullptr, outputs, kBlock);
            float peak = 0;
            for (int i = 0; i < kBlock; ++i) peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
            quiet = peak < 1.6e-5f ? quiet + kBlock : 0;
        }
    }

    // A note held for `hold` seconds, rendered with `after` seconds of its release.
    Stereo note(int key, int velocity, double hold, double after, int wheel = 0) {
        Stereo s;
        send(0xB0, 1, uint8_t(wheel));
        send(0x90, uint8_t(key), uint8_t(velocity));
        render(s, hold);
        send(0x80, uint8_t(key), 0);
        render(s, after);
        send(0xB0, 1, 0);
        settle(6.0);
        return s;
    }

    void stop() {
        if (plugin_) plugin_->terminateInstance();
    }

private:
    std::unique_ptr<CV9Vst> plugin_;
};

double db(double x) {
    return 20.0 * std::log10(std::max(x, 1e-12));
}

// RMS of both channels over [from, to) seconds.
double rms(const Stereo& s, double from, double to) {
    const size_t a = std::min(s.size(), size_t(from * kRate)), b = std::min(s.size(), size_t(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += 0.5 * (double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i]);
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

double channelRms(const std::vector<float>& x, double from, double to) {
    const size_t a = std::min(x.size(), size_t(from * kRate)), b = std::min(x.size(), size_t(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// The loudest 50 ms of [from, to).
double peakFrameRms(const Stereo& s, double from, double to) {
    double best = 0;
    for (double t = from; t + 0.05 <= to; t += 0.025) best = std::max(best, rms(s, t, t + 0.05));
    return best;
}

// Loudness: the loudest 100 ms while the key is held, so that a short hit, a held sound
// and a slow swell that reach the same level count the same.
double loudness(const Stereo& s, double held) {
    double best = 0;
    for (double t = 0; t + 0.1 <= held; t += 0.025) best = std::max(best, rms(s, t, t + 0.1));
    return db(best);
}

// Largest |mean| of a channel, as dBFS.
double dcLevel(const Stereo& s) {
    double l = 0, r = 0;
    for (size_t i = 0; i < s.size(); ++i) l += s.left[i], r += s.right[i];
    const double n = std::max<double>(1, double(s.size()));
    return db(std::max(std::fabs(l / n), std::fabs(r / n)));
}

// Peak-to-peak residual of the 50 ms RMS levels in dB about their straight-line fit.
double ripple(const Stereo& s, double from, double to) {
    std::vector<double> t, y;
    for (double x = from; x + 0.05 <= to; x += 0.025) {
        t.push_back(x);
        y.push_back(db(rms(s, x, x + 0.05)));
    }
    if (t.size() < 3) return 0;
    double mt = 0, my = 0;
    for (size_t i = 0; i < t.size(); ++i) mt += t[i], my += y[i];
    mt /= double(t.size()), my /= double(t.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < t.size(); ++i) sxy += (t[i] - mt) * (y[i] - my), sxx += (t[i] - mt) * (t[i] - mt);
    const double slope = sxx > 0 ? sxy / sxx : 0;
    double lo = 1e9, hi = -1e9;
    for (size_t i = 0; i < t.size(); ++i) {
        const double r = y[i] - (my + slope * (t[i] - mt));
        lo = std::min(lo, r), hi = std::max(hi, r);
    }
    return hi - lo;
}

// Whether some 50 ms of [from, to) lies within 30 dB of the render's loudest.
bool sounding(const Stereo& s, double from, double to) {
    return peakFrameRms(s, from, to) >=
           peakFrameRms(s, 0, double(s.size()) / kRate) * std::pow(10.0, -30.0 / 20.0);
}

// A figure, or "-" when there was nothing to measure.
std::string figure(bool measured, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return measured ? text : "-";
}

// A fingerprint of a render: its level in whole dB, left and right, over 40 ms frames.
// Two programs that play the same samples the same way match, whatever state an effect
// kept from the program before (the phase of a chorus, say).
uint64_t fingerprintOf(const Stereo& s) {
    uint64_t h = 1469598103934665603ull;
    for (double t = 0.04; t + 0.04 <= double(s.size()) / kRate; t += 0.04) {
        for (const std::vector<float>* c : {&s.left, &s.right}) {
            const uint64_t v = uint64_t(int64_t(std::lround(db(channelRms(*c, t, t + 0.04)))) + 1000);
            h = (h ^ v) * 1099511628211ull;
        }
    }
    return h;
}

// The sound family of a program: the OSC 1 multisound's General MIDI program, "Drums"
// for a drums program.
std::string familyOf(const ProgramRecord& p, int& generalProgram) {
    const uint8_t* b = p.bytes();
    generalProgram = -1;
    if (b[13] == 2) return "Drums";
    const std::vector<wavebuild::MultisoundPick> picks = wavebuild::multisoundPicks(b[15]);
    if (b[16] >= picks.size()) return "Unknown";
    const wavebuild::MultisoundPick& pick = picks[b[16]];
    generalProgram = pick.bank == 128 ? -1 : pick.program;
    return presetbuild::familyOf(pick.program, pick.bank == 128).family;
}

// Families whose sounds have a definite pitch on every key.
bool pitched(const std::string& family, int generalProgram) {
    static const char* const kUnpitched[] = {"Drums", "Kit", "Perc", "Effect", "Timpani", "Orch Hit"};
    for (const char* u : kUnpitched)
        if (family == u) return false;
    // Agogo, woodblock, taiko, melodic and synth drums, reverse cymbal: struck or noisy.
    if (generalProgram >= 113 && generalProgram <= 119) return false;
    // Glockenspiel, tubular bells, tinkle bell: the strike note is no partial's frequency.
    return generalProgram != 9 && generalProgram != 14 && generalProgram != 112;
}

std::string spaced(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c == ' ') c = '_';
    return s.empty() ? "-" : s;
}

// The pitch of the key in cents against key over [from, to) of a render, read by the
// pitch reader the wave build tunes its zones by.
double tuneCents(const Stereo& s, int key, double from, double to, bool firstPartial) {
    const pitchreading::Sound sound(s.left, s.right);
    return pitchreading::PitchReader(sound).tuneCents(key, from, to, firstPartial);
}

// The pitch track a vibrato is read from over [from, to) of a render.
std::vector<double> vibratoTrack(const Stereo& s, int key, double from, double to, bool bar) {
    const pitchreading::Sound sound(s.left, s.right);
    return pitchreading::PitchReader(sound).vibratoTrack(key, from, to, bar);
}

void checkProgram(Player& player, int bank, int index, const ProgramRecord& record) {
    player.host()->selectProgram(0, bank, index, 0);
    player.settle(0.2);
    int generalProgram = -1;
    const std::string family = familyOf(record, generalProgram);
    const bool tonal = pitched(family, generalProgram);
    const uint8_t* b = record.bytes();
    // Sustaining: the VDA EG holds at least three quarters of its level, and OSC 1's sample
    // at middle C loops. A one-shot (a kit's hit, a plucked or struck sample) dies away
    // by itself whatever the envelope holds, and has no sustain to be steady.
    const ZoneRecord* zone = SoundZones::findZone(BuiltInSoundSet::tables(), b[15], b[16], 60);
    const bool sustaining = b[13] != 2 && b[114 + 5] >= 75 && zone && zone->loopOn();
    const uint8_t insert = b[ProgramRecord::kInsertEffect];
    // Effects that move the level or the pitch by design: chorus, flanger, phaser, tremolo,
    // ensemble, rotary; and two oscillators, which beat.
    const bool modulated = (insert >= 12 && insert <= 19) || insert == 24 || insert == 25 || b[13] == 1;
    // A struck bar's pitch is read about its first partial, even with a second sound layered
    // on it (a music box at C2 over a pad: YIN +56 cents and the frames searched about it
    // +19, its first partial +0.1; FluidSynth's renders of the two presets mixed: YIN +55,
    // frames +15, first partial +2). Any other sound by its harmonics: at C2 an overdriven
    // guitar's power chord has two humps 60 cents below and 100 above the key (Dark Overdri
    // read -59 cents about its first partial and FluidSynth's own render of the preset +80;
    // about YIN's estimate, +1.6 and -1.5).
    const bool firstPartial = !sustaining && pitchreading::struckBar(generalProgram);
    // A struck bar of one multisound (OSC 2, if it plays, doubles OSC 1's): its vibrato is
    // read from its first partial. A second, held sound layered on it has partials of its own.
    const bool oneSound = b[13] != 1 || (b[18] == b[15] && b[19] == b[16]);
    const bool bar = firstPartial && oneSound;

    // A drums program plays its snare (key 38), everything else middle C.
    const int heldKey = b[13] == 2 ? 38 : 60;
    const Stereo held = player.note(heldKey, 100, 2.5, 1.0);
    const double level = loudness(held, 2.5);
    const double balance = db(channelRms(held.right, 0.05, 1.0)) - db(channelRms(held.left, 0.05, 1.0));
    const double dc = dcLevel(held);
    const double rip = ripple(held, 1.0, 2.45);
    // Vibrato is measured while the note sounds: a plucked note that has died away by
    // then has none to measure ("-").
    // It sounds where a tenth of a second of it (ten frames) stays within 30 dB of its
    // loudest: a struck bar that has died away to its last frames has none.
    const std::vector<double> autoTrack =
        tonal && sounding(held, 1.0, 2.4) ? vibratoTrack(held, 60, 1.0, 2.4, bar) : std::vector<double>{};
    const bool heldSounds = autoTrack.size() >= 10;
    const double autoVib = heldSounds ? pitchreading::vibratoDepth(autoTrack) : NAN;
    double tuneWorst = 0;
    int tuneKey = 60;
    // A held sound's pitch is read past its attack, whose pitch glides in a blown or bowed
    // note (and a key far below the sample's root stretches the glide by the transposition),
    // over two seconds: the partials of an ensemble, a choir or a pad beat, and their peak
    // wanders by 10-15 cents over a shorter window. A decaying sound's pitch is read from
    // just after the strike, where its energy lies.
    const double tuneFrom = sustaining ? 0.35 : 0.12, tuneTo = sustaining ? 2.35 : 0.6;
    double tuneAt60 = tonal ? tuneCents(held, 60, tuneFrom, tuneTo, firstPartial) : NAN;
    const Stereo soft = player.note(heldKey, 20, 0.6, 0.0);
    const Stereo hard = player.note(heldKey, 127, 0.6, 0.0);
    const double velRange = db(peakFrameRms(hard, 0, 0.6)) - db(peakFrameRms(soft, 0, 0.6));
    double wheelVib = NAN;
    bool wheelSounds = false;
    std::string silentKeys;
    if (tonal) {
        const Stereo wheel = player.note(60, 100, 2.0, 0.0, 127);
        const std::vector<double> wheelTrack =
            sounding(wheel, 0.8, 1.95) ? vibratoTrack(wheel, 60, 0.8, 1.95, bar) : std::vector<double>{};
        wheelSounds = wheelTrack.size() >= 10;
        if (wheelSounds) wheelVib = pitchreading::vibratoDepth(wheelTrack);
        tuneWorst = std::isnan(tuneAt60) ? 1e3 : tuneAt60;
        for (int key : {36, 48, 72, 84, 96}) {
            const Stereo s = player.note(key, 100, tuneTo + 0.1, 0.0);
            // A key past the top of the multisound's keys (a bass at C6: no zone reaches
            // that far above its root) plays nothing and has no tuning.
            if (peakFrameRms(s, 0, tuneTo + 0.1) < 1.6e-5) {
                silentKeys += (silentKeys.empty() ? "" : ",") + std::to_string(key);
                continue;
            }
            const double c = tuneCents(s, key, tuneFrom, tuneTo, firstPartial);
            const double e = std::isnan(c) ? 1e3 : c;
            if (std::fabs(e) > std::fabs(tuneWorst)) tuneWorst = e, tuneKey = key;
        }
    }
    std::printf(
        "program %d %d %s family=%s tonal=%d sustaining=%d modulated=%d level=%.1f dc=%.1f "
        "ripple=%.1f vibrato=%s wheel=%s velocity=%.1f tune=%.1f tunekey=%d silent=%s balance=%.1f insert=%d "
        "hash=%016llx\n",
        bank, index, spaced(presetbuild::fitName(std::string(reinterpret_cast<const char*>(b), 12))).c_str(),
        spaced(family).c_str(), int(tonal), int(sustaining), int(modulated), level, dc, rip,
        figure(!tonal || heldSounds, autoVib).c_str(), figure(!tonal || wheelSounds, wheelVib).c_str(),
        velRange, tuneWorst, tuneKey, silentKeys.empty() ? "-" : silentKeys.c_str(), balance, int(insert),
        static_cast<unsigned long long>(fingerprintOf(held)));
}

void checkCombination(Player& player, int bank, int index, const presetbuild::CombinationHead& head) {
    player.host()->selectCombination(bank, index);
    player.settle(0.2);
    int tracks = 0, switchVelocity = 0;
    std::string programs;
    for (int t = 0; t < 8; ++t) {
        const uint8_t* track =
            head.bytes + offsetof(CombinationRecord, tracks) + size_t(t) * sizeof(TrackRecord);
        if (track[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) continue;
        ++tracks;
        if (!programs.empty()) programs += ',';
        programs += std::to_string(track[TrackRecord::kIndex]);
        if (track[11] > 1) switchVelocity = track[11];
    }
    const Stereo middle = player.note(60, 100, 1.5, 1.5);
    const double level = loudness(middle, 1.5);
    const double balance = db(channelRms(middle.right, 0.05, 1.0)) - db(channelRms(middle.left, 0.05, 1.0));
    const double dc = dcLevel(middle);
    double worstBalance = balance;
    std::string silentKeys;
    for (int key : {36, 84}) {
        const Stereo s = player.note(key, 100, 0.8, 0.0);
        // A key no track sounds on has no balance.
        if (peakFrameRms(s, 0, 0.8) < 1.6e-5) {
            silentKeys += (silentKeys.empty() ? "" : ",") + std::to_string(key);
            continue;
        }
        const double b = db(channelRms(s.right, 0.05, 0.8)) - db(channelRms(s.left, 0.05, 0.8));
        if (std::fabs(b) > std::fabs(worstBalance)) worstBalance = b;
    }
    double jump = 0;
    if (switchVelocity > 1) {
        const Stereo below = player.note(60, switchVelocity - 1, 0.5, 0.0);
        const Stereo above = player.note(60, switchVelocity, 0.5, 0.0);
        jump = db(peakFrameRms(above, 0, 0.5)) - db(peakFrameRms(below, 0, 0.5));
    }
    std::printf(
        "combination %d %d %s tracks=%d level=%.1f dc=%.1f balance=%.1f switch=%d jump=%.1f silent=%s "
        "programs=%s\n",
        bank, index,
        spaced(presetbuild::fitName(std::string(reinterpret_cast<const char*>(head.bytes), 12))).c_str(),
        tracks, level, dc, worstBalance, switchVelocity, jump, silentKeys.empty() ? "-" : silentKeys.c_str(),
        programs.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if ((argc != 3 && argc != 4) ||
        (std::strcmp(argv[1], "programs") != 0 && std::strcmp(argv[1], "combinations") != 0)) {
        std::fprintf(stderr, "usage: zem-soundcheck programs|combinations BANK [NUMBER]\n");
        return 2;
    }
    const bool programs = std::strcmp(argv[1], "programs") == 0;
    const int bank = std::atoi(argv[2]);
    if (bank < 0 || bank >= kCardBankCount) return 2;
    const presetbuild::FactoryBanks banks = presetbuild::designFactoryBanks();
    // Places the bank lists; a later-model card's places 20-99 repeat bank 26.
    int count = programs ? std::min(CardBankTables::kProgramCount[bank], int(banks.programs[bank].size()))
                         : int(banks.combinations[bank].size());
    if (programs && bank > kFirstLaterModelBank && bank <= kLastLaterModelBank) count = std::min(count, 20);
    int first = 0;
    if (argc == 4) {
        char* end = nullptr;
        const long number = std::strtol(argv[3], &end, 10);
        if (*argv[3] == '\0' || *end != '\0' || number < 0 || number >= count) {
            std::fprintf(stderr, "zem-soundcheck: bank %d has no %s %s\n", bank,
                         programs ? "program" : "combination", argv[3]);
            return 2;
        }
        first = int(number), count = first + 1;
    }
    // Each program and combination plays in an engine of its own, started as zem-render
    // starts one, so that its figures do not depend on the programs before it. In one
    // engine they did: the engine runs at its own rate in blocks of its own, and where a
    // note meets that block grid and the rate converter depends on how many frames were
    // played before (it repeats every 28,224 frames at 44.1 kHz). That moves a reading
    // by a cent or two, enough to tip a few figures across a bound (a pad with a chorus
    // read 14.6 or 45.5 cents of vibrato); nor does a program change reset every effect's
    // state (a modulated delay's LFO keeps running through the engine's reset).
    for (int i = first; i < count; ++i) {
        Player player;
        if (!player.start(programs ? 2 : 0)) {
            std::fprintf(stderr, "zem-soundcheck: the engine did not start\n");
            return 2;
        }
        if (programs)
            checkProgram(player, bank, i, banks.programs[bank][size_t(i)]);
        else
            checkCombination(player, bank, i, banks.combinations[bank][size_t(i)]);
        std::fflush(stdout);
        player.stop();
    }
    return 0;
}
