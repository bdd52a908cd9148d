// Where the engine finds its shipped resources (wave data, preset banks): the
// folder named by the environment variable ZEM_RESOURCE_DIR when it is set and not
// empty, else the folder the build gathered them in. Main thread.
#pragma once

#include <string>

namespace zem {

// The resource folder joined with the file name, as UTF-8 bytes.
std::string bundleResourcePath(const std::string& fileName);

} // namespace zem
