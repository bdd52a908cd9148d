#include "support/TestResourceFolder.h"

#include <cstdlib>

namespace zem::test {

namespace {

constexpr const char* kEmptyFolder = "/nonexistent/zem-test-resources";

// Runs before main: the engine's resource folder of every test process.
const bool kPointedAtEmptyFolder = [] {
    setenv("ZEM_RESOURCE_DIR", kEmptyFolder, 1);
    return true;
}();

} // namespace

const char* emptyResourceFolder() {
    return kEmptyFolder;
}

ScopedResourceFolder::ScopedResourceFolder(const std::string& folder) {
    const char* now = std::getenv("ZEM_RESOURCE_DIR");
    previous = now ? now : kEmptyFolder;
    setenv("ZEM_RESOURCE_DIR", folder.c_str(), 1);
}

ScopedResourceFolder::~ScopedResourceFolder() {
    setenv("ZEM_RESOURCE_DIR", previous.c_str(), 1);
}

} // namespace zem::test
