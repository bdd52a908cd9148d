// Voice start through the tone generator: the pitch a key plays at (measured on a sine),
// master tune, transposes and detunes, pitch bend, the scale types, and the level
// factors taken from key and velocity.
#include "tests/engine/tonegen/ToneGeneratorFixture.h"

#include <functional>

namespace zem::test {
namespace {

constexpr int kRootKey = 60;          // the key at which the test wave plays at its recorded pitch
constexpr int kSinePeriod = 64;       // samples
constexpr int kSineCycles = 64;       // in the loop
constexpr int kMeasureSamples = 4096; // output samples counted for the pitch
constexpr int kSettleSamples = 256;   // filter and ramps settled

// Upward zero crossings of a signal.
int upwardCrossings(const std::vector<float>& x) {
    int n = 0;
    for (size_t i = 1; i < x.size(); ++i) n += (x[i - 1] < 0.0f && x[i] >= 0.0f) ? 1 : 0;
    return n;
}

class TuningTest : public ToneGeneratorFixture {
protected:
    void SetUp() override {
        ToneGeneratorFixture::SetUp();
        enablePart(0);
    }

    // A sine of kSineCycles whole periods in the loop, followed by the 8-sample read guard.
    void useSine() {
        std::vector<int16_t> w(kSinePeriod * kSineCycles + 8);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = int16_t(
                std::lround(12000.0 * std::sin(2.0 * 3.14159265358979323846 * double(i) / kSinePeriod)));
        useWave(std::move(w));
    }

    // Starts key on part 0 in a cleared generator and runs to its first control update.
    const VoiceState& play(int key, int velocity = 100) {
        tg->resetAll();
        tg->noteOn(0, key, velocity);
        render(kVoiceStartDelay + 1);
        return tg->voiceState(0);
    }

