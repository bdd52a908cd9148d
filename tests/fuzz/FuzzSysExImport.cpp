// Fuzz target: any bytes handed to the System Exclusive import either import or
// are refused, never touching memory outside the host's records. One host for the
// whole run; a refused dump must leave the user banks and global values unchanged.
#include "engine/host/CV9Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct NullOwner : zem::CGVTHostOwner {
    void setParameterAutomated(int32_t, float) override {}
    bool beginEdit(int32_t) override { return true; }
    bool endEdit(int32_t) override { return true; }
    int32_t getUniqueId() override { return 0; }
    int32_t getVersion() override { return 0; }
    bool isUniqueId(int32_t) override { return false; }
    double getHostTempo() override { return 120.0; }
    void setOutputChannelActive(int32_t, bool) override {}
    bool isOutputChannelActive(int32_t) override { return true; }
    void setOutputChannelCount(int32_t) override {}
    void setCurrentProgram(int32_t) override {}
};

zem::CV9Host& fuzzHost() {
    static NullOwner owner;
    static zem::CV9Host host(&owner);
    return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zem::CV9Host& host = fuzzHost();
    const int32_t type = host.parseSysExHeader(data, size);
    if (type < 0) return 0;
    const zem::GlobalRecord before = host.globalRecord();
    const bool imported = host.importSysExData(data, size, type);
    if (!imported && std::memcmp(&before, &host.globalRecord(), sizeof before) != 0) std::abort();
    return 0;
}
