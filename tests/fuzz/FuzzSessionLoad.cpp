// Fuzz target: the session loader on a file, raw or a well-formed All chunk with a
// fuzzed body, then a short render of what was loaded.
#include "tests/fuzz/FuzzHost.h"

using namespace zem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CV9Host& host = fuzz::fuzzHost();
    static const std::vector<uint8_t> image = [] {
        uint8_t* chunk = nullptr;
        const size_t n = fuzz::fuzzHost().extractAllData(&chunk, 0);
        return std::vector<uint8_t>(chunk, chunk + n);
    }();
    static const std::string path = fuzz::scratchFile("session.zemall");
    fuzz::writeScratch(path, fuzz::shapeInput(data, size, image, 8));
    host.loadSessionFile(path.c_str(), 0);
    fuzz::playBriefly(host);
    return 0;
}
