/*
 * Wraps one stdio stream. The two open calls set it, reads and writes move on from its current
 * position, and close ends it; the stream pointer and the open flag change together in those
 * calls.
 */
#include "engine/host/CHfcFile.h"

#include <unistd.h>

namespace zem {

CHfcFile::~CHfcFile() = default;

bool CHfcFile::open(const char* path, int32_t flags) {
    if (stream) close();
    if (!path) return false;
    const bool binary = (flags & kBinary) != 0;
    const char* modeText = nullptr;
    // Flags 10 give "wb", 11 "r+b" and 9 "rb".
    switch (flags & kReadWrite) {
    case kWrite:
        modeText = binary ? "wb" : "w";
        break;
    case kReadWrite:
        modeText = binary ? "r+b" : "r+";
        break;
    default:
        modeText = binary ? "rb" : "r";
        break;
    }
    stream = std::fopen(path, modeText);
    opened = stream != nullptr;
    return opened;
}

bool CHfcFile::openDescriptorForWriting(int descriptor) {
    if (stream) close();
    stream = ::fdopen(descriptor, "wb");
    opened = stream != nullptr;
    return opened;
}

bool CHfcFile::flushToDisk() {
    // The order matters: fsync can only write out what fflush has already moved out of the stdio
    // buffer.
    return stream && std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
}

bool CHfcFile::close() {
    const bool ok = stream != nullptr && std::fclose(stream) == 0;
    // fclose ends the stream even when it reports an error, so the pointer must be dropped either
    // way.
    stream = nullptr;
    opened = false;
    return ok;
}

size_t CHfcFile::read(void* buffer, size_t count) {
    if (!stream || !buffer) return 0;
    return std::fread(buffer, 1, count, stream);
}

size_t CHfcFile::write(const void* data, size_t count) {
    if (!stream || !data) return 0;
    // Counts bytes stdio accepted; a disk error may only show when flushing or closing.
    return std::fwrite(data, 1, count, stream);
}

bool CHfcFile::isOpen() const {
    return opened;
}

long CHfcFile::size() {
    if (!stream || std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(stream);
    // The caller's earlier position is lost: the next read starts at byte 0.
    std::rewind(stream);
    return end;
}

} // namespace zem
