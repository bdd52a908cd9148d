// Shared parts of the loader fuzz targets: one engine host per process with a test
// owner, a way to lay fuzz bytes over a well-formed image (so that inputs reach past
// the size and header checks), a scratch file, and a short render that plays what
// was loaded. Single-threaded, called by libFuzzer.
#pragma once

#include "engine/host/CV9Host.h"
#include "tests/support/FakeOwner.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace zem::fuzz {

inline CV9Host& fuzzHost() {
    static test::FakeOwner owner;
    static std::unique_ptr<CV9Host> host = [] {
        auto h = std::make_unique<CV9Host>(&owner);
        h->setBlockSize(kEngineBlockSize);
        h->resume();
        return h;
    }();
    return *host;
}

// Control byte bit 0 set: the bytes are taken as they are. Clear: they are laid over
// `base` from offset `from` on, keeping its length and header.
inline std::vector<uint8_t> shapeInput(const uint8_t* data, size_t size, const std::vector<uint8_t>& base,
                                       size_t from) {
    if (size == 0) return {};
    const uint8_t control = data[0];
    ++data;
    --size;
    if (control & 1) return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> shaped = base;
    // Spread the input over the image: every stride-th byte from `from` on.
    const size_t room = shaped.size() > from ? shaped.size() - from : 0;
    const size_t stride = size ? std::max<size_t>(1, room / size) : 1;
    for (size_t i = 0, at = from; i < size && at < shaped.size(); ++i, at += stride) shaped[at] = data[i];
    return shaped;
}

inline std::string scratchFile(const char* name) {
    return std::string("/tmp/zem-fuzz-") + std::to_string(::getpid()) + "-" + name;
}

inline void writeScratch(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Plays a chord for a few blocks on every channel the data may use.
inline void playBriefly(CV9Host& host) {
    static float left[kEngineBlockSize], right[kEngineBlockSize];
    float* outputs[2] = {left, right};
    for (int ch = 0; ch < 16; ch += 5) host.processMidiEvent(0x90 | ch, 60, 100, 0);
    for (int i = 0; i < 4; ++i) host.processReplacing(nullptr, outputs, kEngineBlockSize);
    host.resetAllParts();
}

} // namespace zem::fuzz
