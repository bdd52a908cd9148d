/*
 * Joins a resource folder and the caller's file name into one path. The environment variable is
 * read anew on each call, while the choice between the build's folder and the installed one is
 * made once and kept for the life of the process. Nothing checks that the file itself exists.
 */
#include "engine/host/BundleResourcePath.h"

#include <cstdlib>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZEM_RESOURCE_DIR
#define ZEM_RESOURCE_DIR "resources"
#endif

namespace zem {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An installed program finds its resources in share/zem beside its bin folder.
std::string installedFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    // readlink writes no terminating zero, so the length it returned has to bound the string.
    std::string executable(buffer, std::size_t(length));
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return {};
    // For /opt/zem/bin/app this gives /opt/zem/bin/../share/zem.
    return executable.substr(0, slash) + "/../share/zem";
}

std::string resourceFolder() {
    const char* overridden = std::getenv("ZEM_RESOURCE_DIR");
    if (overridden && *overridden) return overridden;
    // The build's own folder while developing; the installed one once that is gone.
    static const std::string folder = [] {
        const std::string built = ZEM_RESOURCE_DIR;
        if (isFolder(built)) return built;
        const std::string installed = installedFolder();
        // When neither folder exists, the build's path is still the answer.
        return !installed.empty() && isFolder(installed) ? installed : built;
    }();
    return folder;
}

} // namespace

std::string bundleResourcePath(const std::string& fileName) {
    std::string folder = resourceFolder();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + fileName;
}

} // namespace zem
