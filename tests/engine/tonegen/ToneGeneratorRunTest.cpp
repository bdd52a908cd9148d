// Rendering in runs against the per-sample reference: two tone generators on the same data
// and the same MIDI, one of them in reference rendering, must give the same samples bit for
// bit, through chords, silences, releases, resonant filters and steps above 1.
#include "tests/engine/tonegen/ToneGeneratorFixture.h"

#include <random>

namespace zem::test {
namespace {

class RunRenderingTest : public ToneGeneratorFixture {
protected:
    void SetUp() override {
        ToneGeneratorFixture::SetUp();
        enablePart(0, 0);
        enablePart(3, 1);
        // A noisy, pitched wave, so that every fetch and filter state matters.
        std::mt19937 rng(7);
        std::vector<int16_t> samples(6000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(9000.0 * std::sin(0.037 * double(i)) + double(int(rng() % 4001) - 2000));
        useWave(samples);
        reference = std::make_unique<ToneGenerator>();
        reference->setWaveData(wave.data(), uint32_t(wave.size()));
        reference->setSampleRate(31250.0f);
        reference->bindHostData(tracks.data(), programs.data(), &global);
        reference->initVoiceSlots();
        reference->setReferenceRendering(true);
        for (int c = 0; c < kPartOutputCount; ++c) referenceOuts[c] = referenceBuffers[c];
    }

    void both(int status, int d1, int d2) {
        tg->queueMidiEvent(status, d1, d2, 0);
        reference->queueMidiEvent(status, d1, d2, 0);
    }

    // Renders n samples in blocks of `block` on both and counts the samples that differ.
    int renderBoth(int n, int block) {
        int differ = 0;
        while (n > 0) {
            const int count = std::min({n, block, kLongBlock});
            tg->renderBlock(runOuts, count);
            reference->renderBlock(referenceOuts, count);
            for (int c = 0; c < kPartOutputCount; ++c)
                differ +=
                    int(std::memcmp(runBuffers[c], referenceBuffers[c], sizeof(float) * size_t(count)) != 0);
            EXPECT_EQ(tg->voiceCount(), reference->voiceCount());
            n -= count;
        }
        return differ;
    }

    static constexpr int kLongBlock = 300;
    std::unique_ptr<ToneGenerator> reference;
    float runBuffers[kPartOutputCount][kLongBlock] = {};
    float referenceBuffers[kPartOutputCount][kLongBlock] = {};
    float* runOuts[kPartOutputCount] = {};
    float* referenceOuts[kPartOutputCount] = {};

    void bindRunOutputs() {
        for (int c = 0; c < kPartOutputCount; ++c) runOuts[c] = runBuffers[c];
    }
};

TEST_F(RunRenderingTest, RunsMatchThePerSampleReferenceBitForBit) {
    bindRunOutputs();
    const struct {
        const char* name;
        int resonance;
        int cutoff;
        int block; // engine block of the render
    } cases[] = {
        {"open filter, block of 1", 0, 99, 1},
        {"resonant filter, odd block", 80, 40, 37},
        {"resonant filter, long block", 99, 20, 300},
        {"classic filter, host-sized block", 0x80 | 60, 50, 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t osc : {kOsc1Block, kOsc2Block}) {
            programBytes(0)[osc + OscillatorBlock::kResonance] = uint8_t(c.resonance);
            programBytes(0)[osc + OscillatorBlock::kCutoff] = uint8_t(c.cutoff);
        }
        std::mt19937 rng(11);
        int differ = 0;
        for (int step = 0; step < 12; ++step) {
            // Chords of varying size with keys high enough for steps above 1, on two channels.
            const int notes = 1 + int(rng() % 12);
            for (int k = 0; k < notes; ++k)
                both(0x90 | int(rng() % 2), 40 + int(rng() % 80), 30 + int(rng() % 97));
            both(0xE0, 0, int(rng() % 128)); // pitch bend moves every step
            differ += renderBoth(200 + int(rng() % 1500), c.block);
            if (step % 3 == 2) {
                both(0xB0, 123, 0); // all notes off, then a gap the release rings into
                both(0xB1, 123, 0);
                differ += renderBoth(3000 + int(rng() % 3000), c.block);
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
} // namespace zem::test
