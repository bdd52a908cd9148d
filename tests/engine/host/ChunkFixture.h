// A host with a test owner and a recording listener, filled with recognisable data
// that stays inside every range, plus helpers to take chunks and compare engine data.
#pragma once

#include "engine/host/CV9Host.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zem::test {

struct HostWithListener {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    HostWithListener() { host->addListener(&listener); }
};

// The chunk of a kind as bytes of its own.
std::vector<uint8_t> extractChunk(CV9Host& host, ChunkKind kind, int32_t flags = 0);
bool applyChunk(CV9Host& host, ChunkKind kind, const std::vector<uint8_t>& chunk);
// Everything the All chunk and the library files carry, for before/after comparisons.
std::vector<uint8_t> engineImage(CV9Host& host);
// Writes seeded, in-range changes into banks, mode records, editor state and offsets.
void fillRecognisableData(CV9Host& host, uint32_t seed);

// A fresh folder under the system's temporary folder, removed with the object.
struct TemporaryFolder {
    TemporaryFolder();
    ~TemporaryFolder();
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// Offset of the first differing byte (or of the shorter end); -1 when equal.
long firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace zem::test
