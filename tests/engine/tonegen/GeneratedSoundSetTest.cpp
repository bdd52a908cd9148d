// The shipped sound set: the generated tables against the generated wave data file.
#include "engine/tonegen/BuiltInSoundSet.h"

#include "engine/tonegen/GeneratedSoundTables.h"
#include "engine/tonegen/SoundRecords.h"
#include "engine/tonegen/SoundSetCheck.h"
#include "engine/tonegen/SoundZones.h"
#include "engine/tonegen/WaveDataStore.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

// The only tests that read the generated set: a store of their own on the build's file.
class GeneratedSoundSetTest : public ::testing::Test {
protected:
    WaveDataStore store{std::string(ZEM_RESOURCE_DIR) + "/" + WaveDataStore::kFileName};
    SoundSet set = store.acquire(BuiltInSoundSet::tables());
    void TearDown() override { store.release(); }
};

TEST_F(GeneratedSoundSetTest, EveryRowFitsTheWaveDataAndFollowsTheLayoutRules) {
    ASSERT_NE(set.waveData, nullptr) << "the build writes " << ZEM_RESOURCE_DIR << "/v9pl.dat";
    EXPECT_EQ(set.waveSampleCount, generated::kWaveSampleCount);
    // Every sample index must fit the 26 bits of a loop start.
    EXPECT_LE(uint64_t(set.waveSampleCount), uint64_t(kLoopStartMask) + 1);
    const std::vector<std::string> faults =
        SoundSetCheck::faults(set, {BuiltInSoundSet::multisoundNames(), BuiltInSoundSet::drumSoundNames()});
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(GeneratedSoundSetTest, NameRowsFollowTheBankBases) {
    const SoundNameRow* names = BuiltInSoundSet::multisoundNames();
    for (int s = 0; s < kSoundSourceCount; ++s) {
        const SoundSourceTable& t = set.sources[s];
        for (int m = 0; m < t.multisoundCount; ++m) {
            const MultisoundRecord& rec = set.multisounds[t.multisoundFirst + m];
            // The play row and the name row carry the same ten characters.
            EXPECT_EQ(std::string(rec.name, 10),
                      std::string(reinterpret_cast<const char*>(names[multisoundRowBase(s) + m].bytes), 10));
            EXPECT_NE(names[multisoundRowBase(s) + m].category(), 0);
        }
    }
    const SoundNameRow* drums = BuiltInSoundSet::drumSoundNames();
    for (int s = 0; s < kSoundSourceCount; ++s) {
        if (kSoundSourceCounts[size_t(s)].drumSounds > 0) {
            EXPECT_EQ(drums[drumSoundNameRowBase(s)].category(), 0) << s;
        }
    }
    EXPECT_EQ(drumSoundNameRowBase(36) + kSoundSourceCounts[36].drumSounds + 1, kDrumSoundNameRowCount);
}

TEST_F(GeneratedSoundSetTest, EveryMultisoundPlaysMiddleC) {
    for (int s = 0; s < kSoundSourceCount; ++s) {
        for (int m = 0; m < set.sources[s].multisoundCount; ++m) {
            ZonePlayback p;
            EXPECT_TRUE(SoundZones::multisoundZone(set, s, m, 60, 0, 0, p)) << s << " " << m;
        }
    }
}

} // namespace
} // namespace zem
