/*
 * Checks how a key becomes a playable zone: first a row is chosen from source and number, then a
 * zone or drum key from the note, then positions, pitch and factors are filled into a playback
 * record. The tests run on a synthetic sound set whose rows are laid out so that each lookup rule
 * gives a different index or start. Pitches count 128 to the semitone. Keys without a zone and
 * tables that reach past the wave data must be refused, not played.
 */
#include "engine/tonegen/SoundZones.h"

#include "tests/engine/tonegen/SoundSetFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zem {
namespace {

using test::SoundSetFixture;

class SoundZonesTest : public ::testing::Test {
protected:
    // The fixture must be declared before the set, which is built from it and holds raw pointers
    // into its tables. Fields may be edited in place, but growing one of the vectors could move it
    // and leave the set pointing at freed memory.
    SoundSetFixture fixture;
    SoundSet set = fixture.set();

    // Gives the position in the whole zone table, not within a source, and -1 for no zone.
    int zoneIndex(const ZoneRecord* z) const { return z ? int(z - set.zones) : -1; }
};

TEST_F(SoundZonesTest, ZoneIsTheFirstWhoseTopKeyReachesTheNote) {
    const struct {
        // The top keys are 48, 60 and 72, inclusive: 48 still takes zone 0 and 49 moves on to zone
        // 1. Keys below zero fall into the first zone, while keys above 72 find none.
        int key, zone;
    } cases[] = {{-20, 0}, {0, 0}, {48, 0}, {49, 1}, {60, 1}, {61, 2}, {72, 2}, {73, -1}, {127, -1}};
    for (const auto& c : cases) EXPECT_EQ(zoneIndex(SoundZones::findZone(set, 0, 0, c.key)), c.zone) << c.key;

    ZonePlayback p;
    EXPECT_FALSE(SoundZones::multisoundZone(set, 0, 0, 73, 0, 0, p));
    // The octave shift moves the key that chooses the zone: note 50 an octave up is 62.
    ASSERT_TRUE(SoundZones::multisoundZone(set, 0, 0, 50, 0, 12, p));
    EXPECT_EQ(p.start, 400u);
    EXPECT_EQ(p.pitch, 128 * (62 - 72));
}

TEST_F(SoundZonesTest, ZoneSetsPositionsPitchAndFactors) {
    ZoneRecord& z = fixture.zones[1];
    z.fineTune = 50;    // +65/128 semitone
    z.pitchOffset = 10; // subtracted
    z.level = -99;
    z.decayScale = 99;
    z.cutoffOffset = -7;
    // Rebuilt so that the edited tables go through the wave-data check again.
    set = fixture.set();
    ZonePlayback p;
    ASSERT_TRUE(SoundZones::multisoundZone(set, 0, 0, 58, 5, 0, p));
    EXPECT_EQ(p.start, 200u);
    EXPECT_EQ(p.end, 300u);
    EXPECT_FALSE(p.loopOn);
    // 5 passed in, plus 65 of fine tune, minus 256 for two semitones below the root, minus 10
    // makes -196.
    EXPECT_EQ(p.pitch, 5 + 65 + 128 * (58 - 60) - 10);
    // 32,768 is the factor for a setting of 0. The extremes -99 and 99 give 98 and 65,438, so the
    // factor stays above zero.
    EXPECT_EQ(p.levelFactor, -99 * 330 + 32768);
    EXPECT_EQ(p.decayFactor, 99 * 330 + 32768);
    EXPECT_EQ(p.cutoffOffset, -7);
    EXPECT_EQ(p.resonanceOffset, 0);

    ASSERT_TRUE(SoundZones::multisoundZone(set, 0, 2, 60, 0, 0, p));
    EXPECT_TRUE(p.loopOn);
    // The loop field also carries the loop-on bit, which has to be stripped to leave the plain
    // position 800.
    EXPECT_EQ(p.loopStart, 800u);
}

TEST_F(SoundZonesTest, FixedPitchZonePlaysEveryKeyAtOnePitch) {
    ZonePlayback p;
    for (int note : {0, 30, 64, 100, 127}) {
        ASSERT_TRUE(SoundZones::multisoundZone(set, 0, 1, note, 0, 0, p)) << note;
        EXPECT_EQ(p.pitch, 0) << note;
    }
    // The octave shift still transposes a fixed-pitch zone.
    ASSERT_TRUE(SoundZones::multisoundZone(set, 0, 1, 10, 3, -12, p));
    // Twelve semitones down are -1,536, and the 3 passed in makes it -1,533.
    EXPECT_EQ(p.pitch, 3 - 128 * 12);
}

TEST_F(SoundZonesTest, NumbersAndSourcesAreClampedToTheirTables) {
    EXPECT_EQ(SoundZones::multisoundRow(set, 0, 250), &set.multisounds[2]); // past the last: the last
    EXPECT_EQ(SoundZones::multisoundRow(set, 1, 1), &set.multisounds[4]);
    EXPECT_EQ(SoundZones::multisoundRow(set, 1, 2), &set.multisounds[3]); // source 1: the first
    EXPECT_EQ(SoundZones::multisoundRow(set, 4, 1), &set.multisounds[1]); // no table: source 0's rows
    EXPECT_EQ(SoundZones::multisoundRow(set, 200, 0), &set.multisounds[0]);
    // Source 1 indexes its zones in the table it shares with source 0.
    EXPECT_EQ(zoneIndex(SoundZones::findZone(set, 1, 0, 60)), 5);
    // Source 3 has a zone table of its own.
    EXPECT_EQ(zoneIndex(SoundZones::findZone(set, 3, 4, 60)), 11);
}

TEST_F(SoundZonesTest, Source39StandsForTheMappedMultisounds) {
    for (int n = 0; n < kBank39MapSize; ++n) {
        const MultisoundRef r = SoundZones::resolveSource39(39, n);
        EXPECT_EQ(r.source, kBank39MultisoundMap[size_t(n)].source);
        EXPECT_EQ(r.number, kBank39MultisoundMap[size_t(n)].number);
    }
    // Numbers past the end of the map take its last entry.
    const MultisoundRef last = SoundZones::resolveSource39(39, 200);
    EXPECT_EQ(last.source, 15);
    EXPECT_EQ(last.number, 23);
    // Other sources pass through with their number untouched, even one beyond the map's size.
    EXPECT_EQ(SoundZones::resolveSource39(38, 200).number, 200);

    // Number 2 plays source 3's multisound 0, number 5 its multisound 6.
    EXPECT_EQ(SoundZones::multisoundRow(set, 39, 2), &set.multisounds[5]);
    EXPECT_EQ(SoundZones::multisoundRow(set, 39, 5), &set.multisounds[11]);
    ZonePlayback p;
    ASSERT_TRUE(SoundZones::multisoundZone(set, 39, 2, 70, 0, 0, p));
    EXPECT_EQ(p.start, 1400u);
}

TEST(SoundZonesFineTune, RowsRoundHalvesAwayFromZero) {
    const struct {
        // Opposite values give opposite pitches, so rounding must not lean to one side.
        // Out-of-range values are clamped first: -120 reads as -100 and 120 as 99.
        int value, pitch;
    } rows[] = {{-100, -128}, {-50, -65}, {-1, -1},  {0, 0},       {1, 1},
                {2, 3},       {50, 65},   {99, 127}, {-120, -128}, {120, 127}};
    for (const auto& r : rows) EXPECT_EQ(SoundZones::fineTunePitch(r.value), r.pitch) << r.value;
}

class DrumSearchTest : public SoundZonesTest {
protected:
    DrumKitRecord kit{};

