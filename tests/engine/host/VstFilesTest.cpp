/*
 * Saves, loads and damages the host's bank files, program files and plug-in chunks, and checks
 * that a good one restores the engine exactly while a bad one is refused and leaves the engine as
 * it was. Host a supplies the data; the receiver is host b, or a new host put in a's place. Most
 * bad input is a valid file or chunk with one thing changed, so a refusal points to one rule. The
 * last test lets another thread occupy the shared compression state and expects saving and loading
 * to fail without side effects.
 */
#include "ChunkFixture.h"

#include "engine/host/AllBlock.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/CHfcFile.h"
#include "engine/host/ChunkCompression.h"
#include "engine/host/VstFileFormat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

using namespace zem;
using namespace zem::test;

namespace {

// Full size of an uncompressed All chunk, its 32-byte head included. 3507068 - 32 leaves 3507036
// bytes, the exact length a compressed chunk has to inflate to.
constexpr size_t kAllTotal = 3507068;
constexpr size_t kPayload = kAllTotal - 32;
constexpr size_t kBankHead = VstFileFormat::kBankHeaderSize;
constexpr size_t kProgramHead = VstFileFormat::kProgramHeaderSize;

// GoogleTest builds a new fixture for each test, so no engine data carries over. The folder is
// declared first and therefore destroyed last, after both hosts.
struct VstFilesTest : ::testing::Test {
    TemporaryFolder folder;
    HostWithListener a, b;

    // Puts a new host in place, so that data left in the old one cannot make a later load look
    // right. The listener has to be added again because it was attached to the old host, and its
    // events are cleared so that later counts start with the next operation.
    void resetA() {
        a.host = std::make_unique<CV9Host>(&a.owner);
        a.host->addListener(&a.listener);
        a.listener.clear();
    }
    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and do not compile in
    // a function that has a result.
    std::vector<uint8_t> compressedChunkOf(CV9Host& host) {
        std::vector<uint8_t> chunk;
        EXPECT_TRUE(host.getChunk(chunk));
        return chunk;
    }
};

// A compressed All chunk built here with zlib from a payload of our choosing, so that
// streams the engine would never write (short, with a tail) can be tried.
std::vector<uint8_t> compressedChunk(const std::vector<uint8_t>& all, size_t payloadBytes,
                                     const std::vector<uint8_t>& tail = {}) {
    // compress takes packedSize as the room available and returns the bytes written in it, so the
    // chunk is first sized for the worst case and then cut to the real length.
    uLongf packedSize = compressBound(uLong(payloadBytes));
    std::vector<uint8_t> chunk(32 + packedSize);
    EXPECT_EQ(compress(chunk.data() + 32, &packedSize, all.data() + 32, uLong(payloadBytes)), Z_OK);
    chunk.resize(32 + packedSize);
    chunk.insert(chunk.end(), tail.begin(), tail.end());
    std::memcpy(chunk.data(), all.data(), 32);
    // The head comes from the plain chunk, so its size and flag must be rewritten. The size leaves
    // out the first 8 bytes but counts the tail: a 1000-byte stream with a 3-byte tail makes a
    // 1035-byte chunk and a size of 1027. If the tail were not counted, the loader would meet a
    // wrong size before it met the extra bytes.
    writeBe32(&chunk[4], uint32_t(chunk.size() - 8));
    writeBe32(&chunk[12], 1);
    return chunk;
}

// Wraps any chunk, valid or not, in a bank header whose size field matches it, so that the loader
// gets past the header and meets the damage inside. The id overwrites the four bytes at offset 16
// after the header is written.
std::vector<uint8_t> bankFile(const std::vector<uint8_t>& chunk, const char* id = "QTV9") {
    uint8_t head[kBankHead];
    VstFileFormat::writeHeader(head, false, fourCharCode("QTV9"), uint32_t(chunk.size()));
    std::vector<uint8_t> file(head, head + kBankHead);
    file.resize(kBankHead + chunk.size());
    std::memcpy(&file[16], id, 4);
    // With an empty chunk the file ends at the header, and file[kBankHead] would index past the
    // end.
    if (!chunk.empty()) std::memcpy(&file[kBankHead], chunk.data(), chunk.size());
    return file;
}

// The size field follows whatever length is passed in, so a state of the wrong length still gets a
// header that agrees with it.
std::vector<uint8_t> programFile(const std::vector<uint8_t>& chunk) {
    uint8_t head[kProgramHead];
    VstFileFormat::writeHeader(head, true, fourCharCode("QTV9"), uint32_t(chunk.size()));
    std::vector<uint8_t> file(head, head + kProgramHead);
    file.resize(kProgramHead + chunk.size());
    if (!chunk.empty()) std::memcpy(&file[kProgramHead], chunk.data(), chunk.size());
    return file;
}

// Holds the shared compression state on a thread of its own until released, as an
// operation under way elsewhere would.
struct CompressionHeldElsewhere {
    std::mutex m;
    std::condition_variable cv;
    // Both flags are guarded by m, and each ends one wait: held lets the constructor return,
    // release lets the thread finish.
    bool held = false, release = false;
    std::thread holder;
    CompressionHeldElsewhere() {
        // Started in the constructor body, when the mutex, the condition variable and the flags
        // already exist, because the thread uses them at once.
        holder = std::thread([this] {
            // Lives on the thread's stack until the lambda returns, which is what keeps the
            // compression state occupied during the wait below.
            ChunkCompression::Session session;
            std::unique_lock<std::mutex> lock(m);
            held = session.acquired();
            cv.notify_all();
            cv.wait(lock, [this] { return release; });
        });
        std::unique_lock<std::mutex> lock(m);
        // Returns only when the other thread has the session, so a test needs no delays. The
        // predicate also covers a notification sent before this wait began.
        cv.wait(lock, [this] { return held; });
    }
    // Joining waits until the session's destructor has run, so compression is free again as soon
    // as the enclosing scope closes. It also keeps the mutex and condition variable alive while
    // the thread still uses them.
    ~CompressionHeldElsewhere() {
        {
            std::lock_guard<std::mutex> lock(m);
            release = true;
        }
        cv.notify_all();
        holder.join();
    }
};

} // namespace

