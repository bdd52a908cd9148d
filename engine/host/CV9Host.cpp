/*
 * Builds and tears down the engine host and answers its identity texts, version and plug-in
 * program index. The constructor creates the records and effect units before it sets the sample
 * rate and fills in the initial data.
 */
#include "engine/host/CV9Host.h"

#include "engine/host/DefaultRecords.h"

#include <algorithm>
#include <cstring>

namespace zem {

std::atomic<int> CV9Host::engineHostCount{0};

namespace {

// Copies at most maxLength - 1 characters and terminates the text.
bool copyText(const char* source, char* text, int32_t maxLength) {
    if (!text || maxLength < 1) return false;
    // maxLength is at least 1 here, so the subtraction cannot go negative and become a huge
    // size_t. With maxLength 8, a longer text is cut to 7 characters and the answer is still true.
    const size_t length = std::min(std::strlen(source), size_t(maxLength - 1));
    std::memcpy(text, source, length);
    text[length] = 0;
    return true;
}

} // namespace

CV9Host::CV9Host(CGVTHostOwner* hostOwner) : CGVTHost(hostOwner) {
    engineHostCount.fetch_add(1, std::memory_order_relaxed);
    renderOwner = hostOwner;
    // Assigned directly instead of through setMode, so no hook or listener runs during
    // construction.
    mode = kHostModeCombination;
    pluginProgramIndex = 0;

    global = std::make_unique<GlobalRecord>(defaultGlobalRecord());
    // The qualifier is needed because the plain name would mean the member, not the function.
    initialPartRecord = std::make_unique<PartRecord>(zem::initialPartRecord());

    masterUnit = std::make_unique<CV9fx>();
    for (auto& unit : insertUnits) unit = std::make_unique<CV9fx>();

    setEngineSampleRate(kEngineRate);

    initializeHostData();
}

CV9Host::~CV9Host() {
    masterUnit.reset();
    for (auto& unit : insertUnits) unit.reset();
    listenerCount.store(0, std::memory_order_relaxed);
    renderOwner = nullptr;
    engineHostCount.fetch_sub(1, std::memory_order_relaxed);
}

int CV9Host::hostCount() {
    return engineHostCount.load(std::memory_order_relaxed);
}

bool CV9Host::getVendorString(char* text, int32_t maxLength) {
    return copyText(kVendorText, text, maxLength);
}
bool CV9Host::getProductString(char* text, int32_t maxLength) {
    return copyText(kProductText, text, maxLength);
}
int32_t CV9Host::getVendorVersion() {
    return kVendorVersion;
}

int32_t CV9Host::getProgram() {
    return pluginProgramIndex;
}

} // namespace zem
