// System Exclusive import: recognises a dump of the instrument or its later model,
// checks its listed length, unpacks and converts it into user banks 22-25, user drum
// kits 0-3 and the global values, and announces every call to the listeners.
// Main thread; the converted records are put in place under the engine lock.
#include "engine/host/CV9Host.h"

#include "engine/host/CHfcFile.h"
#include "engine/host/SysExFormat.h"
#include "engine/host/SysExImport.h"

#include <new>
#include <vector>

namespace zem {

namespace {

// Bit 0 of the check flags: validate the dump and report its type without importing it.
constexpr int32_t kCheckOnlyFlag = 1;

constexpr const char* kFailedToOpen = "Failed to open file.";
constexpr const char* kFailedToImport = "Failed to call ImportSyx().";
constexpr const char* kDifferentType = "Different type of SysEx data.";
constexpr const char* kBadLength = "Bad SysEx data length.";

} // namespace

SysExDestination CV9Host::sysExDestination() {
    HostBanks& b = hostBanks();
    SysExDestination d;
    // These point into the live banks, each two-dimensional table handed over from its first
    // element; the host keeps ownership.
    d.userPrograms = &b.userPrograms[0][0];
    d.userCombinations = &b.userCombinations[0][0];
    d.userDrumKits = b.userDrumKits;
    d.global = global.get();
    return d;
}

int32_t CV9Host::parseSysExHeader(const uint8_t* data, size_t size) {
    return parseSysExEnvelope(data, size).type;
}

bool CV9Host::importSysExData(const uint8_t* data, size_t size, int32_t type) {
    // The header is parsed again here, so this entry does not depend on ImportSyx having checked
    // it. A dump of another type than the caller names is refused.
    const SysExHeader header = parseSysExEnvelope(data, size);
    if (header.type == kSysExNotRecognised || header.type != type) {
        sysExFailure = kDifferentType;
        return false;
    }
    const SysExLayout* layout = findSysExLayout(header, data);
    if (!layout) {
        sysExFailure = kBadLength;
        return false;
    }
    const SysExDestination destination = sysExDestination();
    SysExImport import(destination);
    // Staging comes first and is given no lock; only the commit receives it. A dump that fails to
    // stage returns before the commit.
    if (!import.stage(data, *layout)) {
        sysExFailure = kBadLength;
        return false;
    }
    import.commit(destination, engineLock);
    return true;
}

bool CV9Host::ImportSyx(CHfcFile& file, int32_t* type, int32_t checkFlags) {
    bool imported = false;
    sysExFailure = nullptr;
    try {
        // At most kSysExMaxFileBytes are read, and the buffer then shrinks to the bytes received,
        // so the checks see the real size.
        std::vector<uint8_t> data(kSysExMaxFileBytes);
        data.resize(file.read(data.data(), data.size()));
        const SysExHeader header = parseSysExEnvelope(data.data(), data.size());
        // Written before the checks, so the caller learns the type even when the length is
        // refused.
        if (type) *type = header.type;
        if (header.type == kSysExNotRecognised) {
            sysExFailure = kDifferentType;
        } else if (!findSysExLayout(header, data.data())) {
            sysExFailure = kBadLength;
        } else if (checkFlags & kCheckOnlyFlag) {
            imported = true;
        } else {
            imported = importSysExData(data.data(), data.size(), header.type);
        }
    } catch (const std::bad_alloc&) {
        sysExFailure = kFailedToImport;
        imported = false;
    }
    // Reached on every outcome, a check-only call and a memory failure included.
    notifySysExImported();
    return imported;
}

bool CV9Host::ImportSyx(const char* path, int32_t* type, int32_t checkFlags) {
    CHfcFile file;
    // A null path and a failed open end alike. Both notify here because the other overload, which
    // otherwise does so, is not reached.
    if (!path || !file.open(path, CHfcFile::kRead | CHfcFile::kBinary)) {
        if (type) *type = kSysExNotRecognised;
        sysExFailure = kFailedToOpen;
        notifySysExImported();
        return false;
    }
    const bool imported = ImportSyx(file, type, checkFlags);
    file.close();
    return imported;
}

void CV9Host::notifySysExImported() {
    notify([](CV9HostListener* l) { l->sysExImported(); });
}

} // namespace zem
