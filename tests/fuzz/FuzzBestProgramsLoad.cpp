// Fuzz target: the best-collection loader on a file, raw or a complete file with
// fuzzed programs; then the collection is written back out converted.
#include "tests/fuzz/FuzzHost.h"

using namespace zem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CV9Host& host = fuzz::fuzzHost();
    static const std::vector<uint8_t> image(CV9Host::kBestProgramsFileSize, 0);
    static const std::string path = fuzz::scratchFile("best.cards");
    static const std::string out = fuzz::scratchFile("best-out.cards");
    fuzz::writeScratch(path, fuzz::shapeInput(data, size, image, 0));
    host.readBestPrograms(path.c_str());
    host.writeBestPrograms(out.c_str());
    return 0;
}
