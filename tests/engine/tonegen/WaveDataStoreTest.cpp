#include "engine/tonegen/WaveDataStore.h"

#include "engine/tonegen/WaveScramble.h"
#include "tests/engine/tonegen/SoundSetFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zem {
namespace {

using test::SoundSetFixture;

class WaveDataStoreTest : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zem_wave_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / WaveDataStore::kFileName).string();
    SoundSetFixture fixture;
    SoundSet tables = [this] {
        SoundSet s = fixture.set();
        s.waveData = nullptr;
        s.waveSampleCount = 0;
        return s;
    }();

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the samples as the shipped file holds them: little-endian, scrambled.
    void writeWave(const std::vector<int16_t>& samples, size_t extraBytes = 0) {
        std::vector<uint8_t> bytes(samples.size() * 2 + extraBytes, 0);
        for (size_t i = 0; i < samples.size(); ++i) {
            bytes[2 * i] = uint8_t(uint16_t(samples[i]));
            bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
        }
        WaveScramble::apply(bytes.data(), bytes.size());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

TEST_F(WaveDataStoreTest, LoadsAndUnscramblesOnceWhileUsed) {
    writeWave(fixture.wave);
    WaveDataStore store(path);
    const SoundSet first = store.acquire(tables);
    ASSERT_NE(first.waveData, nullptr);
    EXPECT_EQ(first.waveSampleCount, SoundSetFixture::kWaveLength);
    EXPECT_EQ(std::vector<int16_t>(first.waveData, first.waveData + first.waveSampleCount), fixture.wave);
    EXPECT_EQ(first.zones, tables.zones);

    // A second user shares the buffer; the file is not read again.
    writeWave({1, 2, 3});
    const SoundSet second = store.acquire(tables);
    EXPECT_EQ(second.waveData, first.waveData);
    EXPECT_EQ(store.useCount(), 2);

    store.release();
    EXPECT_EQ(store.sampleCount(), SoundSetFixture::kWaveLength);
    store.release();
    EXPECT_EQ(store.useCount(), 0);
    EXPECT_EQ(store.sampleCount(), 0u);
    store.release(); // one release too many changes nothing
    EXPECT_EQ(store.useCount(), 0);

    // Emptied with the last user, loaded again by the next: now the short file, which the tables do not fit.
    const SoundSet third = store.acquire(tables);
    EXPECT_EQ(store.sampleCount(), 3u);
    EXPECT_EQ(third.waveData, nullptr);
    store.release();
}

TEST_F(WaveDataStoreTest, MissingEmptyTruncatedOrOddFilesPlayNothing) {
    WaveDataStore missing(path);
    EXPECT_EQ(missing.acquire(tables).waveData, nullptr);
    EXPECT_EQ(missing.sampleCount(), 0u);
    missing.release();

    writeWave({});
    WaveDataStore empty(path);
    EXPECT_EQ(empty.acquire(tables).waveData, nullptr);
    empty.release();

    // The last drum sound ends at 3100 and needs 8 guard samples behind it.
    std::vector<int16_t> shortWave(fixture.wave.begin(), fixture.wave.begin() + 3107);
    writeWave(shortWave);
    WaveDataStore truncated(path);
    const SoundSet t = truncated.acquire(tables);
    EXPECT_EQ(t.waveData, nullptr);
    EXPECT_EQ(t.waveSampleCount, 0u);
    truncated.release();

    shortWave.push_back(3107);
    writeWave(shortWave, 1); // a stray last byte is not a sample
    WaveDataStore odd(path);
    const SoundSet o = odd.acquire(tables);
    ASSERT_NE(o.waveData, nullptr);
    EXPECT_EQ(o.waveSampleCount, 3108u);
    EXPECT_EQ(o.waveData[3107], 3107);
    odd.release();
}

} // namespace
} // namespace zem
