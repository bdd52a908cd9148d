// A host started on a small synthetic set of preset banks, for the selection tests.
// Bank 0: programs "Grand Piano" (0, single), "Drum Prog" (3, drums on kit 2),
// "Double" (10); kits "Kit Zero" (0, keys with card sub-bus pans) and "Kit Two" (2);
// combinations "First Combi" (0: three tracks on, five off) and "Second Combi" (1).
// Bank 2 program 99 "Bank2 Last". Bank 21: program 4 "Coll Four", combination 0
// "Coll Combi". Later-model combination 28/0 "R4 Combi" pointing into the hidden
// and second-hundred programs.
#pragma once

#include "PresetFixture.h"

#include "engine/host/CV9Host.h"
#include "engine/host/CardBankStore.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zem::test {

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string nameOf(const uint8_t* field) {
        return std::string(reinterpret_cast<const char*>(field), 12);
    }
    static std::string nameOf(const ProgramRecord& p) { return nameOf(p.name); }
    // A program name as stored: the given text padded with zero bytes to 12.
    static std::string stored(const char* text) {
        std::string s(text);
        s.resize(12, '\0');
        return s;
    }

    PresetResources resources;
    FakeOwner owner;
    std::unique_ptr<CV9Host> host;
    RecordingListener listener;
};

} // namespace zem::test
