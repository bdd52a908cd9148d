// Shared fixture of the tone generator tests: nine playing tracks and programs, a
// global record and a DC wave buffer, all injected; helpers to play and render.
#pragma once

#include "engine/host/ByteOrder.h"
#include "engine/tonegen/ToneGenerator.h"
#include "engine/tonegen/ToneGeneratorProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace zem::test {

class ToneGeneratorFixture : public ::testing::Test {
protected:
    static constexpr int16_t kDcLevel = 16384;
    static constexpr int kBlock = 32;
    static constexpr size_t kVdaAttackLevel = 31; // OscillatorBlock bytes
    static constexpr size_t kVdaBreakPoint = 33;
    static constexpr size_t kVdaSustainLevel = 35;
    // Control periods after a release within which the voice has gone silent: the release
    // segment ends, the amplitude ramps to 0 over one period, the next period silences it.
    static constexpr int kReleasePeriods = 4;

    void SetUp() override {
        for (TrackRecord& t : tracks) {
            std::memset(t.bytes, 0, sizeof t.bytes);
            t.bytes[TrackRecord::kChannel] = TrackRecord::kTrackOffBit;
        }
        for (ProgramRecord& p : programs) {
            std::memset(p.bytes(), 0, sizeof p);
            // Both oscillators: full level, filter open, VDA EG straight to full level and
            // held there; instant release.
            for (size_t osc : {kOsc1Block, kOsc2Block}) {
                p.bytes()[osc + OscillatorBlock::kLevel] = 99;
                p.bytes()[osc + OscillatorBlock::kCutoff] = 99;
                p.bytes()[osc + kVdaAttackLevel] = 99;
                p.bytes()[osc + kVdaBreakPoint] = 99;
                p.bytes()[osc + kVdaSustainLevel] = 99;
            }
        }
        std::memset(global.bytes, 0, sizeof global.bytes);
        global.bytes[GlobalRecord::kReceive] = 0x05; // pressure and controllers
        writeLe16(global.bytes + GlobalRecord::kMasterTune, 44000);
        wave.assign(4096, kDcLevel);

        tg = std::make_unique<ToneGenerator>();
        tg->setWaveData(wave.data(), uint32_t(wave.size()));
        tg->setSampleRate(31250.0f);
        tg->bindHostData(tracks.data(), programs.data(), &global);
        for (int c = 0; c < kPartOutputCount; ++c) outs[c] = buffers[c];
    }

    // Part p on channel ch: every key and velocity, centre pan, damper and controllers received.
    TrackRecord& enablePart(int p, int ch = 0) {
        uint8_t* t = tracks[size_t(p)].bytes;
        t[TrackRecord::kChannel] = uint8_t(ch & 0x0F);
        t[TrackRecord::kKeyZoneTop] = 127;
        t[TrackRecord::kKeyZoneBottom] = 0;
        t[TrackRecord::kVelocityZoneTop] = 127;
        t[TrackRecord::kVelocityZoneBottom] = 1;
        t[TrackRecord::kPan] = 50;
        t[TrackRecord::kLevel] = 99;
        t[TrackRecord::kReceive] =
            kTrackRespondsToDamper | kTrackRespondsToPressure | kTrackRespondsToControllers;
        return tracks[size_t(p)];
    }

    uint8_t* programBytes(int p) { return programs[size_t(p)].bytes(); }
    void setMode(int p, int mode) { programBytes(p)[ProgramRecord::kOscMode] = uint8_t(mode); }
    void setAssign(int p, uint8_t bits) { programBytes(p)[ProgramRecord::kAssignHold] = bits; }

    // Drum key k of part p's kit: sound number, key play flags, bus and group.
    DrumKeyRecord& drumKey(int p, int k, uint16_t sound, uint8_t receive = kDrumKeyPlays, uint8_t bus = 0,
                           uint8_t group = 0) {
        DrumKeyRecord& r = programs[size_t(p)].drumKit.keys[k];
        r.setSoundNumber(sound);
        r.bytes[DrumKeyRecord::kReceive] = receive;
        r.bytes[DrumKeyRecord::kBus] = bus;
        r.bytes[DrumKeyRecord::kPan] = 50;
        r.bytes[DrumKeyRecord::kGroup] = group;
        return r;
    }

    void midi(int status, int d1, int d2) { tg->queueMidiEvent(status, d1, d2, 0); }

    // Renders n samples in engine blocks of 32; buffers hold the last block.
    void render(int n) {
        while (n > 0) {
            const int count = n < kBlock ? n : kBlock;
            tg->renderBlock(outs, count);
            lastCount = count;
            n -= count;
        }
    }

    // Replaces the wave buffer; the voice slots take it at once.
    void useWave(std::vector<int16_t> samples) {
        wave = std::move(samples);
        tg->setWaveData(wave.data(), uint32_t(wave.size()));
        tg->initVoiceSlots();
    }

    // Renders n samples and answers what output channel c received.
    std::vector<float> collect(int n, int c) {
        std::vector<float> out;
        out.reserve(size_t(n));
        while (n > 0) {
            const int count = n < kBlock ? n : kBlock;
            tg->renderBlock(outs, count);
            lastCount = count;
            out.insert(out.end(), buffers[c], buffers[c] + count);
            n -= count;
        }
        return out;
    }

    // Renders sample by sample until voice v has just had its control-rate update.
    void renderToControlUpdate(int v) {
        for (int n = 0; n <= kControlPeriod; ++n) {
            render(1);
            if (tg->voiceState(v).controlCountdown == kControlPeriod) return;
        }
        ADD_FAILURE() << "no control update of voice " << v;
    }

    // Peak of output channel c over the last rendered block.
    float peak(int c) const {
        float m = 0.0f;
        for (int i = 0; i < lastCount; ++i) m = std::max(m, std::fabs(buffers[c][i]));
        return m;
    }
    float partPairPeak(int p, int pair) const {
        return std::max(peak(4 * p + 2 * pair), peak(4 * p + 2 * pair + 1));
    }

    int soundingVoices() const {
        int n = 0;
        for (int v = 0; v < kVoiceLimit; ++v) n += tg->isVoiceSounding(v) ? 1 : 0;
        return n;
    }

    std::vector<int> busyList() const {
        std::vector<int> v(kVoiceLimit);
        v.resize(size_t(tg->busyVoices(v.data(), kVoiceLimit)));
        return v;
    }

    std::array<TrackRecord, 9> tracks{};
    std::array<ProgramRecord, 9> programs{};
    GlobalRecord global{};
    std::vector<int16_t> wave;
    std::unique_ptr<ToneGenerator> tg;
    float buffers[kPartOutputCount][kBlock] = {};
    float* outs[kPartOutputCount] = {};
    int lastCount = kBlock;
};

} // namespace zem::test