// ---- Round trips ------------------------------------------------------------------------

TEST_F(VstFilesTest, BankFileSavedHostResetLoadedGivesIdenticalData) {
    fillRecognisableData(*a.host, 21);
    a.host->setMode(kHostModeMulti, 0);
    const std::string path = folder.file("song.fxb");
    ASSERT_TRUE(a.host->saveVstFile(path.c_str(), 0));
    const std::vector<uint8_t> saved = extractChunk(*a.host, ChunkKind::All);

    const std::vector<uint8_t> file = readFileBytes(path);
    // Stops the test here if the file is too short, since the fixed offsets read below reach as
    // far as the flag field at kBankHead + 12.
    ASSERT_GT(file.size(), kBankHead + 32);
    EXPECT_EQ(std::memcmp(&file[0], "CcnK", 4), 0);
    EXPECT_EQ(std::memcmp(&file[8], "FBCh", 4), 0);
    EXPECT_EQ(std::memcmp(&file[16], "QTV9", 4), 0);
    // The field counts the whole chunk with its own 32-byte head, but not the bank header before
    // it.
    EXPECT_EQ(readBe32(&file[156]), file.size() - kBankHead);
    EXPECT_EQ(std::memcmp(&file[kBankHead], "v9a ", 4), 0);
    EXPECT_EQ(readBe32(&file[kBankHead + 12]) & 1u, 1u) << "the chunk is compressed";
    // A quarter of 3507068 is 876767 bytes, a loose bound that an uncompressed chunk could not
    // meet.
    EXPECT_LT(file.size(), kAllTotal / 4);

    resetA();
    ASSERT_TRUE(a.host->loadVstFile(path.c_str(), 0, 0));
    EXPECT_EQ(firstDifference(extractChunk(*a.host, ChunkKind::All), saved), -1);
    EXPECT_EQ(a.host->getMode(), kHostModeMulti);
    // The listener was cleared in resetA, so the one event belongs to this load.
    EXPECT_EQ(a.listener.eventsNamed("sessionChanged").size(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        EXPECT_EQ(entry.path().filename(), "song.fxb") << "no temporary file is left behind";
}

TEST_F(VstFilesTest, AllFileOperationsOfKindOneAreBankFiles) {
    fillRecognisableData(*a.host, 22);
    const std::string path = folder.file("kind1.fxb");
    CHfcFile out;
    ASSERT_TRUE(out.open(path.c_str(), CHfcFile::kWrite | CHfcFile::kBinary));
    ASSERT_TRUE(a.host->SaveV9All(out, CV9Host::kVstBankFile, 0));
    // SaveV9All writes into a file that the caller opened. It is closed before the bytes are read
    // back, so that no buffered data is missing.
    out.close();
    EXPECT_EQ(std::memcmp(readFileBytes(path).data() + 8, "FBCh", 4), 0);
    ASSERT_TRUE(b.host->LoadV9All(path.c_str(), path.c_str(), CV9Host::kVstBankFile));
    EXPECT_EQ(firstDifference(extractChunk(*b.host, ChunkKind::All), extractChunk(*a.host, ChunkKind::All)),
              -1);
    EXPECT_EQ(b.listener.eventsNamed("sessionChanged").size(), 1u);
}

TEST_F(VstFilesTest, ProgramFileSavedHostResetLoadedGivesIdenticalState) {
    fillRecognisableData(*a.host, 23);
    a.host->setMode(kHostModeCombination, 0);
    const std::string path = folder.file("state.fxp");
    ASSERT_TRUE(a.host->saveVstFile(path.c_str(), CV9Host::kVstProgramFile));
    const std::vector<uint8_t> saved = extractChunk(*a.host, ChunkKind::ProgramState);
    const std::vector<uint8_t> file = readFileBytes(path);
    // The program state has a fixed length of 34106 bytes, so the file size can be checked exactly
    // and not just bounded.
    ASSERT_EQ(file.size(), kProgramHead + 34106);
    EXPECT_EQ(std::memcmp(&file[8], "FPCh", 4), 0);
    EXPECT_EQ(readBe32(&file[56]), 34106u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kProgramHead, file.end()), saved) << "uncompressed";

    resetA();
    a.host->setMode(kHostModeCombination, 0);
    // Taken after the reset and before the load, as the reference for the regions that a program
    // file has to leave alone.
    const std::vector<uint8_t> banksBefore = extractChunk(*a.host, ChunkKind::All);
    ASSERT_TRUE(a.host->loadVstFile(path.c_str(), CV9Host::kVstProgramFile, 0));
    EXPECT_EQ(firstDifference(extractChunk(*a.host, ChunkKind::ProgramState), saved), -1);
    const std::vector<uint8_t> after = extractChunk(*a.host, ChunkKind::All);
    // Only the ranges between two offsets of the All chunk are compared, because loading the
    // program state may change other parts of the same image.
    EXPECT_TRUE(std::equal(after.begin() + AllBlock::kUserCombinations,
                           after.begin() + AllBlock::kCombination,
                           banksBefore.begin() + AllBlock::kUserCombinations))
        << "the program state carries no user banks";
    EXPECT_TRUE(std::equal(after.begin() + AllBlock::kGlobal, after.begin() + AllBlock::kMarker,
                           banksBefore.begin() + AllBlock::kGlobal))
        << "nor global data";
}

TEST_F(VstFilesTest, CompressedChunkIsAZlibStreamOfTheAllPayloadAndRoundTrips) {
    fillRecognisableData(*a.host, 24);
    const std::vector<uint8_t> all = extractChunk(*a.host, ChunkKind::All);
    const std::vector<uint8_t> chunk = compressedChunkOf(*a.host);
    ASSERT_GT(chunk.size(), 32u);
    EXPECT_EQ(std::memcmp(chunk.data(), all.data(), 4), 0);
    EXPECT_EQ(readBe32(&chunk[4]), chunk.size() - 8);
    EXPECT_EQ(readBe32(&chunk[12]), 1u);
    EXPECT_EQ(std::memcmp(&chunk[16], &all[16], 16), 0) << "identifier and versions kept";

    // The 100 spare bytes let a slightly overlong stream inflate fully and show up as a wrong
    // count, where an exact buffer would only give an error code.
    std::vector<uint8_t> payload(kPayload + 100);
    uLongf produced = uLongf(payload.size());
    ASSERT_EQ(uncompress(payload.data(), &produced, chunk.data() + 32, uLong(chunk.size() - 32)), Z_OK);
    ASSERT_EQ(produced, kPayload);
    EXPECT_TRUE(std::equal(all.begin() + 32, all.end(), payload.begin()));

    ASSERT_TRUE(b.host->setChunk(chunk));
    EXPECT_EQ(firstDifference(extractChunk(*b.host, ChunkKind::All), all), -1);
    EXPECT_EQ(b.listener.eventsNamed("sessionChanged").size(), 1u);

    // Only the identifier in the head changes and the stream stays intact. The same identifier
    // inside a bank file is refused, so setChunk is the more lenient of the two paths.
    std::vector<uint8_t> foreign = chunk;
    std::memcpy(&foreign[16], "PXTB", 4);
    EXPECT_TRUE(b.host->setChunk(foreign)) << "the plug-in chunk accepts the other writers' identifier";
}

TEST_F(VstFilesTest, UncompressedBankChunkIsAppliedAsItIs) {
    fillRecognisableData(*a.host, 25);
    const std::vector<uint8_t> all = extractChunk(*a.host, ChunkKind::All);
    const std::string path = folder.file("plain.fxb");
    // The All chunk is wrapped as it is, without compression. Bank files may carry either form,
    // while setChunk refuses these same bytes below.
    writeFileBytes(path, bankFile(all));
    ASSERT_TRUE(b.host->loadVstFile(path.c_str(), 0, 0));
    EXPECT_EQ(firstDifference(extractChunk(*b.host, ChunkKind::All), all), -1);
    EXPECT_FALSE(b.host->setChunk(all)) << "the plug-in chunk is always compressed";
}

// ---- Rejected files and chunks -------------------------------------------------------------

TEST_F(VstFilesTest, BadBankFilesAnswerFalseAndChangeNothing) {
    fillRecognisableData(*a.host, 26);
    const std::vector<uint8_t> all = extractChunk(*a.host, ChunkKind::All);
    const std::vector<uint8_t> good = bankFile(compressedChunkOf(*a.host));
    const size_t chunkAt = kBankHead;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // The failure text expected after loading; null leaves the wording open and checks only
        // that the load is refused.
        const char* text;
    };
    // Each call works on its own copy of the good file, so damage from one case does not reach the
    // next.
    auto damaged = [&](auto change) {
        std::vector<uint8_t> v = good;
        change(v);
        return v;
    };
    // compressedChunk copies the head of its argument, so changing the identifier or version in
    // the plain chunk is enough to get it into the compressed one.
    std::vector<uint8_t> foreignInner = all;
    std::memcpy(&foreignInner[16], "PXTB", 4);
    std::vector<uint8_t> newer = all;
    writeBe32(&newer[8], 0x7F000000);
    // One byte longer than an All chunk, so that compressing kPayload + 1 bytes does not read past
    // the vector's end.
    std::vector<uint8_t> longer = all;
    longer.push_back(0);
    // "chunk cut short" breaks the size promised by the bank header, whereas "stream cut short" is
    // wrapped anew: that header fits, but the inner size is 20 too large and the stream is
    // incomplete. The streams of wrong length are valid zlib data that inflate to 3507035 and
    // 3507037 bytes, one off on either side. The huge size 0xFFFFFFF0 lies only 16 below the
    // 32-bit limit, so adding the header length in 32 bits would wrap to a small number.
    const Case cases[] = {
        {"empty", {}, "The file you specified is invalid."},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 159),
         "The file you specified is invalid."},
        {"wrong magic", damaged([](auto& v) { v[0] = 'X'; }),
         "The file you specified is not a VST bank or program file."},
        {"program form", damaged([](auto& v) { std::memcpy(&v[8], "FPCh", 4); }),
         "The file you specified has bad header."},
        {"PXTB identifier", damaged([](auto& v) { std::memcpy(&v[16], "PXTB", 4); }),
         "The file you specified is not a V9 file."},
        {"chunk size 0", damaged([](auto& v) { writeBe32(&v[156], 0); }),
         "The file you specified is invalid."},
        {"chunk size below a header", damaged([](auto& v) { writeBe32(&v[156], 31); }),
         "The file you specified is invalid."},
        {"chunk size beyond any written chunk",
         damaged([](auto& v) { writeBe32(&v[156], uint32_t(VstFileFormat::kMaxBankChunkSize + 1)); }),
         "The file you specified is invalid."},
        {"huge chunk size", damaged([](auto& v) { writeBe32(&v[156], 0xFFFFFFF0u); }),
         "The file you specified is invalid."},
        {"chunk cut short", std::vector<uint8_t>(good.begin(), good.end() - 1),
         "The file you specified is invalid."},
        {"inner id", damaged([&](auto& v) { v[chunkAt + 1] = 'X'; }), "Bad chunk ID."},
        {"inner size field",
         damaged([&](auto& v) { writeBe32(&v[chunkAt + 4], readBe32(&v[chunkAt + 4]) + 1); }),
         "Bad chunk size."},
        {"damaged stream", damaged([&](auto& v) { v[chunkAt + 32 + (v.size() - chunkAt - 32) / 2] ^= 0x5A; }),
         "Failed to decompress data."},
        {"stream cut short", bankFile(std::vector<uint8_t>(good.begin() + chunkAt, good.end() - 20)),
         nullptr},
        {"inflates to fewer bytes than an All chunk", bankFile(compressedChunk(all, kPayload - 1)),
         "Failed to decompress data."},
        {"inflates to more bytes than an All chunk", bankFile(compressedChunk(longer, kPayload + 1)),
         "Failed to decompress data."},
        {"bytes after the stream end", bankFile(compressedChunk(all, kPayload, {1, 2, 3})),
         "Failed to decompress data."},
        {"foreign identifier inside", bankFile(compressedChunk(foreignInner, kPayload)), "Bad FX ID."},
        {"newer version", bankFile(compressedChunk(newer, kPayload)), "Bad chunk version."},
        {"plain chunk one byte short", bankFile(std::vector<uint8_t>(all.begin(), all.end() - 1)), nullptr},
    };
    const std::string path = folder.file("bad.fxb");
    // Taken once before the loop, so a change made by any case would show against it.
    const std::vector<uint8_t> before = engineImage(*b.host);
    for (const Case& c : cases) {
        writeFileBytes(path, c.bytes);
        EXPECT_FALSE(b.host->loadVstFile(path.c_str(), 0, 0)) << c.what;
        if (c.text) {
            // Read before the check-only load below, which may set a text of its own.
            EXPECT_EQ(b.host->getLastFileFailure(), c.text) << c.what;
        }
        EXPECT_FALSE(b.host->loadVstFile(path.c_str(), 0, CV9Host::kCheckOnly))
            << "check-only also: " << c.what;
        EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1) << c.what;
    }
}

