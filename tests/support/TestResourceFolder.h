// Where engine tests find bundle resources. Every test process starts pointed at a
// folder that holds none, so that no test depends on the generated sound set or the
// factory banks; a test that needs resources points the engine at its own fixture
// folder for its lifetime.
#pragma once

#include <string>

namespace zem::test {

// The resource folder of test processes: a path that holds no resources.
const char* emptyResourceFolder();

class ScopedResourceFolder {
public:
    explicit ScopedResourceFolder(const std::string& folder);
    ~ScopedResourceFolder();
    ScopedResourceFolder(const ScopedResourceFolder&) = delete;
    ScopedResourceFolder& operator=(const ScopedResourceFolder&) = delete;

private:
    std::string previous;
};

} // namespace zem::test
