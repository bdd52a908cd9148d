// Saving through links, after a killed save and onto a full disk.
#include "ChunkFixture.h"
#include "PresetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zem;
using namespace zem::test;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and host. The folder is declared first, so it is destroyed after
// the host.
struct SafeSaveTest : ::testing::Test {
    TemporaryFolder folder;
    HostWithListener a;

    // Finds temporaries by the ".saving-" part of their names, whichever target they belong to.
    // Only the folder itself is searched, not its subfolders, and the order of the result is
    // unspecified.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path))
            if (e.path().filename().string().find(".saving-") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    }
};

// Every saver goes through the same replacement; a table of them by path.
struct Saver {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*save)(CV9Host&, const std::string&);
};
// The card library entry passes one path for both of its files, so both writes of that save go
// through the same link.
const Saver kSavers[] = {
    {"session", [](CV9Host& h, const std::string& p) { return h.saveSessionFile(p.c_str()); }},
    {"combination", [](CV9Host& h, const std::string& p) { return h.SaveV9Combi(p.c_str()); }},
    {"vst bank", [](CV9Host& h, const std::string& p) { return h.saveVstFile(p.c_str(), 0); }},
    {"card library",
     [](CV9Host& h, const std::string& p) { return h.saveCardLibraries(p.c_str(), p.c_str()); }},
};

// A pid that no process has: a child that has already been reaped.
pid_t deadPid() {
    const pid_t child = ::fork();
    // _exit leaves without running exit handlers or flushing the output buffers copied from the
    // parent, which would otherwise print test output twice.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait above matters: until it is reaped, an exited child still holds its pid as a zombie
    // and would look like a live process.
    return child;
}

} // namespace

TEST_F(SafeSaveTest, SavingThroughALinkReplacesTheFileItPointsTo) {
    for (const Saver& s : kSavers) {
        SCOPED_TRACE(s.name);
        const std::string real = folder.file(std::string(s.name) + ".real");
        const std::string link = folder.file(std::string(s.name) + ".link");
        const std::string chained = folder.file(std::string(s.name) + ".chained");
        // Three bytes are a marker: the size check further down passes only if this file itself
        // was replaced by something longer.
        writeFileBytes(real, {1, 2, 3});
        fs::create_symlink(fs::path(real).filename(), link); // relative, resolved beside the link
        // Makes two hops, chained to link to real, so a saver that resolves just one link would
        // replace the second link instead of the file.
        fs::create_symlink(link, chained);
        ASSERT_TRUE(s.save(*a.host, chained)) << a.host->getLastFileFailure();
        // Renaming a temporary onto the given path would turn the link itself into a regular file.
        // These checks show that the links survive and the end of the chain is what gets replaced.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_symlink(chained));
        EXPECT_GT(fs::file_size(real), 3u) << "the file the links end at holds the save";

        // A dangling link: the file it names is created, the link stays.
        const std::string missing = folder.file(std::string(s.name) + ".missing");
        const std::string dangling = folder.file(std::string(s.name) + ".dangling");
        fs::create_symlink(missing, dangling);
        ASSERT_TRUE(s.save(*a.host, dangling)) << a.host->getLastFileFailure();
        EXPECT_TRUE(fs::is_symlink(dangling));
        EXPECT_TRUE(fs::is_regular_file(missing));
    }
    EXPECT_TRUE(temporaries().empty());

    // A loop of links is refused with a text.
    fs::create_symlink(folder.file("loop.b"), folder.file("loop.a"));
    // Now loop.a names loop.b and loop.b names loop.a, so following the links has no end and the
    // saver has to give up.
    fs::create_symlink(folder.file("loop.a"), folder.file("loop.b"));
    EXPECT_FALSE(a.host->saveSessionFile(folder.file("loop.a").c_str()));
    EXPECT_EQ(a.host->getLastFileFailure(), "Failed to open file.");
}

