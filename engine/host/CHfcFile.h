// The engine's stdio file object, used by every engine file operation: a stream
// and an open flag. The destructor does not close the stream; every user calls
// close itself. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace zem {

class CHfcFile {
public:
    // Access in bits 0-1: 1 read an existing file (0 counts as 1), 2 write (create
    // or truncate), 3 read and write an existing file; bit 3 opens in binary mode.
    static constexpr int32_t kRead = 1;
    static constexpr int32_t kWrite = 2;
    static constexpr int32_t kReadWrite = 3;
    static constexpr int32_t kBinary = 8;

    CHfcFile() = default;
    virtual ~CHfcFile();
    CHfcFile(const CHfcFile&) = delete;
    CHfcFile& operator=(const CHfcFile&) = delete;

    // True, with the open flag set, when the stream opened. A file already open is
    // closed first.
    virtual bool open(const char* path, int32_t flags);
    // Writes through a descriptor the caller created (for writing, binary); the
    // stream takes it over and close closes it. False, descriptor left open, when no
    // stream could be made.
    bool openDescriptorForWriting(int descriptor);
    // Flushes the stream's buffer and the file's data to the disk.
    bool flushToDisk();
    // True when a stream was open and closing succeeded; stream and flag are
    // cleared in every case.
    virtual bool close();
    // Bytes transferred; 0 when no stream is open or the buffer is null.
    virtual size_t read(void* buffer, size_t count);
    virtual size_t write(const void* data, size_t count);
    virtual bool isOpen() const;

    // Size of the open file in bytes (seek to the end, tell, rewind); -1 on failure.
    long size();

private:
    std::FILE* stream = nullptr;
    bool opened = false;
};

} // namespace zem
