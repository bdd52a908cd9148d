// Deflate and inflate of the All chunk's payload (the bytes after its 32-byte header),
// through one process-wide zlib stream and work buffer. A recursive mutex guards both
// and is only ever try-locked: a second operation that starts while one is under way
// fails at once instead of waiting. Main thread (any thread may try).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zem {

class ChunkCompression {
public:
    // Bytes after the header of an uncompressed All chunk (3,507,068 - 32).
    static constexpr size_t kPayloadSize = 3507036;
    // The shared work buffer, and so the longest compressed payload the engine writes.
    static constexpr size_t kWorkBufferSize = 3507324;

    // Holds the shared state for one operation when the try-lock succeeds. Tests use
    // it to stand for an operation under way on another thread.
    class Session {
    public:
        Session();
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        bool acquired() const { return locked; }

        // Deflates `size` bytes at the default level with finish. On success the
        // compressed bytes lie at *out (the work buffer, valid while the session
        // lives) and their count is returned; 0 when zlib does not reach the stream
        // end within the work buffer or the buffer cannot be had.
        size_t deflate(const uint8_t* input, size_t size, const uint8_t** out);
        // Inflates one zlib stream that must end exactly at the end of the input.
        // Answers the bytes produced (at *out, in the work buffer), 0 on any error,
        // on a stream without its end, on bytes after the end or on more output than
        // kPayloadSize.
        size_t inflate(const uint8_t* input, size_t size, const uint8_t** out);

    private:
        bool locked = false;
    };

private:
    static std::recursive_mutex& mutex();
};

} // namespace zem
