#include "engine/tonegen/WaveDataStore.h"

#include "engine/host/BundleResourcePath.h"
#include "engine/tonegen/WaveScramble.h"

#include <bit>
#include <cstdio>
#include <utility>

namespace zem {

WaveDataStore& WaveDataStore::shared() {
    static WaveDataStore store{std::string()};
    return store;
}

WaveDataStore::WaveDataStore(std::string path) : path_(std::move(path)) {}

SoundSet WaveDataStore::acquire(const SoundSet& tables) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++useCount_;
    load();
    return withWaveData(tables, samples_.empty() ? nullptr : samples_.data(), uint32_t(samples_.size()));
}

void WaveDataStore::release() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (useCount_ > 0 && --useCount_ == 0) samples_.clear();
}

int32_t WaveDataStore::useCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return useCount_;
}

uint32_t WaveDataStore::sampleCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return uint32_t(samples_.size());
}

void WaveDataStore::load() {
    if (!samples_.empty()) return;
    // The shared store finds the file in the resource folder each time it loads.
    const std::string path = path_.empty() ? bundleResourcePath(kFileName) : path_;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    // Whole samples only, and never more than the 32-bit sample index can address.
    constexpr long kMaxBytes = 0x7FFFFFFEL;
    if (size >= 2 && size <= kMaxBytes) {
        const size_t bytes = size_t(size) & ~size_t(1);
        samples_.resize(bytes / 2);
        uint8_t* raw = reinterpret_cast<uint8_t*>(samples_.data());
        if (std::fread(raw, 1, bytes, file) != bytes) {
            samples_.clear(); // an unreadable file counts as missing
        } else {
            WaveScramble::apply(raw, bytes);
            if constexpr (std::endian::native == std::endian::big) {
                for (size_t i = 0; i < bytes; i += 2) std::swap(raw[i], raw[i + 1]);
            }
        }
    }
    std::fclose(file);
}

} // namespace zem
