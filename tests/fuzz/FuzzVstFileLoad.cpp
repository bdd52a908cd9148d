// Fuzz target: the VST bank and program file readers and the plug-in chunk restore,
// fed raw files, well-formed files with fuzzed headers and chunks, and compressed
// chunks of fuzzed All chunks (so that inputs get through inflate to the apply), then
// a short render of what was loaded.
#include "tests/fuzz/FuzzHost.h"

#include "engine/host/VstFileFormat.h"

#include <zlib.h>

using namespace zem;

namespace {

enum Form : uint8_t {
    CompressedBank = 0, // a saved bank file, fuzzed from offset 8 on
    PlainBank = 1,      // a bank file holding the uncompressed All chunk
    Program = 2,        // a saved program file
    RepackedBank = 3,   // a fuzzed All chunk, compressed here and wrapped as a bank file
};
constexpr uint8_t kAsPluginChunk = 4; // selector bit 2: the chunk goes to setChunk

std::vector<uint8_t> wrap(const std::vector<uint8_t>& chunk, bool program) {
    const size_t head = VstFileFormat::headerSize(program);
    std::vector<uint8_t> file(head + chunk.size());
    VstFileFormat::writeHeader(file.data(), program, fourCharCode("QTV9"), uint32_t(chunk.size()));
    if (!chunk.empty()) std::memcpy(file.data() + head, chunk.data(), chunk.size());
    return file;
}

std::vector<uint8_t> compressAll(const std::vector<uint8_t>& all) {
    if (all.size() < ChunkHeader::kSize) return all;
    uLongf packed = compressBound(uLong(all.size()));
    std::vector<uint8_t> chunk(ChunkHeader::kSize + packed);
    if (compress(chunk.data() + ChunkHeader::kSize, &packed, all.data() + ChunkHeader::kSize,
                 uLong(all.size() - ChunkHeader::kSize)) != Z_OK)
        return {};
    chunk.resize(ChunkHeader::kSize + packed);
    std::memcpy(chunk.data(), all.data(), ChunkHeader::kSize);
    writeBe32(chunk.data() + ChunkHeader::kSizeOffset, uint32_t(chunk.size() - 8));
    writeBe32(chunk.data() + ChunkHeader::kFlagsOffset, uint32_t(ChunkHeader::kCompressedFlag));
    return chunk;
}

struct Images {
    std::vector<uint8_t> all, compressed, programState;
};

const Images& images() {
    static const Images made = [] {
        CV9Host& host = fuzz::fuzzHost();
        Images m;
        uint8_t* chunk = nullptr;
        size_t n = host.extractAllData(&chunk, 0);
        m.all.assign(chunk, chunk + n);
        host.getChunk(m.compressed);
        n = host.extractProgramState(&chunk);
        m.programState.assign(chunk, chunk + n);
        return m;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    CV9Host& host = fuzz::fuzzHost();
    const Images& base = images();
    const uint8_t selector = data[0];
    const auto form = Form(selector % 4);
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;

    std::vector<uint8_t> chunk;
    std::vector<uint8_t> file;
    switch (form) {
    case CompressedBank:
        chunk = fuzz::shapeInput(rest, restSize, base.compressed, 8);
        file = fuzz::shapeInput(rest, restSize, wrap(base.compressed, false), 8);
        break;
    case PlainBank:
        file = fuzz::shapeInput(rest, restSize, wrap(base.all, false), 8);
        break;
    case Program:
        file = fuzz::shapeInput(rest, restSize, wrap(base.programState, true), 8);
        break;
    case RepackedBank:
        chunk = compressAll(fuzz::shapeInput(rest, restSize, base.all, 8));
        file = wrap(chunk, false);
        break;
    }

    if ((selector & kAsPluginChunk) && !chunk.empty()) {
        host.setChunk(chunk);
    } else {
        static const std::string path = fuzz::scratchFile("vst.fxb");
        fuzz::writeScratch(path, file);
        const int32_t programFlag = form == Program ? CV9Host::kVstProgramFile : 0;
        host.loadVstFile(path.c_str(), programFlag, (selector >> 3) & CV9Host::kCheckOnly);
    }
    fuzz::playBriefly(host);
    return 0;
}