    float step(int voice = 0) const { return tg->voiceBlock(voice / 4).step[voice % 4]; }
    void setGlobal(size_t byte, int value) { global.bytes[byte] = uint8_t(value); }
};

TEST_F(TuningTest, KeysPlayTheSineAtTheirMeasuredPitch) {
    useSine();
    const struct {
        int key;
        float step;
        int filterSet;
    } cases[] = {
        {kRootKey, 1.0f, 1}, // the recorded pitch at 31,250 Hz and master tune 44,000
        {kRootKey + 12, 2.0f, 9},  {kRootKey - 12, 0.5f, 0},
        {kRootKey + 36, 8.0f, 15}, // 36 semitones up and beyond: the top step
        {127, 8.0f, 15},
    };
    for (const auto& c : cases) {
        const VoiceState& s = play(c.key);
        EXPECT_EQ(s.pitch, 128 * (c.key - kRootKey)) << c.key;
        EXPECT_FLOAT_EQ(step(), c.step) << c.key;
        EXPECT_EQ(s.filterSet, c.filterSet) << c.key;
        render(kSettleSamples);
        const int cycles = upwardCrossings(collect(kMeasureSamples, 0));
        const int expected = int(std::lround(kMeasureSamples * c.step / kSinePeriod));
        EXPECT_NEAR(cycles, expected, 1) << "key " << c.key;
    }
}

TEST_F(TuningTest, MasterTuneTransposesAndDetunesMoveTheStep) {
    const double fine = 1.0 / 1536.0; // octaves per 1/128 semitone
    const struct {
        const char* what;
        std::function<void()> set;
        double step;
    } cases[] = {
        {"master tune 42,000", [this] { writeLe16(global.bytes + GlobalRecord::kMasterTune, 42000); },
         42000.0 / 44000.0},
        {"master tune 46,000", [this] { writeLe16(global.bytes + GlobalRecord::kMasterTune, 46000); },
         46000.0 / 44000.0},
        {"global transpose +12", [this] { global.bytes[GlobalRecord::kTranspose] = 12; }, 2.0},
        {"track transpose -12", [this] { tracks[0].bytes[TrackRecord::kTranspose] = uint8_t(-12); }, 0.5},
        {"OSC 1 octave +1", [this] { programBytes(0)[ProgramRecord::kOsc1Octave] = 1; }, 2.0},
        // detune[50] = 127, halved to 63; detune[-50] = -128, halved to -64.
        {"track detune +50", [this] { tracks[0].bytes[TrackRecord::kDetune] = 50; }, std::exp2(63 * fine)},
        {"track detune -50", [this] { tracks[0].bytes[TrackRecord::kDetune] = uint8_t(-50); },
         std::exp2(-64 * fine)},
        {"hostile detune byte clamped", [this] { tracks[0].bytes[TrackRecord::kDetune] = 127; },
         std::exp2(63 * fine)},
    };
    for (const auto& c : cases) {
        SetUp();
        c.set();
        play(kRootKey);
        EXPECT_NEAR(step(), c.step, 1e-6) << c.what;
    }
}

TEST_F(TuningTest, Osc2AddsItsOwnDetuneAndInterval) {
    setMode(0, kOscModeDouble);
    programBytes(0)[kOsc2Detune] = uint8_t(-25); // detune[-25] = -64, halved to -32
    programBytes(0)[kOsc2Interval] = 7;
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay + 1);
    EXPECT_EQ(tg->voiceState(0).pitch, 0);
    EXPECT_EQ(tg->voiceState(1).pitch, 7 * 128 - 32);
    EXPECT_NEAR(step(1), std::exp2((7.0 - 0.25) / 12.0), 1e-6);
}

TEST_F(TuningTest, BendComesFromThePartOrTheGlobalChannel) {
    programBytes(0)[kBendRange] = 12;
    play(kRootKey);
    midi(0xE0, 0x7F, 0x7F); // bend +8191 on the part's channel
    render(kControlPeriod);
    EXPECT_EQ(tg->voiceState(0).pitch, 8191 * 12 >> 6);

    setGlobal(GlobalRecord::kReceive, 0x05 | 0x08); // bend from the global channel
    setGlobal(GlobalRecord::kGlobalChannel, 5);
    setGlobal(GlobalRecord::kBendRange, uint8_t(-2));
    render(kControlPeriod);
    EXPECT_EQ(tg->voiceState(0).pitch, 0) << "the global channel has not bent";
    midi(0xE5, 0x7F, 0x7F);
    render(kControlPeriod);
    EXPECT_EQ(tg->voiceState(0).pitch, 8191 * -2 >> 6);
}

TEST_F(TuningTest, RandomScaleFollowsTheRegisterFromItsSeed) {
    setGlobal(GlobalRecord::kScaleType, 1);
    const int expected[] = {-6, 9, -3, -12, 1, 6, -8, 5, -10, 3, 15, -1};
    for (int round = 0; round < 2; ++round) {
        tg->initVoiceSlots(); // the register starts again from 22,863
        for (int i = 0; i < 12; ++i) {
            tg->noteOn(0, 40 + i, 100);
            render(kVoiceStartDelay);
            const VoiceState& s = tg->voiceState(i);
            EXPECT_EQ(s.scaleOffset, expected[i]) << "note " << i;
            EXPECT_EQ(s.zonePitch, 128 * (40 + i - kRootKey) + expected[i]) << "note " << i;
        }
        tg->allSoundOff(0);
        render(8 * kControlPeriod);
    }
}

TEST_F(TuningTest, PureAndUserScales) {
    const struct {
        int type, scaleKey, key, transpose, offset;
    } cases[] = {
        {2, 2, 62, 0, 0},                      // pure major on D: D itself
        {2, 2, 64, 0, 4},                      // E, a whole tone above
        {2, 2, 61, 0, -12},                    // C#, the major seventh
        {2, 0, 61, 0, -30}, {3, 0, 61, 0, 33}, // pure minor
        {3, 9, 60, 0, 16},                     // minor on A: C is the minor third
        {2, 2, 60, 2, 0},                      // the global transpose counts: C + 2 is D
        {0, 0, 61, 0, 0},                      // equal
    };
    for (const auto& c : cases) {
        SetUp();
        setGlobal(GlobalRecord::kScaleType, c.type);
        setGlobal(GlobalRecord::kRootKey, c.scaleKey);
        setGlobal(GlobalRecord::kTranspose, c.transpose);
        const VoiceState& s = play(c.key);
        EXPECT_EQ(s.scaleOffset, c.offset) << "type " << c.type << " key " << c.key;
        EXPECT_EQ(s.zonePitch, 128 * (c.key + c.transpose - kRootKey) + c.offset)
            << "type " << c.type << " key " << c.key;
    }

    // User scales: one signed byte per note, through the intensity curve (99 = 127).
    SetUp();
    setGlobal(GlobalRecord::kScaleType, 4);
    global.bytes[GlobalRecord::scaleOffset(4, 4)] = 99;
    global.bytes[GlobalRecord::scaleOffset(4, 5)] = uint8_t(-50);
    EXPECT_EQ(play(64).scaleOffset, 127);
    EXPECT_EQ(play(65).scaleOffset, -65);
    EXPECT_EQ(play(66).scaleOffset, 0);
    global.bytes[GlobalRecord::scaleOffset(4, 6)] = uint8_t(-128); // beyond -100: clamped to the curve
    EXPECT_EQ(play(66).scaleOffset, -128);
    // A scale type beyond the table reads the last user scale.
    setGlobal(GlobalRecord::kScaleType, 200);
    global.bytes[GlobalRecord::scaleOffset(15, 0)] = 50;
    EXPECT_EQ(play(60).scaleOffset, 65);
}

TEST_F(TuningTest, VelocityCurveRowsAndKeyboardLevelOffset) {
    const struct {
        int sensitivity, velocity, factor;
    } cases[] = {
        {0, 1, 15629},    {0, 127, 15629}, // no sensitivity: row 252 at every velocity
        {99, 127, 15629}, {99, 64, 2052},  {99, 1, 60},
        {-99, 127, 60},   {-99, 1, 15261}, // negative: loud at soft velocities
        {-120, 1, 15261},                  // below -98 the scale is -127 as for -99
        {50, 64, 6628},
    };
    for (const auto& c : cases) {
        SetUp();
        programBytes(0)[kOsc1Block + OscillatorBlock::kVelocityToLevel] = uint8_t(c.sensitivity);
        EXPECT_EQ(play(kRootKey, c.velocity).velocityFactor, c.factor)
            << "sensitivity " << c.sensitivity << " velocity " << c.velocity;
    }

    const struct {
        int amount, key, offset;
    } keyboard[] = {
        {99, 72, 12 * 127 * 4}, {99, 100, 2047 * 4}, {99, 0, -2048 * 4}, {-50, 70, -10 * 65 * 4}, {0, 0, 0}};
    for (const auto& k : keyboard) {
        SetUp();
        programBytes(0)[kOsc1Block + OscillatorBlock::kLevelCentreKey] = 60;
        programBytes(0)[kOsc1Block + OscillatorBlock::kKeyboardToLevel] = uint8_t(k.amount);
        EXPECT_EQ(play(k.key).keyboardLevelOffset, k.offset) << "amount " << k.amount << " key " << k.key;
    }
}

} // namespace
} // namespace zem::test
