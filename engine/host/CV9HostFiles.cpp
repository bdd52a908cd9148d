// Session, chunk and card-library files: the All file, the combination, multi and
// program chunk files, the two card libraries and the best-collection file, all read
// and written through CHfcFile. Saving goes through a temporary sibling that is
// flushed to disk and renamed over the target, so a failed save never destroys the
// old file. Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/AllBlock.h"
#include "engine/host/CHfcFile.h"
#include "engine/host/CardBankTables.h"
#include "engine/host/ChunkRecordRules.h"
#include "engine/host/DefaultRecords.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zem {

namespace {

constexpr int kLibraryFileSlots = 2;
constexpr int kLibraryCombinations = 100;
constexpr int kLibraryPrograms = 100;
constexpr int kLibraryDrumKits = 40;
constexpr size_t kLibraryProgramsOffset = kLibraryCombinations * sizeof(CombinationRecord); // 1,515,800
// A library file is three record arrays end to end, without a header: 100 combinations of 15,158
// bytes, 100 programs of 1,869 and 40 drum kits. The assertion below stops the build if a record's
// size no longer fits the file's.
constexpr size_t kLibraryDrumKitsOffset =
    kLibraryProgramsOffset + kLibraryPrograms * sizeof(ProgramRecord); // 1,702,700
static_assert(kLibraryDrumKitsOffset + kLibraryDrumKits * sizeof(DrumKitRecord) ==
              CV9Host::kCardLibraryFileSize);
// writeBestPrograms copies this many bytes straight out of the bank array, so the two sizes have
// to agree.
static_assert(HostBanks::kBestProgramCount * sizeof(ProgramRecord) == CV9Host::kBestProgramsFileSize);

const char* checkText(ChunkCheck check) {
    switch (check) {
    case ChunkCheck::Short:
        return "Failed to read data.";
    case ChunkCheck::Oversized:
    case ChunkCheck::BadSize:
        return "Bad chunk size.";
    case ChunkCheck::BadId:
        return "Bad chunk ID.";
    case ChunkCheck::BadVersion:
        return "Bad chunk version.";
    case ChunkCheck::Compressed:
        return "Bad chunk flags.";
    case ChunkCheck::BadPluginId:
        return "Bad FX ID.";
    case ChunkCheck::Accepted:
        break;
    }
    return "";
}

// Reads exactly `size` bytes from an open file into a cleared buffer; one byte more
// tells an oversized file from a complete one. Answers the bytes read.
size_t readWhole(CHfcFile& file, std::vector<uint8_t>& buffer, size_t size) {
    // The buffer comes back at the wanted size whatever was read, with zeros after a short file,
    // so callers must compare the answer with the size. For 100 bytes wanted, a 90-byte file
    // answers 90 and a 500-byte file 101.
    buffer.assign(size + 1, 0);
    const size_t got = file.read(buffer.data(), size + 1);
    buffer.resize(size);
    return got;
}

bool fileExists(const char* path) {
    struct stat st {};
    return path && ::stat(path, &st) == 0;
}

// Flushes a closed file's data to disk.
bool syncPath(const char* path, int flags) {
    const int fd = ::open(path, flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// /a/b gives /a, /b gives the root, and a bare name gives a dot for the current folder, so the
// answer can be opened or put before a name in each case.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save writes: the path itself, or the file a chain of symbolic links
// ends at (which need not exist yet). Empty when the chain is too long or unreadable.
std::string resolveSaveTarget(const std::string& path) {
    std::string at = path;
    // The bound ends a chain that loops back on itself; after 40 links the answer is empty and the
    // save fails.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        // The walk ends at the first thing that is not a link, or at a name that does not exist,
        // so a save can create the file a dangling link points at.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        // One byte more than the link's reported length, because readlink cuts a long text short
        // without an error: a completely filled buffer means the text may be incomplete, and the
        // walk gives up. A reported length of 0 gets 256 bytes.
        std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size()) return {};
        link.resize(size_t(n));
        // A relative link counts from the folder the link lies in, not from the working directory:
        // /data/a pointing to b leads to /data/b.
        at = link[0] == '/' ? link : folderOf(at) + "/" + link;
    }
    return {};
}

constexpr const char* kTemporaryTag = ".saving-";

// Removes what killed saves to this target left behind: "<name>.saving-<pid>-<n>"
// beside it, when it is a regular file of this user and no live process has that
// pid.
void removeStaleTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = nameOf(target) + kTemporaryTag;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        // What follows the prefix has to look like 1234-5. An empty pid, a missing dash or an
        // empty counter means some other file, which is left alone.
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) continue;
        if (rest.find_first_not_of("0123456789-") != std::string::npos) continue;
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
        // under another user. This process's own pid counts as live too, so its other saves in
        // progress are kept.
        if (pid <= 0 || (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue; // its saver still runs
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Shared by all hosts in the process, so two saves with the same pid still get different names.
// Relaxed order is enough, as only the number's uniqueness matters.
std::atomic<unsigned> temporaryCounter{0};

} // namespace

// The first text recorded stays, so the innermost cause wins: when SaveV9Combi writes short, its
// "Failed to SV9Combi save data." is kept although replaceFile and the path form each report after
// it. Loads and saves therefore clear the text first, or an old failure would hide a new one. The
// constant false lets callers return this call directly.
bool CV9Host::fileFailure(const char* text) {
    if (lastFileFailure.empty()) lastFileFailure = text;
    return false;
}

// ---- Replacing a file ---------------------------------------------------------------------

template <class Write> bool CV9Host::replaceFile(const char* path, Write&& write) {
    if (!path || !*path) return fileFailure("Failed to open file.");
    // Through a symbolic link the file it points to is replaced, the link kept.
    const std::string target = resolveSaveTarget(path);
    if (target.empty()) return fileFailure("Failed to open file.");
    removeStaleTemporaries(target);

    std::string temporary;
    int fd = -1;
    // Only a taken name is worth another try, with the next counter value. Another error, such as
    // a missing folder, would most likely come back, so it ends the loop.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = target + kTemporaryTag + std::to_string(::getpid()) + "-" +
                    std::to_string(temporaryCounter.fetch_add(1, std::memory_order_relaxed));
        // O_EXCL makes the open fail when the name exists, so a file already there is not
        // overwritten. The umask narrows the mode, and O_CLOEXEC keeps the descriptor out of
        // programs started meanwhile.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fileFailure("Failed to open file.");
    // When there is no old file, the mode from the open above stays.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777); // keep the old file's permissions

    // Written through the descriptor made above, never reopened by name.
    CHfcFile file;
    // After success, closing the CHfcFile below releases the descriptor; after a failure it is
    // still this function's and is closed by hand.
    bool ok = file.openDescriptorForWriting(fd);
    if (!ok) {
        ::close(fd);
        fileFailure("Failed to open file.");
    }
    // Each step runs only while those before it succeeded. The flush has to precede the rename:
    // otherwise a crash could leave the target's name on data that never reached the disk.
    if (ok && !write(file)) ok = fileFailure("Failed to write file.");
    if (ok && !file.flushToDisk()) ok = fileFailure("Failed to write file.");
    // Closed after a failed write as well, so the descriptor does not stay open. A failing close
    // spoils the save, because it can report a late write error.
    if (file.isOpen() && !file.close()) ok = fileFailure("Failed to write file.");
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = fileFailure("Failed to write file.");
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The answer is not used: the new file already stands under its name, so a folder that cannot
    // be flushed does not fail the save.
    syncPath(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY); // make the rename itself durable
    return true;
}

bool CV9Host::replaceFileWith(const char* path, const std::function<bool(CHfcFile&)>& write) {
    return replaceFile(path, write);
}

// ---- Paths ------------------------------------------------------------------------------

void CV9Host::setAllFilePath(const char* path) {
    allFilePath = path ? path : "";
}
void CV9Host::setCombinationFilePath(const char* path) {
    combinationFilePath = path ? path : "";
}
void CV9Host::setMultiFilePath(const char* path) {
    multiFilePath = path ? path : "";
}
void CV9Host::setProgramFilePath(const char* path) {
    programFilePath = path ? path : "";
}

void CV9Host::notifySessionChanged() {
    notify([](CV9HostListener* l) { l->sessionChanged(); });
}

// ---- Chunk files: common paths ------------------------------------------------------------

bool CV9Host::loadChunkFile(CHfcFile& file, ChunkKind kind, int32_t checkFlags, bool texts) {
    // The loaders share this path: length first, then checkChunk, then the apply function of the
    // kind, unless only a check was asked for. Nothing is applied before both checks pass.
    lastFileFailure.clear();
    const size_t total = chunkTotalSize(kind);
    std::vector<uint8_t> block;
    const size_t got = readWhole(file, block, total);
    ChunkCheck check = got < total   ? ChunkCheck::Short
                       : got > total ? ChunkCheck::Oversized
                                     : ChunkCheck::Accepted;
    if (check == ChunkCheck::Accepted) check = checkChunk(block.data(), total, kind);
    if (check != ChunkCheck::Accepted) return texts ? fileFailure(checkText(check)) : false;
    if (checkFlags & kCheckOnly) return true;
    switch (kind) {
    case ChunkKind::All:
        return applyAllData(block.data(), total, kRestoreGlobalData);
    case ChunkKind::ProgramState:
        return applyProgramState(block.data(), total);
    case ChunkKind::Combination:
        return applyCombinationData(block.data(), total);
    case ChunkKind::Multi:
        return applyMultiData(block.data(), total);
    case ChunkKind::Program:
        return applyProgramData(block.data(), total);
    }
    return false;
}

// Writes the chunk that the kind's extract function hands out, and does not free it. All and
// program-state chunks are refused without a text; SaveV9All writes the All chunk itself.
bool CV9Host::saveChunkFile(CHfcFile& file, ChunkKind kind, const char* shortWriteText) {
    lastFileFailure.clear();
    uint8_t* chunk = nullptr;
    size_t size = 0;
    switch (kind) {
    case ChunkKind::Combination:
        size = extractCombinationData(&chunk);
        break;
    case ChunkKind::Multi:
        size = extractMultiData(&chunk);
        break;
    case ChunkKind::Program:
        size = extractProgramData(&chunk);
        break;
    default:
        return false;
    }
    if (file.write(chunk, size) != size) return fileFailure(shortWriteText);
    return true;
}

// ---- All files ----------------------------------------------------------------------------

bool CV9Host::loadSessionFile(const char* path, int32_t kind) {
    return LoadV9All(path, path, kind);
}

// The path opened and the path remembered are separate, so a caller can read one file and have
// another remembered as the All file. The remembered one changes only after a successful load.
bool CV9Host::LoadV9All(const char* rememberedPath, const char* filePath, int32_t kind) {
    lastFileFailure.clear();
    CHfcFile file;
    if (!filePath || !file.open(filePath, CHfcFile::kRead | CHfcFile::kBinary))
        return fileFailure("Failed to open file.");
    const bool ok = LoadV9All(file, kind, 0);
    file.close();
    if (!ok) return fileFailure("Failed to call LoadV9All(ptr).");
    setAllFilePath(rememberedPath);
    return true;
}

bool CV9Host::LoadV9All(CHfcFile& file, int32_t kind, int32_t checkFlags) {
    lastFileFailure.clear();
    bool ok = false;
    if (kind == kAllChunkFile) ok = loadChunkFile(file, ChunkKind::All, checkFlags, true);
    if (kind == kVstBankFile) ok = readVstFile(file, 0, checkFlags);
    // Sent after success and failure alike, so listeners cannot take it as proof of a load.
    notifySessionChanged();
    return ok;
}

bool CV9Host::saveSessionFile(const char* path) {
    return SaveV9All(path, path, 0);
}

bool CV9Host::SaveV9All(const char* rememberedPath, const char* filePath, int32_t flags) {
    lastFileFailure.clear();
    // The path form writes the All chunk only; the bank kind is reached through the CHfcFile form.
    // The path is remembered after the rename, so a failed save leaves the old one.
    if (!replaceFile(filePath, [&](CHfcFile& file) { return SaveV9All(file, kAllChunkFile, flags); }))
        return fileFailure("Failed to call SaveV9All(ptr).");
    setAllFilePath(rememberedPath);
    return true;
}

bool CV9Host::SaveV9All(CHfcFile& file, int32_t kind, int32_t flags) {
    lastFileFailure.clear();
    if (kind == kVstBankFile) return writeVstFile(file, 0);
    if (kind != kAllChunkFile) return false;
    uint8_t* chunk = nullptr;
    const size_t size = extractAllData(&chunk, flags);
    // A copy of its own, so that a later extract cannot change what is being written.
    const std::vector<uint8_t> copy(chunk, chunk + size);
    if (file.write(copy.data(), size) != size) return fileFailure("Failed to V9All save data.");
    return true;
}

// ---- Combination, multi and program files --------------------------------------------------

bool CV9Host::LoadV9Cobmi(const char* path, int32_t checkFlags) {
    // Here, as in the multi loader below, the CHfcFile form records the actual cause of a refused
    // chunk, and the path form's own text then comes too late to replace it.
    lastFileFailure.clear();
    CHfcFile file;
    if (!path || !file.open(path, CHfcFile::kRead | CHfcFile::kBinary))
        return fileFailure("Failed to open file.");
    const bool ok = LoadV9Cobmi(file, checkFlags);
    file.close();
    if (!ok) return fileFailure("Failed to call LoadV9Cobmi(ptr).");
    setCombinationFilePath(path);
    return true;
}
bool CV9Host::LoadV9Cobmi(CHfcFile& file, int32_t checkFlags) {
    return loadChunkFile(file, ChunkKind::Combination, checkFlags, true);
}

bool CV9Host::LoadV9Multi(const char* path, int32_t checkFlags) {
    lastFileFailure.clear();
    CHfcFile file;
    if (!path || !file.open(path, CHfcFile::kRead | CHfcFile::kBinary))
        return fileFailure("Failed to open file.");
    const bool ok = LoadV9Multi(file, checkFlags);
    file.close();
    if (!ok) return fileFailure("Failed to call LoadV9Multi(ptr).");
    setMultiFilePath(path);
    return true;
}
bool CV9Host::LoadV9Multi(CHfcFile& file, int32_t checkFlags) {
    return loadChunkFile(file, ChunkKind::Multi, checkFlags, true);
}

bool CV9Host::LoadV9Prog(const char* path, int32_t checkFlags) {
    lastFileFailure.clear();
    CHfcFile file;
    // Unlike the combination and multi loaders, this one records no text of its own when it fails.
    if (!path || !file.open(path, CHfcFile::kRead | CHfcFile::kBinary)) return false;
    const bool ok = LoadV9Prog(file, checkFlags);
    file.close();
    if (ok) setProgramFilePath(path);
    return ok;
}
bool CV9Host::LoadV9Prog(CHfcFile& file, int32_t checkFlags) {
    return loadChunkFile(file, ChunkKind::Program, checkFlags, false);
}

bool CV9Host::SaveV9Combi(const char* path) {
    lastFileFailure.clear();
    if (!replaceFile(path, [&](CHfcFile& file) { return SaveV9Combi(file); }))
        return fileFailure("Failed to call SaveV9Combi(ptr).");
    setCombinationFilePath(path);
    return true;
}
bool CV9Host::SaveV9Combi(CHfcFile& file) {
    return saveChunkFile(file, ChunkKind::Combination, "Failed to SV9Combi save data.");
}

bool CV9Host::SaveV9Multi(const char* path) {
    lastFileFailure.clear();
    if (!replaceFile(path, [&](CHfcFile& file) { return SaveV9Multi(file); }))
        return fileFailure("Failed to call SaveV9Multi(ptr).");
    setMultiFilePath(path);
    return true;
}
bool CV9Host::SaveV9Multi(CHfcFile& file) {
    return saveChunkFile(file, ChunkKind::Multi, "Failed to V9Multi save data.");
}

bool CV9Host::SaveV9Prog(const char* path) {
    lastFileFailure.clear();
    if (!replaceFile(path, [&](CHfcFile& file) { return SaveV9Prog(file); }))
        return fileFailure("Failed to call SaveV9Prog(ptr).");
    setProgramFilePath(path);
    return true;
}
bool CV9Host::SaveV9Prog(CHfcFile& file) {
    return saveChunkFile(file, ChunkKind::Program, "Failed to V9Prog save data.");
}

// ---- Card libraries -----------------------------------------------------------------------

bool CV9Host::readCardLibrary(const char* path, uint8_t* destination) {
    if (!path || !destination) return false;
    // A library that does not exist yet is answered as a full set of initial records and counts as
    // success. A file that exists but cannot be opened, or has another size, fails.
    if (!fileExists(path)) {
        for (int i = 0; i < kLibraryCombinations; ++i)
            std::memcpy(destination + size_t(i) * sizeof(CombinationRecord), &initCombinationTemplate(),
                        sizeof(CombinationRecord));
        for (int i = 0; i < kLibraryPrograms; ++i)
            std::memcpy(destination + kLibraryProgramsOffset + size_t(i) * sizeof(ProgramRecord),
                        &initProgramTemplate(), sizeof(ProgramRecord));
        for (int i = 0; i < kLibraryDrumKits; ++i)
            std::memcpy(destination + kLibraryDrumKitsOffset + size_t(i) * sizeof(DrumKitRecord),
                        &initDrumKitTemplate(), sizeof(DrumKitRecord));
        return true;
    }
    CHfcFile file;
    if (!file.open(path, CHfcFile::kRead | CHfcFile::kBinary)) return false;
    // Read into a separate buffer and copied only at the full size, so a failed read leaves the
    // destination as it was. The destination must hold kCardLibraryFileSize bytes.
    std::vector<uint8_t> image;
    const size_t got = readWhole(file, image, kCardLibraryFileSize);
    file.close();
    if (got != kCardLibraryFileSize) return false;
    std::memcpy(destination, image.data(), kCardLibraryFileSize);
    return true;
}

bool CV9Host::writeCardLibrary(const char* path, const uint8_t* bytes) {
    if (!bytes) return fileFailure("Failed to write file.");
    return replaceFile(path, [&](CHfcFile& file) {
        return file.write(bytes, kCardLibraryFileSize) == kCardLibraryFileSize;
    });
}

bool CV9Host::loadCardLibraries(const char* path1, const char* path2) {
    HostBanks& banks = sessionBanks();
    bool ok = true;
    const char* paths[2] = {path1, path2};
    for (int f = 0; f < 2; ++f) {
        // A null path leaves that file's two slots alone and is no failure.
        if (!paths[f]) continue;
        // A cleared buffer per file: an unreadable file never brings the other's banks.
        std::vector<uint8_t> image(kCardLibraryFileSize, 0);
        if (!readCardLibrary(paths[f], image.data())) {
            ok = false; // the file's slots keep what they held
            continue;
        }
        auto* combinations = reinterpret_cast<CombinationRecord*>(image.data());
        auto* programs = reinterpret_cast<ProgramRecord*>(image.data() + kLibraryProgramsOffset);
        auto* kits = reinterpret_cast<DrumKitRecord*>(image.data() + kLibraryDrumKitsOffset);
        // The records are clamped in the buffer, before they reach the banks: the file has no
        // header to check, so its size is all that has been verified up to here.
        for (int i = 0; i < kLibraryCombinations; ++i) ChunkRecordRules::clampCombination(combinations[i]);
        for (int i = 0; i < kLibraryPrograms; ++i) ChunkRecordRules::clampProgram(programs[i]);
        for (int i = 0; i < kLibraryDrumKits; ++i) ChunkRecordRules::clampDrumKit(kits[i]);
        for (int s = 0; s < kLibraryFileSlots; ++s) {
            // File 0 serves slots 0 and 1, file 1 slots 2 and 3. Within the image, s picks the run
            // of records that belongs to the slot.
            const int slot = kLibraryFileSlots * f + s;
            storeBankRecords(banks.libraryCombinations[slot], combinations + s * HostBanks::kEntriesPerBank,
                             HostBanks::kEntriesPerBank);
            storeBankRecords(banks.libraryPrograms[slot], programs + s * HostBanks::kEntriesPerBank,
                             HostBanks::kEntriesPerBank);
            storeBankRecords(banks.libraryDrumKits[slot], kits + s * HostBanks::kLibraryDrumKitsPerSlot,
                             HostBanks::kLibraryDrumKitsPerSlot);
        }
    }
    return ok;
}

bool CV9Host::saveCardLibraries(const char* path1, const char* path2) {
    lastFileFailure.clear();
    HostBanks& banks = sessionBanks();
    bool ok = true;
    const char* paths[2] = {path1, path2};
    std::vector<uint8_t> image(kCardLibraryFileSize, 0);
    for (int f = 0; f < 2; ++f) {
        {
            // Bank records change only on this thread: read without the lock.
            for (int s = 0; s < kLibraryFileSlots; ++s) {
                const int slot = kLibraryFileSlots * f + s;
                const size_t n = size_t(s);
                std::memcpy(image.data() + n * sizeof banks.libraryCombinations[slot],
                            banks.libraryCombinations[slot], sizeof banks.libraryCombinations[slot]);
                std::memcpy(image.data() + kLibraryProgramsOffset + n * sizeof banks.libraryPrograms[slot],
                            banks.libraryPrograms[slot], sizeof banks.libraryPrograms[slot]);
                std::memcpy(image.data() + kLibraryDrumKitsOffset + n * sizeof banks.libraryDrumKits[slot],
                            banks.libraryDrumKits[slot], sizeof banks.libraryDrumKits[slot]);
            }
        }
        // The failure text was cleared once for both files, so the first file's failure is still
        // there after the second saves well.
        if (!writeCardLibrary(paths[f], image.data()))
            ok = false; // reported; the other file is still written
    }
    return ok;
}

// ---- Best collection ----------------------------------------------------------------------

bool CV9Host::presetResourcesLoaded() const {
    return bankStore->allLoaded();
}

const DrumKitRecord* CV9Host::firstPresetDrumKit() const {
    // The preset kit image has the drum-kit record's layout byte for byte.
    return reinterpret_cast<const DrumKitRecord*>(GetBankDrumKit(bankStore.get(), 0, 0));
}

// Refused until all preset resources are loaded. On that refusal, and for a file of any other
// size, the bank keeps its programs.
bool CV9Host::readBestPrograms(const char* path) {
    if (!path || !presetResourcesLoaded()) return false;
    CHfcFile file;
    if (!file.open(path, CHfcFile::kRead | CHfcFile::kBinary)) return false;
    std::vector<uint8_t> image;
    const size_t got = readWhole(file, image, kBestProgramsFileSize);
    file.close();
    if (got != kBestProgramsFileSize) return false;
    auto* programs = reinterpret_cast<ProgramRecord*>(image.data());
    for (int i = 0; i < HostBanks::kBestProgramCount; ++i) ChunkRecordRules::clampProgram(programs[i]);
    storeBankRecords(sessionBanks().bestPrograms, programs, HostBanks::kBestProgramCount);
    return true;
}

bool CV9Host::writeBestPrograms(const char* path) {
    lastFileFailure.clear();
    // The references are rewritten in a copy, so the session's own best programs stay as they are.
    auto programs = std::make_unique<ProgramRecord[]>(HostBanks::kBestProgramCount);
    std::memcpy(programs.get(), sessionBanks().bestPrograms, kBestProgramsFileSize); // main thread's own
    const DrumKitRecord* kit = firstPresetDrumKit();
    for (int i = 0; i < HostBanks::kBestProgramCount; ++i) {
        uint8_t* p = programs[size_t(i)].bytes();
        // Drum programs (mode 2) keep their kit and sources. In the others the kit reference
        // becomes bank 0, index 0, and the embedded kit the first preset one, or stays as it is
        // when none is found.
        if (p[ProgramRecord::kOscMode] == 2) continue;
        p[ProgramRecord::kDrumKitBank] = 0;
        p[ProgramRecord::kDrumKitIndex] = 0;
        if (kit) programs[size_t(i)].drumKit = *kit;
        // A multisound of another bank that bank 39 carries is named by its bank-39
        // index; one it does not carry keeps its reference.
        for (size_t source : {ProgramRecord::kOsc1Source, ProgramRecord::kOsc2Source}) {
            // References to banks 0 and 1 are kept unchanged. The multisound's index is the byte
            // after its bank.
            if (p[source] <= 1) continue;
            for (int e = 0; e < Bank39MultisoundMap::kEntryCount; ++e) {
                const Bank39MultisoundEntry& entry = Bank39MultisoundMap::kEntries[e];
                // The position in the table becomes the new index: a source matching entry 12 is
                // written as index 12 of kBestCollectionBank. The break is needed, since the loop
                // compares the bytes just rewritten and could otherwise match a later entry too.
                if (entry.bank == p[source] && entry.index == p[source + 1]) {
                    p[source] = kBestCollectionBank;
                    p[source + 1] = uint8_t(e);
                    break;
                }
            }
        }
    }
    return replaceFile(path, [&](CHfcFile& file) {
        return file.write(programs.get(), kBestProgramsFileSize) == kBestProgramsFileSize;
    });
}

} // namespace zem
