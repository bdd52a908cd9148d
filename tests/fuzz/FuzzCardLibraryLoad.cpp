// Fuzz target: the card-library loader on a file, raw or a complete library with
// fuzzed records; then the library banks are written back out.
#include "tests/fuzz/FuzzHost.h"

using namespace zem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CV9Host& host = fuzz::fuzzHost();
    static const std::vector<uint8_t> image(CV9Host::kCardLibraryFileSize, 0);
    static const std::string path = fuzz::scratchFile("library.cards");
    static const std::string out = fuzz::scratchFile("library-out.cards");
    fuzz::writeScratch(path, fuzz::shapeInput(data, size, image, 0));
    host.loadCardLibraries(path.c_str(), (size & 1) ? path.c_str() : nullptr);
    host.saveCardLibraries(out.c_str(), out.c_str());
    return 0;
}