TEST_F(VstFilesTest, BadProgramFilesAnswerFalseAndChangeNothing) {
    fillRecognisableData(*a.host, 27);
    const std::vector<uint8_t> state = extractChunk(*a.host, ChunkKind::ProgramState);
    const std::vector<uint8_t> good = programFile(state);
    auto damaged = [&](auto change) {
        std::vector<uint8_t> v = good;
        change(v);
        return v;
    };
    // programFile writes 34107 as the chunk size, which fits the file, so the fixed length of the
    // state is the rule broken here.
    std::vector<uint8_t> longer = state;
    longer.push_back(0);
    // The state's inner size field should hold 34106 - 8 = 34098, so 34099 is one too many.
    // Setting the compressed flag is an error too, since program states are stored plain.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"bank form", damaged([](auto& v) { std::memcpy(&v[8], "FBCh", 4); })},
        {"PXTB identifier", damaged([](auto& v) { std::memcpy(&v[16], "PXTB", 4); })},
        {"chunk size 0", damaged([](auto& v) { writeBe32(&v[56], 0); })},
        {"chunk one byte longer", programFile(longer)},
        {"chunk cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"inner id", damaged([](auto& v) { v[kProgramHead] = 'X'; })},
        {"inner size field", damaged([](auto& v) { writeBe32(&v[kProgramHead + 4], 34099); })},
        {"compressed flag", damaged([](auto& v) { writeBe32(&v[kProgramHead + 12], 1); })},
        {"foreign identifier inside",
         damaged([](auto& v) { std::memcpy(&v[kProgramHead + 16], "PXTB", 4); })},
    };
    const std::string path = folder.file("bad.fxp");
    const std::vector<uint8_t> before = engineImage(*b.host);
    for (const auto& [what, bytes] : cases) {
        writeFileBytes(path, bytes);
        EXPECT_FALSE(b.host->loadVstFile(path.c_str(), CV9Host::kVstProgramFile, 0)) << what;
        EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1) << what;
    }
    // The undamaged file passes, which shows that the refusals above come from the damage and not
    // from the file it was applied to.
    writeFileBytes(path, good);
    EXPECT_TRUE(b.host->loadVstFile(path.c_str(), CV9Host::kVstProgramFile, CV9Host::kCheckOnly));
    EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1) << "check-only changes nothing";
}

