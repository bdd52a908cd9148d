/*
 * Checks how engine events become notifications: calls on a VstiWrapper, or edits through its
 * host, must reach a NotificationCenter by way of the main queue and not during the call itself. A
 * manual queue makes that delay visible, since nothing is delivered until a test drains or
 * advances it, and a log on the center records each delivery as one line of name and keys. Events
 * raised while rendering take a longer way and wait in a ring for a timed poll. Tests on the
 * shared fixture drain the queue and clear the log after setup, so that only their own events
 * count.
 */
#include "app/bridge/VstiWrapper.h"

#include "app/bridge/BridgeFixtures.h"
#include "app/bridge/HostEventNames.h"
#include "platform/foundation/MainQueue.h"
#include "support/TestResourceFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zem {
namespace {

using test::FakeClock;
using test::NotificationLog;

// A real engine whose events reach a center of the test's own through a manual queue.
struct EngineFixture {
    // The wrapper is given pointers to the clock, queue and center, so they are declared before it
    // and outlive it: members are destroyed in reverse order. The log takes the center in its
    // initializer and must follow it.
    FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    NotificationLog posted{center};
    std::unique_ptr<VstiWrapper> wrapper;
    std::array<float, 1024> left{}, right{};

    EngineFixture() {
        BridgeServices services;
        services.clock = &clock;
        services.mainQueue = &queue;
        services.center = &center;
        wrapper = std::make_unique<VstiWrapper>(44100.0f, std::move(services));
    }
    CV9Host& host() { return *wrapper->getHost(); }

