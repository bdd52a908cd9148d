/*
 * Moves chunks in and out of a host by kind, fills a host with seeded test data and gives tests
 * temporary files to work with. The chunk helpers turn the host's separate calls for each kind
 * into one pair, so a test can loop over kinds. The filler writes straight into the host's
 * records, and the engine image then serves to compare a host before and after a step. What the
 * filler writes must stay in range, because applying a chunk clamps index bytes and a clamped byte
 * would no longer match.
 */
#include "ChunkFixture.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <random>

#include <unistd.h>

namespace zem::test {

std::vector<uint8_t> extractChunk(CV9Host& host, ChunkKind kind, int32_t flags) {
    uint8_t* chunk = nullptr;
    size_t size = 0;
    switch (kind) {
    case ChunkKind::All:
        // The flags reach the host for this kind only; for the other kinds the argument has no
        // effect.
        size = host.extractAllData(&chunk, flags);
        break;
    case ChunkKind::ProgramState:
        size = host.extractProgramState(&chunk);
        break;
    case ChunkKind::Combination:
        size = host.extractCombinationData(&chunk);
        break;
    case ChunkKind::Multi:
        size = host.extractMultiData(&chunk);
        break;
    case ChunkKind::Program:
        size = host.extractProgramData(&chunk);
        break;
    }
    // The host keeps the memory it points to, so the bytes are copied out and the result can be
    // held while further chunks are taken.
    return std::vector<uint8_t>(chunk, chunk + size);
}

bool applyChunk(CV9Host& host, ChunkKind kind, const std::vector<uint8_t>& chunk) {
    switch (kind) {
    case ChunkKind::All:
        return host.applyAllData(chunk.data(), chunk.size(), CV9Host::kRestoreGlobalData);
    case ChunkKind::ProgramState:
        return host.applyProgramState(chunk.data(), chunk.size());
    case ChunkKind::Combination:
        return host.applyCombinationData(chunk.data(), chunk.size());
    case ChunkKind::Multi:
        return host.applyMultiData(chunk.data(), chunk.size());
    case ChunkKind::Program:
        return host.applyProgramData(chunk.data(), chunk.size());
    }
    // Reached only when kind holds a value outside the cases above.
    return false;
}

std::vector<uint8_t> engineImage(CV9Host& host) {
    std::vector<uint8_t> image = extractChunk(host, ChunkKind::All);
    const HostBanks& banks = host.sessionBanks();
    // Adds the raw bytes from the library combinations to the end of HostBanks. This relies on
    // member order: a library member declared before libraryCombinations would drop out of the
    // comparison unnoticed.
    const auto* lib = reinterpret_cast<const uint8_t*>(&banks.libraryCombinations);
    const auto* end = reinterpret_cast<const uint8_t*>(&banks) + sizeof banks;
    image.insert(image.end(), lib, end);
    return image;
}

void fillRecognisableData(CV9Host& host, uint32_t seed) {
    std::mt19937 rng(seed);
    // Both ends are included. The values depend on the seed and on the order of the draws, so one
    // added draw changes everything after it. The distribution's results may also differ between
    // standard libraries.
    auto byte = [&](int lo, int hi) { return uint8_t(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    auto touchProgram = [&](ProgramRecord& p) {
        p.name[0] = byte('A', 'Z');
        p.bytes()[ProgramRecord::kInsertEffect] = byte(0, 34);
        p.bytes()[ProgramRecord::kInsertEffect + 9] = byte(0, 99);
        p.bytes()[ProgramRecord::kOsc1LevelVda1] = byte(0, 99);
        // Changes one random key out of 128, which leaves the rest of the kit as it was.
        p.drumKit.keys[byte(0, 127)].bytes[DrumKeyRecord::kLevel] = byte(0, 99);
    };
    auto touchTrack = [&](TrackRecord& t) {
        t.bytes[TrackRecord::kLevel] = byte(0, 99);
        t.bytes[TrackRecord::kPan] = byte(0, 100);
    };
    HostBanks& banks = host.sessionBanks();
    for (auto& bank : banks.userCombinations)
        for (auto& c : bank) {
            c.name[1] = byte('a', 'z');
            // One track and one program out of eight are changed per stored combination, drawn
            // separately, so their places need not match.
            touchTrack(c.tracks[byte(0, 7)]);
            touchProgram(c.programs[byte(0, 7)]);
        }
    for (auto& bank : banks.userPrograms)
        for (auto& p : bank) touchProgram(p);
    for (auto& kit : banks.userDrumKits) kit.name[2] = byte('0', '9');
    for (auto& bank : banks.libraryPrograms)
        for (auto& p : bank) touchProgram(p);
    for (auto& p : banks.bestPrograms) touchProgram(p);

    CombinationRecord& comb = host.combinationRecord();
    comb.masterEffect.bytes[MasterEffectRoutingBlock::kFx1Type] = byte(0, 34);
    for (auto& t : comb.tracks) touchTrack(t);
    for (auto& p : comb.programs) touchProgram(p);
    MultiRecord& mul = host.multiRecord();
    mul.masterEffect.bytes[MasterEffectRoutingBlock::kFx2Type] = byte(0, 34);
    for (auto& t : mul.tracks) touchTrack(t);
    for (auto& p : mul.programs) touchProgram(p);
    touchTrack(host.programModeRecord().track);
    touchProgram(host.programModeRecord().program);

    EditorState& e = host.editorState();
    e.combination[EditorState::kCombinationCurrentTrack] = byte(0, 7);
    // The selected drum keys of the eight tracks start at byte 4.
    e.combination[4 + byte(0, 7)] = byte(0, 127);
    e.multi[EditorState::kMultiCurrentTrack] = byte(0, 7);
    e.program[1] = byte(0, 127);
    // Only 1 to 10 are written into a chunk, so a 0 or 11 here would not survive the round trip.
    e.combinationProgramNumber = byte(1, 10);
    e.multiProgramNumber = byte(1, 10);
    e.programModeProgramNumber = byte(1, 10);
    for (int mode = 0; mode < 3; ++mode)
        for (int t = 0; t < 8; ++t) {
            // Offsets run from -50 to 50 and are stored as signed bytes: a draw of 20 gives -30,
            // which is stored as 226.
            host.trackOffsetRecord(mode, t).bytes[byte(0, 7)] = uint8_t(int8_t(byte(0, 100) - 50));
            host.trackOffsetBase(mode, t).bytes[byte(0, 19)] = byte(0, 99);
        }
    host.globalRecord().bytes[GlobalRecord::kScaleRows + byte(0, 100)] = byte(0, 50);
}

namespace {
// Tells apart the folders of one process, while the process id in the name tells apart test
// programs running at the same time.
std::atomic<int> folderCounter{0};
}

TemporaryFolder::TemporaryFolder() {
    path = std::filesystem::temp_directory_path() /
           ("zem-chunks-" + std::to_string(::getpid()) + "-" + std::to_string(folderCounter++));
    // Process ids are used again, so a folder left behind by an earlier run may have this name;
    // clearing it first ensures an empty start.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TemporaryFolder::~TemporaryFolder() {
    // The overload with an error code does not report failures by throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

long firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return long(i);
    // When one vector is the start of the other, the shorter length is the answer: {1, 2} against
    // {1, 2, 3} gives 2.
    return a.size() == b.size() ? -1 : long(n);
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    // Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty
    // vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace zem::test
