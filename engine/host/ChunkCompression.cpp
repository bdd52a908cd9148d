/*
 * Packs and unpacks a chunk payload with zlib, one whole buffer per call. A session first tries to
 * take the mutex; its deflate or inflate then clears the shared stream, runs zlib once into the
 * shared work buffer and hands out a pointer to that buffer. The next operation overwrites the
 * result, so callers must use or copy it before then. Every failure returns 0 and leaves *out
 * untouched.
 */
#include "engine/host/ChunkCompression.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace zem {

namespace {

// The one zlib stream and work buffer of the process, made on first use and kept.
struct SharedState {
    z_stream stream{};
    std::unique_ptr<uint8_t[]> work;

    // A failed allocation yields false instead of throwing, and the next call tries again.
    bool ready() {
        if (!work) work.reset(new (std::nothrow) uint8_t[ChunkCompression::kWorkBufferSize]);
        return work != nullptr;
    }
    // zlib reads the allocator fields during init; Z_NULL selects its own allocators.
    void resetStream() {
        std::memset(&stream, 0, sizeof stream);
        stream.zalloc = Z_NULL;
        stream.zfree = Z_NULL;
        stream.opaque = Z_NULL;
    }
};

SharedState& shared() {
    static SharedState state;
    return state;
}

// zlib counts available bytes in uInt, so larger limits would be cut off by the casts below.
static_assert(ChunkCompression::kWorkBufferSize <= UINT_MAX && ChunkCompression::kPayloadSize <= UINT_MAX);

} // namespace

std::recursive_mutex& ChunkCompression::mutex() {
    static std::recursive_mutex m;
    return m;
}

ChunkCompression::Session::Session() : locked(mutex().try_lock()) {}

ChunkCompression::Session::~Session() {
    // Unlocking a mutex this session never took would be undefined behaviour.
    if (locked) mutex().unlock();
}

size_t ChunkCompression::Session::deflate(const uint8_t* input, size_t size, const uint8_t** out) {
    SharedState& s = shared();
    if (!locked || !input || !out || size > kPayloadSize || !s.ready()) return 0;
    s.resetStream();
    if (deflateInit(&s.stream, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
    s.stream.next_in = const_cast<Bytef*>(input);
    s.stream.avail_in = uInt(size);
    s.stream.next_out = s.work.get();
    s.stream.avail_out = uInt(kWorkBufferSize);
    // With Z_FINISH a single call must consume all input; a full work buffer gives Z_OK instead of
    // Z_STREAM_END.
    const int result = ::deflate(&s.stream, Z_FINISH);
    const size_t produced = kWorkBufferSize - s.stream.avail_out;
    deflateEnd(&s.stream);
    if (result != Z_STREAM_END) return 0;
    *out = s.work.get();
    return produced;
}

size_t ChunkCompression::Session::inflate(const uint8_t* input, size_t size, const uint8_t** out) {
    SharedState& s = shared();
    if (!locked || !input || !out || size == 0 || size > kWorkBufferSize || !s.ready()) return 0;
    s.resetStream();
    if (inflateInit(&s.stream) != Z_OK) return 0;
    s.stream.next_in = const_cast<Bytef*>(input);
    s.stream.avail_in = uInt(size);
    s.stream.next_out = s.work.get();
    s.stream.avail_out = uInt(kWorkBufferSize);
    const int result = ::inflate(&s.stream, Z_FINISH);
    const size_t produced = kWorkBufferSize - s.stream.avail_out;
    const bool wholeInputUsed = s.stream.avail_in == 0;
    inflateEnd(&s.stream);
    // The work buffer is 288 bytes longer than the payload, so a slightly overlong stream can
    // still end normally and needs the size test.
    if (result != Z_STREAM_END || !wholeInputUsed || produced > kPayloadSize) return 0;
    *out = s.work.get();
    return produced;
}

} // namespace zem