    // Renders at the clock's current ticks. Frames must not exceed 1,024, the size of each channel
    // buffer.
    void render(uint32_t frames = 256) {
        float* outputs[2] = {left.data(), right.data()};
        wrapper->render(clock.ticks, outputs, frames);
    }
    // Keeps the lines whose text up to the first space equals the name. A line without keys has no
    // space, so find gives npos and substr returns it whole. Comparing the whole word keeps out
    // longer names with the same beginning.
    std::vector<std::string> postedNamed(std::string_view name) const {
        std::vector<std::string> found;
        for (const std::string& line : posted.lines)
            if (line.substr(0, line.find(' ')) == name) found.push_back(line);
        return found;
    }
};

// The edit goes through the host rather than the wrapper, so the way from the engine's own setter
// to the notification is covered. Lines are picked by name, so other events raised by the same
// edit would not matter.
TEST(HostEventNotifications, AProgramParameterEditPostsOnTheMainQueueAfterTheSetterReturned) {
    EngineFixture f;
    ASSERT_NE(f.wrapper->getHost(), nullptr);
    // Building the engine may have queued events; they are run and forgotten here, or they would
    // be counted below.
    f.queue.drain();
    f.posted.lines.clear();

    f.host().setProgramParameter(3, 61, 0, 5, 0);
    EXPECT_TRUE(f.posted.lines.empty()); // nothing before the main queue runs
    f.queue.drain();
    EXPECT_EQ(
        f.postedNamed(V9HostEventProgramParameterDidChange),
        (std::vector<std::string>{"V9HostEventProgramParameterDidChange parameterID=61 trackNumber=3"}));
}

TEST(HostEventNotifications, EveryReportedOperationPostsItsNameAndKeys) {
    struct Row {
        const char* operation;
        std::function<void(VstiWrapper&)> call;
        std::string posted;
    };
    // Keys are listed alphabetically, not in argument order: insertEffectParameterChanged(6, 1, 3)
    // gives fxNumber=1 parameterID=3 trackNumber=6. A bare name means that no keys are sent even
    // when the call takes arguments, as with programRenamed(3). Some operations share a name, so a
    // listener cannot tell programRenamed from programNameChanged.
    const Row rows[] = {
        {"modeChanged", [](VstiWrapper& w) { w.modeChanged(2, 0); }, "V9HostEventModeDidChange"},
        {"sessionChanged", [](VstiWrapper& w) { w.sessionChanged(); }, "V9HostEventSessionDidChange"},
        {"modulationWheelChanged", [](VstiWrapper& w) { w.modulationWheelChanged(1, 90); },
         "V9HostEventModulationWheelDidChange"},
        {"pitchBendChanged", [](VstiWrapper& w) { w.pitchBendChanged(0, 100); },
         "V9HostEventPitchbendWheelDidChange"},
        {"combinationRenamed", [](VstiWrapper& w) { w.combinationRenamed(); },
         "V9HostEventCurrentCombinationNameDidChange"},
        {"sysExImported", [](VstiWrapper& w) { w.sysExImported(); }, "V9HostEventSyxImport"},
        {"trackOnOffChanged", [](VstiWrapper& w) { w.trackOnOffChanged(4); },
         "V9HostEventTrackOnOffDidChange"},
        {"trackParameterChanged", [](VstiWrapper& w) { w.trackParameterChanged(5, 12); },
         "V9HostEventTrackParameterDidChange parameterID=12 trackNumber=5"},
        {"programParameterChanged", [](VstiWrapper& w) { w.programParameterChanged(8, 168); },
         "V9HostEventProgramParameterDidChange parameterID=168 trackNumber=8"},
        {"masterEffectRoutingParameterChanged",
         [](VstiWrapper& w) { w.masterEffectRoutingParameterChanged(14); },
         "V9HostEventMasterEffectRoutingParameterDidChange parameterID=14"},
        {"masterEffectParameterChanged", [](VstiWrapper& w) { w.masterEffectParameterChanged(1, 7); },
         "V9HostEventMasterEffectParameterDidChanges fxNumber=1 parameterID=7"},
        {"insertEffectRoutingParameterChanged",
         [](VstiWrapper& w) { w.insertEffectRoutingParameterChanged(2, 10); },
         "V9HostEventInsertEffectRoutingParameterDidChange parameterID=10 trackNumber=2"},
        {"insertEffectParameterChanged", [](VstiWrapper& w) { w.insertEffectParameterChanged(6, 1, 3); },
         "V9HostEventInsertEffectParameterDidChange fxNumber=1 parameterID=3 trackNumber=6"},
        {"programRenamed", [](VstiWrapper& w) { w.programRenamed(3); }, "V9HostEventProgramNameDidChange"},
        {"currentTrackChanged", [](VstiWrapper& w) { w.currentTrackChanged(7); },
         "V9HostEventCurrentTrackNumberDidChange"},
        {"multisoundRenamed", [](VstiWrapper& w) { w.multisoundRenamed(); },
         "V9HostEventMultisoundNameDidChange"},
        {"combinationChanged", [](VstiWrapper& w) { w.combinationChanged(); },
         "V9HostEventCombinationDidChange"},
        {"currentCombinationNameChanged", [](VstiWrapper& w) { w.currentCombinationNameChanged(); },
         "V9HostEventCurrentCombinationNameDidChange"},
        {"programChanged", [](VstiWrapper& w) { w.programChanged(0); },
         "V9HostEventProgramDidChange trackNumber=0"},
        {"programNameChanged", [](VstiWrapper& w) { w.programNameChanged(2); },
         "V9HostEventProgramNameDidChange"},
        {"multisoundNameChanged", [](VstiWrapper& w) { w.multisoundNameChanged(); },
         "V9HostEventMultisoundNameDidChange"},
        {"multisoundNameChanged2", [](VstiWrapper& w) { w.multisoundNameChanged2(); },
         "V9HostEventMultisoundNameDidChange"},
        {"multisoundNameChanged3", [](VstiWrapper& w) { w.multisoundNameChanged3(); },
         "V9HostEventMultisoundNameDidChange"},
    };
    EngineFixture f;
    f.queue.drain();
    // One engine serves all rows, so the log is cleared before each call. Comparing the whole log
    // with a single line also fails if a call posts twice or posts something extra.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        f.posted.lines.clear();
        row.call(*f.wrapper);
        EXPECT_TRUE(f.posted.lines.empty());
        f.queue.drain();
        EXPECT_EQ(f.posted.lines, std::vector<std::string>{row.posted});
    }

    // The other operations post nothing; the render-thread ones are the busiest.
    f.posted.lines.clear();
    f.wrapper->noteOn(60, 100);
    f.wrapper->trackChannelMessage(0);
    f.wrapper->trackNoteOn(0, 60);
    f.wrapper->programNumberChanged(1, 0);
    f.wrapper->browserStatusChanged(-1);
    f.wrapper->noteEvent1(0, 60);
    f.queue.drain();
    EXPECT_TRUE(f.posted.lines.empty());
}

