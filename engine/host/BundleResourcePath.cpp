#include "engine/host/BundleResourcePath.h"

#include <cstdlib>

#ifndef ZEM_RESOURCE_DIR
#define ZEM_RESOURCE_DIR "resources"
#endif

namespace zem {

std::string bundleResourcePath(const std::string& fileName) {
    const char* overridden = std::getenv("ZEM_RESOURCE_DIR");
    std::string folder = overridden && *overridden ? overridden : ZEM_RESOURCE_DIR;
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + fileName;
}

} // namespace zem