TEST_F(VstFilesTest, BadPluginChunksAnswerFalseAndChangeNothing) {
    fillRecognisableData(*a.host, 28);
    const std::vector<uint8_t> all = extractChunk(*a.host, ChunkKind::All);
    const std::vector<uint8_t> good = compressedChunkOf(*a.host);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(77);
    std::vector<uint8_t> random(good.size());
    for (auto& v : random) v = uint8_t(rng());
    std::vector<uint8_t> randomBody = good;
    // Starts after the 32-byte head, so the size and flag still fit and the failure has to come
    // from the stream.
    for (size_t i = 32; i < randomBody.size(); ++i) randomBody[i] = uint8_t(rng());
    std::vector<uint8_t> flipped = good;
    // A zlib stream ends with a four-byte Adler-32 checksum, and this changes its second byte. The
    // compressed data before it is intact, so only the comparison of checksums can reveal the
    // damage.
    flipped[flipped.size() - 3] ^= 0x01; // the stream's check value
    std::vector<uint8_t> foreign = good;
    // PXTB would not do here, because setChunk accepts it.
    std::memcpy(&foreign[16], "ABCD", 4);
    // The foreign identifier has to stay last: the check after the loop expects the failure text
    // of the last case.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 32)},
        {"random", random},
        {"random body after a right head", randomBody},
        {"check value flipped", flipped},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"short inflate", compressedChunk(all, kPayload - 1000)},
        {"foreign identifier", foreign},
    };
    const std::vector<uint8_t> before = engineImage(*b.host);
    for (const auto& [what, bytes] : cases) {
        // Cleared for each case, so that an event seen below can only come from this chunk.
        b.listener.clear();
        EXPECT_FALSE(b.host->setChunk(bytes)) << what;
        EXPECT_FALSE(b.host->getLastFileFailure().empty()) << what;
        EXPECT_TRUE(b.listener.eventsNamed("sessionChanged").empty()) << what;
        EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1) << what;
    }
    EXPECT_EQ(b.host->getLastFileFailure(), "Bad FX ID.");
}