TEST(HostEventNotifications, APitchBendHandledWhileRenderingIsPostedOnceTheRingIsDrained) {
    EngineFixture f;
    // Changing the mode can post events too, hence the drain and clear before the bend is queued.
    f.host().setMode(kHostModeProgram, 0);
    f.queue.drain();
    f.posted.lines.clear();

    // Stamp 0 makes the message due at the start of the next slice, so the single render below
    // handles it.
    f.wrapper->queueMidiAtTime(std::vector<uint8_t>{0xE0, 0, 100}, 0);
    f.render();
    f.queue.drain(); // the event waits in the render-thread ring, not on the main queue
    EXPECT_TRUE(f.posted.lines.empty());

    // Advancing by one poll period lets the timed drain of the ring run, which posts the event
    // once. The dropped count of 0 shows that the ring had room for it.
    f.queue.advance(VstiWrapper::kHostEventPollSeconds);
    EXPECT_EQ(f.posted.lines, std::vector<std::string>{"V9HostEventPitchbendWheelDidChange"});
    EXPECT_EQ(f.wrapper->droppedEventCount(), 0u);
}

// Zero-filled preset bank files of their full sizes: enough for the engine to select
// combinations (it selects nothing without its banks).
class BlankPresetFolder {
public:
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real path
    // afterwards. If it fails, folder stays empty and no scope is made. The resource scope starts
    // only once the three files are written and closed.
    BlankPresetFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zem-bridge-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder = pattern;
        const std::pair<const char*, std::size_t> files[] = {
            {"preset_prog.bin", 818800}, {"preset_combi.bin", 1262600}, {"preset_drumkit.bin", 241527}};
        for (const auto& [name, size] : files) {
            std::ofstream out(folder / name, std::ios::binary);
            const std::vector<char> zeros(size, 0);
            out.write(zeros.data(), std::streamsize(size));
        }
        scope = std::make_unique<test::ScopedResourceFolder>(folder.string());
    }
    ~BlankPresetFolder() {
        // The scope ends before the folder goes, so the override does not outlive the files it
        // points to. The error_code overload reports a failed removal by value instead of throwing
        // a filesystem error from a destructor.
        scope.reset();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

private:
    // Empty until mkdtemp has succeeded, which tells the destructor whether there is anything to
    // remove.
    std::filesystem::path folder;
    std::unique_ptr<test::ScopedResourceFolder> scope;
};

// The presets are declared before the engine, so the bank files exist when it is built and are
// removed only after it is gone. A rename posts the name event alone; a selection posts it first
// and the combination event second.
TEST(HostEventNotifications, RenamingOrSelectingACombinationPostsTheNameChangeThenTheCombination) {
    BlankPresetFolder presets;
    EngineFixture f;
    f.host().setMode(kHostModeCombination, 0);
    f.queue.drain();

    f.posted.lines.clear();
    f.host().setCombinationName("Strings & Pad");
    f.queue.drain();
    EXPECT_EQ(f.posted.lines, std::vector<std::string>{"V9HostEventCurrentCombinationNameDidChange"});

    f.posted.lines.clear();
    f.host().selectCombination(0, 1);
    f.queue.drain();
    // Selecting may post other events as well. Only lines containing Combination are kept, in
    // posting order, so the comparison checks their sequence and nothing else.
    const std::vector<std::string> combination = [&] {
        std::vector<std::string> kept;
        for (const std::string& line : f.posted.lines)
            if (line.find("Combination") != std::string::npos) kept.push_back(line);
        return kept;
    }();
    EXPECT_EQ(combination, (std::vector<std::string>{"V9HostEventCurrentCombinationNameDidChange",
                                                     "V9HostEventCombinationDidChange"}));
}

// The inner block destroys the wrapper while its event is still on the queue, which outlives it
// together with the center. Advancing one second must still deliver that event once and leave no
// task behind; a poll that kept rescheduling itself would show in the pending count.
TEST(HostEventNotifications, PendingPostsOfADeletedWrapperAreHarmless) {
    FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    NotificationLog posted{center};
    {
        BridgeServices services{&clock, &queue, &center, {}};
        VstiWrapper wrapper(44100.0f, std::move(services));
        wrapper.sessionChanged();
    }
    queue.advance(1.0); // the event and the stopped ring drain
    EXPECT_EQ(posted.lines, std::vector<std::string>{"V9HostEventSessionDidChange"});
    EXPECT_EQ(queue.pendingCount(), 0u);
}

} // namespace
} // namespace zem
