/*
 * Keeps one process-wide object alive by counting its users; the count and pointer change together
 * under one mutex, so each successful acquire needs exactly one release.
 */
#include "engine/plugin/CV9ResourceManager.h"

#include <mutex>

namespace zem {

namespace {
std::mutex resourceMutex;
int32_t count = 0;
CV9ResourceManager* manager = nullptr;
} // namespace

bool CV9ResourceManager::acquire() {
    std::lock_guard<std::mutex> lock(resourceMutex);
    if (count == 0 && !manager)
        manager = new CV9ResourceManager();
    else if (!manager)
        return false;
    ++count;
    return true;
}

void CV9ResourceManager::release() {
    std::lock_guard<std::mutex> lock(resourceMutex);
    // Testing the count before decrementing keeps a surplus release at zero instead of going
    // negative.
    if (count > 0 && --count == 0) {
        delete manager;
        manager = nullptr;
    }
}

CV9ResourceManager* CV9ResourceManager::instance() {
    std::lock_guard<std::mutex> lock(resourceMutex);
    return manager;
}

int32_t CV9ResourceManager::instanceCount() {
    std::lock_guard<std::mutex> lock(resourceMutex);
    return count;
}

} // namespace zem