// ---- Shared compression state -------------------------------------------------------------

TEST_F(VstFilesTest, CompressionInUseElsewhereFailsAtOnceAndChangesNothing) {
    fillRecognisableData(*a.host, 29);
    // The chunk and the bank file are made before the compression state is taken, since making
    // them needs it.
    const std::vector<uint8_t> chunk = compressedChunkOf(*a.host);
    const std::string bank = folder.file("song.fxb");
    ASSERT_TRUE(a.host->saveVstFile(bank.c_str(), 0));
    const std::vector<uint8_t> fileBefore = readFileBytes(bank);
    const std::vector<uint8_t> before = engineImage(*b.host);
    {
        CompressionHeldElsewhere busy;
        ASSERT_TRUE(busy.held);
        // Filled beforehand, so that the check for an empty result shows getChunk clearing the
        // vector on failure.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(a.host->getChunk(out));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(b.host->setChunk(chunk));
        EXPECT_FALSE(b.host->loadVstFile(bank.c_str(), 0, 0));
        EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1);
        // Gives the host other data than the file holds, so that a save that went through would
        // change the file's bytes.
        fillRecognisableData(*a.host, 30);
        EXPECT_FALSE(a.host->saveVstFile(bank.c_str(), 0));
        EXPECT_EQ(readFileBytes(bank), fileBefore) << "the old file stays";
    }
    EXPECT_TRUE(b.host->setChunk(chunk)) << "works again once released";
}
