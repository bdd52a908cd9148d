// The wave data all tone generators of a process share: read once from "v9pl.dat",
// unscrambled in place, kept while any generator lives (a use count), emptied with the
// last. Tone generator constructor and destructor (main thread, under the engine lock);
// the samples are read-only while any generator holds them, so rendering takes no lock.
#pragma once

#include "engine/tonegen/SoundSet.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace zem {

// Returns the mapped pages of a wave buffer of `bytes` bytes.
struct WaveBufferUnmap {
    size_t bytes = 0;
    void operator()(int16_t* p) const noexcept;
};

class WaveDataStore {
public:
    // The process-wide store, reading "v9pl.dat" from the resource folder.
    static WaveDataStore& shared();

    // A store reading path; an empty path means the resource folder's file.
    explicit WaveDataStore(std::string path);

    // Counts one more user and loads the file when the buffer is empty. Answers the tables
    // with the wave data set when the data is loaded and every row of the tables fits in it,
    // otherwise with none (a missing, truncated or foreign file plays nothing).
    SoundSet acquire(const SoundSet& tables);
    // Counts one user less; the last empties the buffer (its memory is kept).
    void release();

    int32_t useCount() const;
    uint32_t sampleCount() const; // samples loaded; 0 while empty

    static constexpr const char* kFileName = "v9pl.dat";

private:
    void load(); // with the mutex held

    std::string path_;
    mutable std::recursive_mutex mutex_;
    // Little-endian file samples in host order: size_ of capacity_ in use. Allocated without
    // zero-filling, since the read fills every sample; kept when emptied, for a later load.
    std::unique_ptr<int16_t[], WaveBufferUnmap> samples_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    int32_t useCount_ = 0;
};

} // namespace zem
