// Fuzz target: every chunk kind's apply operation, fed raw chunks and well-formed
// chunks with fuzzed payloads, then a short render of what was applied.
#include "tests/fuzz/FuzzHost.h"

using namespace zem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    CV9Host& host = fuzz::fuzzHost();
    const auto kind = ChunkKind(data[0] % kChunkKindCount);
    host.setMode((data[0] >> 3) % kHostModeCount, 0);
    uint8_t* base = nullptr;
    size_t baseSize = 0;
    switch (kind) {
    case ChunkKind::All:
        baseSize = host.extractAllData(&base, 0);
        break;
    case ChunkKind::ProgramState:
        baseSize = host.extractProgramState(&base);
        break;
    case ChunkKind::Combination:
        baseSize = host.extractCombinationData(&base);
        break;
    case ChunkKind::Multi:
        baseSize = host.extractMultiData(&base);
        break;
    case ChunkKind::Program:
        baseSize = host.extractProgramData(&base);
        break;
    }
    const std::vector<uint8_t> image(base, base + baseSize);
    // The header's version may be fuzzed too, so the older layouts are reached.
    const std::vector<uint8_t> chunk = fuzz::shapeInput(data + 1, size - 1, image, 8);
    switch (kind) {
    case ChunkKind::All:
        host.applyAllData(chunk.data(), chunk.size(), CV9Host::kRestoreGlobalData);
        break;
    case ChunkKind::ProgramState:
        host.applyProgramState(chunk.data(), chunk.size());
        break;
    case ChunkKind::Combination:
        host.applyCombinationData(chunk.data(), chunk.size());
        break;
    case ChunkKind::Multi:
        host.applyMultiData(chunk.data(), chunk.size());
        break;
    case ChunkKind::Program:
        host.applyProgramData(chunk.data(), chunk.size());
        break;
    }
    fuzz::playBriefly(host);
    return 0;
}
