#include "engine/tonegen/WaveDataStore.h"

#include "engine/host/BundleResourcePath.h"
#include "engine/tonegen/WaveScramble.h"

#include <bit>
#include <cstdio>
#include <sys/mman.h>
#include <utility>

namespace zem {
namespace {
constexpr size_t kHugePage = size_t(2) << 20; // the buffer's length is a multiple of it
} // namespace

WaveDataStore& WaveDataStore::shared() {
    static WaveDataStore store{std::string()};
    return store;
}

WaveDataStore::WaveDataStore(std::string path) : path_(std::move(path)) {}

SoundSet WaveDataStore::acquire(const SoundSet& tables) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++useCount_;
    load();
    return withWaveData(tables, size_ == 0 ? nullptr : samples_.get(), uint32_t(size_));
}

void WaveDataStore::release() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (useCount_ > 0 && --useCount_ == 0) size_ = 0;
}

int32_t WaveDataStore::useCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return useCount_;
}

uint32_t WaveDataStore::sampleCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return uint32_t(size_);
}

void WaveBufferUnmap::operator()(int16_t* p) const noexcept {
    if (p != nullptr) munmap(p, bytes);
}

void WaveDataStore::load() {
    if (size_ != 0) return;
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
        const size_t count = bytes / 2;
        if (count > capacity_) {
            samples_.reset(); // the old buffer goes before the new one is taken
            capacity_ = 0;
            const size_t length = (count * sizeof(int16_t) + kHugePage - 1) / kHugePage * kHugePage;
            void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                // Large pages where the system allows them: a few faults instead of one per 4 KiB.
                madvise(p, length, MADV_HUGEPAGE);
                samples_ = std::unique_ptr<int16_t[], WaveBufferUnmap>(static_cast<int16_t*>(p),
                                                                       WaveBufferUnmap{length});
                capacity_ = count;
            }
        }
        uint8_t* raw = reinterpret_cast<uint8_t*>(samples_.get());
        // Read and unscrambled a piece at a time, each piece while it is still in the cache.
        constexpr size_t kPiece = size_t(1) << 18;
        size_t done = 0;
        uint32_t scramble = WaveScramble::kSeed;
        while (count <= capacity_ && done < bytes) {
            const size_t piece = bytes - done < kPiece ? bytes - done : kPiece;
            if (std::fread(raw + done, 1, piece, file) != piece) break;
            scramble = WaveScramble::applyFrom(scramble, raw + done, piece);
            done += piece;
        }
        if (count <= capacity_ && done == bytes) {
            if constexpr (std::endian::native == std::endian::big) {
                for (size_t i = 0; i < bytes; i += 2) std::swap(raw[i], raw[i + 1]);
            }
            size_ = count;
        } // otherwise the buffer stays empty: an unreadable file counts as missing
    }
    std::fclose(file);
}

} // namespace zem