TEST_F(SafeSaveTest, AKilledSavesTemporaryIsRemovedByTheNextSaveOthersAreKept) {
    const std::string target = folder.file("song.zemall");
    const std::string prefix = target + ".saving-";
    const pid_t dead = deadPid();
    // A temporary's name is the target path, ".saving-", the saver's pid, a dash and a number.
    // With pid 4711 this one would be song.zemall.saving-4711-3.
    const std::string stale = prefix + std::to_string(dead) + "-3";
    writeFileBytes(stale, std::vector<uint8_t>(1000, 7));
    // Kept: a live saver's file, a link, another user's file, another target's file.
    const std::string live = prefix + std::to_string(::getppid()) + "-1";
    // The parent process is alive while the test runs and its pid differs from this process's own,
    // so the file looks like a save in progress elsewhere.
    writeFileBytes(live, {1});
    const std::string link = prefix + std::to_string(dead) + "-4";
    fs::create_symlink(folder.file("elsewhere"), link);
    const std::string foreign = prefix + std::to_string(dead) + "-5";
    writeFileBytes(foreign, {1});
    // Changing the owner needs privileges. Where it fails the file still belongs to this user and
    // counts as stale, so the check below expects it to exist exactly when this call succeeded.
    const bool chowned = ::chown(foreign.c_str(), 65534, 65534) == 0;
    const std::string other = folder.file("other.zemall.saving-") + std::to_string(dead) + "-1";
    writeFileBytes(other, {1});

    ASSERT_TRUE(a.host->saveSessionFile(target.c_str()));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    // The link points at a file that was not created. fs::exists follows links and would report
    // false, so the link itself is tested.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::exists(foreign), chowned) << "only this user's files are removed";
    EXPECT_TRUE(fs::exists(other));

    // A save really killed part-way leaves at most its own temporary, which the next
    // save takes away.
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child saves in a loop until it is killed and so does not return into the test
            // framework. The delay grows from 20 ms to 48 ms over the five rounds to hit different
            // points of a save. Reaping the child makes its pid dead before the next save looks at
            // it.
            for (;;) a.host->saveSessionFile(target.c_str());
        }
        ::usleep(20000 + 7000 * useconds_t(round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // Clears what the last killed round may have left, since no later round does it.
    ASSERT_TRUE(a.host->saveSessionFile(target.c_str()));
    const std::vector<std::string> kept = {fs::path(live).filename(), fs::path(link).filename(),
                                           fs::path(foreign).filename(), fs::path(other).filename()};
    // Checks one direction only: a temporary that is present must be on the kept list. The foreign
    // file may be gone already, depending on the chown above.
    for (const std::string& name : temporaries())
        EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name << " was left behind";
}

TEST_F(SafeSaveTest, AFullDiskGivesAFailureTextAndASuccessClearsIt) {
    PresetResources presets; // the best collection is written only with the presets loaded
    presets.install();
    // Built after the presets are installed. The fixture's own host was constructed before that,
    // so it is not used here.
    HostWithListener b;
    struct Case {
        const char* name;
        bool (*save)(CV9Host&, const std::string&);
    };
    const Case cases[] = {
        {"best programs", [](CV9Host& h, const std::string& p) { return h.writeBestPrograms(p.c_str()); }},
        {"card libraries",
         [](CV9Host& h, const std::string& p) { return h.saveCardLibraries(p.c_str(), p.c_str()); }},
        {"session", [](CV9Host& h, const std::string& p) { return h.saveSessionFile(p.c_str()); }},
    };
    // By default this signal ends the process when a write passes the file size limit. Ignored, it
    // lets the write return an error that the saver can report.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".bin");
        // A file size limit makes every write past 4 KiB fail as a full disk does.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Lowering just the soft limit keeps the hard one, so the old value can be set again
        // without privileges. The files are far larger than 4096 bytes; the best programs alone
        // take 186900.
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The result is kept and the limit lifted before anything is checked, so the limit applies
        // to nothing but the save.
        const bool saved = c.save(*b.host, path);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(b.host->getLastFileFailure().empty());
        // A save that fails part-way must not leave a cut-off file under the final name.
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(c.save(*b.host, path));
        EXPECT_EQ(b.host->getLastFileFailure(), "") << "a success clears the text";
    }
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(temporaries().empty());
}