    // The kit starts zeroed, and number 0 means a key without a sound, so just the keys set here
    // can be found. Numbers count from 1: number 2 plays the source's second row.
    DrumKeyRecord& key(int k, int source, int number) {
        DrumKeyRecord& r = kit.keys[k];
        r.bytes[DrumKeyRecord::kSource] = uint8_t(source);
        r.setSoundNumber(uint16_t(number));
        return r;
    }
};

TEST_F(DrumSearchTest, KeyWithoutSoundPlaysTheNextHigherKeyTransposedDown) {
    key(40, 0, 2);
    EXPECT_EQ(SoundZones::findDrumKey(kit.keys, 38), 40);
    EXPECT_EQ(SoundZones::findDrumKey(kit.keys, 40), 40);
    EXPECT_EQ(SoundZones::findDrumKey(kit.keys, 41), -1);
    EXPECT_EQ(SoundZones::findDrumKey(kit.keys, 128), -1);

    DrumPlayback p;
    ASSERT_TRUE(SoundZones::drumSoundZone(set, kit.keys, 38, 7, p));
    EXPECT_EQ(p.key, 40);
    EXPECT_EQ(p.start, 2400u);
    // The sum is -313.
    EXPECT_EQ(p.pitch, 7 - 256 - 64); // two semitones down, less the sound's pitch offset
    EXPECT_FALSE(SoundZones::drumSoundZone(set, kit.keys, 41, 0, p));
}

TEST_F(DrumSearchTest, SearchBelowKeyZeroStartsAtKeyZeroNotInTheKitName) {
    // Name bytes that would read as a sound number if the search stepped below key 0.
    std::memset(kit.name, 'A', sizeof kit.name);
    key(5, 0, 1);
    EXPECT_EQ(SoundZones::findDrumKey(kit.keys, -1), 5);
    EXPECT_EQ(SoundZones::findDrumKey(kit.keys, -40), 5);
    DrumPlayback p;
    ASSERT_TRUE(SoundZones::drumSoundZone(set, kit.keys, -3, 0, p));
    EXPECT_EQ(p.key, 5);
    // The search is clamped to key 0, but the transposition still counts from the requested note:
    // eight semitones down, -1,024.
    EXPECT_EQ(p.pitch, 128 * (-3 - 5));
}

TEST_F(DrumSearchTest, KeyRecordSetsTuneLevelDecayCutoffAndResonance) {
    // Tune counts tenths of a semitone, 12.8 pitch units apiece: 5 gives 64 and 120 gives a full
    // octave, 1,536. 3 gives 38.4, cut to 38, and -3 must be cut toward zero to -38, which a plain
    // right shift would turn into -39.
    const struct { int tune, pitch; } tunes[] = {{5, 64}, {-5, -64}, {3, 38}, {-3, -38}, {120, 1536}};
    for (const auto& t : tunes) {
        DrumKeyRecord& r = key(60, 0, 1);
        r.bytes[DrumKeyRecord::kTune] = uint8_t(int8_t(t.tune));
        r.bytes[DrumKeyRecord::kLevel] = uint8_t(int8_t(-20));
        r.bytes[DrumKeyRecord::kDecay] = 30;
        r.bytes[DrumKeyRecord::kCutoff] = uint8_t(int8_t(-9));
        r.bytes[DrumKeyRecord::kResonance] = 11;
        DrumPlayback p;
        ASSERT_TRUE(SoundZones::drumSoundZone(set, kit.keys, 60, 0, p));
        EXPECT_EQ(p.pitch, t.pitch) << t.tune;
        EXPECT_EQ(p.levelFactor, -20 * 330 + 32768);
        EXPECT_EQ(p.decayFactor, 30 * 330 + 32768);
        EXPECT_EQ(p.cutoffOffset, -9);
        EXPECT_EQ(p.resonanceOffset, 11);
    }
}

TEST_F(DrumSearchTest, SoundNumbersAreClampedToTheSourcesRows) {
    EXPECT_EQ(SoundZones::drumSoundRow(set, 0, 0), nullptr);
    EXPECT_EQ(SoundZones::drumSoundRow(set, 0, 1), &set.drumSounds[0]);
    EXPECT_EQ(SoundZones::drumSoundRow(set, 0, 3), &set.drumSounds[2]);
    EXPECT_EQ(SoundZones::drumSoundRow(set, 0, 60000), &set.drumSounds[2]);
    EXPECT_EQ(SoundZones::drumSoundRow(set, 1, 1), &set.drumSounds[3]);
    // Past the end a drum number takes the last row, also for source 1, where a multisound number
    // would go back to the first.
    EXPECT_EQ(SoundZones::drumSoundRow(set, 1, 99), &set.drumSounds[4]);
    EXPECT_EQ(SoundZones::drumSoundRow(set, 21, 2), &set.drumSounds[1]); // no rows: source 0's
}

TEST_F(SoundZonesTest, TablesThatLeaveTheWaveDataAreNotPlayed) {
    EXPECT_NE(set.waveData, nullptr);
    EXPECT_TRUE(soundTablesFitWave(set, SoundSetFixture::kWaveLength));
    // Drum row 4 ends at 3100: it needs 3108 samples.
    EXPECT_TRUE(soundTablesFitWave(set, 3108));
    EXPECT_FALSE(soundTablesFitWave(set, 3107));
    EXPECT_EQ(withWaveData(set, fixture.wave.data(), 3107).waveData, nullptr);

    SoundSetFixture bad;
    // The end becomes 4,092, and with the guard of 8 it needs 4,100 of the 4,096 samples.
    bad.zones[2].end = SoundSetFixture::kWaveLength - 4; // guard past the buffer
    EXPECT_EQ(bad.set().waveData, nullptr);
    SoundSetFixture loopPastEnd;
    loopPastEnd.zones[4].loop = 950 | kLoopOnBit; // loop start after the end
    EXPECT_EQ(loopPastEnd.set().waveData, nullptr);
    SoundSetFixture zonesPastTable;
    // The shared table holds 14 zones, so 9 would fit there. The limit that counts is the 5 zones
    // belonging to source 0.
    zonesPastTable.multisounds[0].zoneCount = 9; // beyond source 0's zone table
    EXPECT_EQ(zonesPastTable.set().waveData, nullptr);
}

} // namespace
} // namespace zem
