/*
 * Turns two hand-written text lists into binary files, checking each entry against the banks a
 * host has loaded. writePopularLists runs writeList for programs and then for combinations, and a
 * failure in the first skips the second. writeList parses and checks the whole text before it
 * opens an output, so a bad line costs no half-made file. Errors travel back through the error
 * string, which is only set when the result is false.
 */
#include "tools/presetbuild/PopularLists.h"

#include "engine/host/CV9Host.h"
#include "engine/host/CardBankTables.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace presetbuild {
namespace {

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The shifts work on an unsigned copy, so the byte order does not depend on the build machine. 300
// (0x12C) becomes 2C 01 00 00.
void putLittleEndian32(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool writeList(const zem::CV9Host& host, const std::string& listFolder, const std::string& outFolder,
               const std::string& fileName, bool programs, std::string& error) {
    const std::string source = listFolder + "/" + fileName;
    std::ifstream in(source);
    if (!in) {
        error = "cannot read " + source;
        return false;
    }
    std::vector<std::pair<int32_t, int32_t>> entries;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = source + ":" + std::to_string(number) + ": ";
        const size_t hash = line.find('#');
        // Without a '#', hash is npos and substr takes the whole line. A line of only blanks or
        // only a comment gives an empty entry and is skipped, yet still counts towards the line
        // number in messages.
        const std::string entry = trim(line.substr(0, hash));
        const std::string comment = hash == std::string::npos ? std::string() : trim(line.substr(hash + 1));
        if (entry.empty()) continue;
        std::istringstream fields(entry);
        long card = -1, index = -1;
        std::string rest;
        // The second extraction has to fail: "5 12" passes, while "5 12 x" leaves a third word and
        // is refused.
        if (!(fields >> card >> index) || (fields >> rest)) {
            error = where + "expected \"card index\"";
            return false;
        }
        // The ranges are tested on the long values, before the casts to int. The card goes first
        // because the count below is asked for that bank.
        if (card < 0 || card >= zem::kCardBankCount) {
            error = where + "card " + std::to_string(card) + " is outside 0-41";
            return false;
        }
        const int bank = static_cast<int>(card);
        const int32_t count =
            programs ? host.getCardBankProgramCount(bank) : host.getCardBankCombinationCount(bank);
        if (index < 0 || index >= count) {
            error = where + "index " + std::to_string(index) + " is not below the bank's " +
                    std::to_string(count);
            return false;
        }
        const int slot = static_cast<int>(index);
        const std::string name = trim(programs ? host.getProgramNameOfBank(bank, slot)
                                               : host.getCombinationNameOfBank(bank, slot));
        if (name.empty()) {
            error =
                where + "bank " + std::to_string(bank) + " slot " + std::to_string(slot) + " holds no name";
            return false;
        }
        // A differing name only warns, and the entry is kept. An entry without a comment warns
        // too, since name is not empty here.
        if (name != comment)
            std::fprintf(stderr, "presetbuild: warning: %sthe slot holds \"%s\", the list says \"%s\"\n",
                         where.c_str(), name.c_str(), comment.c_str());
        entries.emplace_back(bank, slot);
    }
    std::string bytes;
    putLittleEndian32(bytes, static_cast<int32_t>(entries.size()));
    for (const auto& [card, index] : entries) {
        putLittleEndian32(bytes, card);
        putLittleEndian32(bytes, index);
    }
    // Written beside the target and renamed, so no half-written file is left behind.
    const std::string target = outFolder + "/" + fileName;
    const std::string temporary = target + ".tmp";
    {
        // The enclosing block closes the stream before the rename. A failed open also ends up in
        // the flush test, because writing to a failed stream does nothing.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = "cannot write " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot write " + target;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool writePopularLists(const zem::CV9Host& host, const std::string& listFolder, const std::string& outFolder,
                       std::string& error) {
    // Earlier outputs go first, so a list that fails its checks cannot leave a stale file that
    // looks current.
    for (const char* name : {"popular.program", "popular.combination"})
        std::remove((outFolder + "/" + name).c_str());
    return writeList(host, listFolder, outFolder, "popular.program", true, error) &&
           writeList(host, listFolder, outFolder, "popular.combination", false, error);
}

} // namespace presetbuild
