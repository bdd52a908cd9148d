/*
 * Checks how a controller is bound to a target, by a direct call and by learning from incoming
 * MIDI. The bindings live in the global record as one pair per controller, and the tests compare
 * three views of them: the raw pair, the search by target, and the notices a listener receives.
 * The rule throughout is that a target has at most one controller and a controller at most one
 * target, so a new binding first releases what stood in its way. The last test repeats the work
 * without a listener and counts allocations.
 */
#include "engine/host/CV9Host.h"
#include "support/AllocationCounter.h"
#include "support/LoopbackOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zem;
using zem::test::LoopbackOwner;
using zem::test::RecordingListener;

namespace {

using Events = std::vector<std::string>;

// The notice as the recording listener writes it. A controller of -1 reports that the target was
// released.
std::string assigned(int target, int controller) {
    return "controllerAssigned " + std::to_string(target) + " " + std::to_string(controller);
}

struct LearnHost : ::testing::Test {
    LoopbackOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    LearnHost() {
        owner.host = host.get();
        // Done before the listener is added, so the mode change leaves no notice in its record.
        host->setMode(kHostModeMulti, 0); // track t on channel t
        host->addListener(&listener);
    }
    // Two bytes per controller, the target first and then the active mark: controller 20 uses
    // bytes 40 and 41 of the table.
    uint8_t target(int c) { return host->globalRecord().bytes[GlobalRecord::kControllerAssign + 2 * c]; }
    uint8_t active(int c) { return host->globalRecord().bytes[GlobalRecord::kControllerAssign + 2 * c + 1]; }
    Events assignments() { return listener.eventsNamed("controllerAssigned"); }
};

TEST_F(LearnHost, PairsStartUnbound) {
    for (int c = 0; c < 128; ++c) {
        // 255 marks a pair without a target, as 0 is a valid target itself.
        EXPECT_EQ(target(c), 255) << c;
        EXPECT_EQ(active(c), 0) << c;
    }
    EXPECT_EQ(host->findControllerOfTarget(7), -1);
    EXPECT_EQ(host->getControllerLearnState(), 0);
}

TEST_F(LearnHost, RelearningATargetMovesItToTheNewController) {
    host->assignLearnedController(7, 20, 0, 0);
    EXPECT_EQ(assignments(), Events{assigned(7, 20)});
    EXPECT_EQ(host->findControllerOfTarget(7), 20);

    listener.clear();
    host->assignLearnedController(7, 21, 0, 0);
    // The release comes before the new pair. In the other order a listener that follows the
    // notices would end with target 7 unbound.
    EXPECT_EQ(assignments(), (Events{assigned(7, -1), assigned(7, 21)}));
    EXPECT_EQ(target(20), 255);
    EXPECT_EQ(active(20), 0);
    EXPECT_EQ(target(21), 7);
    EXPECT_EQ(active(21), 1);
    EXPECT_EQ(host->findControllerOfTarget(7), 21);
}

TEST_F(LearnHost, RebindingAControllerReleasesItsOldTarget) {
    host->assignLearnedController(3, 40, 0, 0);
    listener.clear();
    host->assignLearnedController(9, 40, 0, 0);
    // The old target is reported released, then the new pair.
    EXPECT_EQ(assignments(), (Events{assigned(3, -1), assigned(9, 40)}));
    EXPECT_EQ(host->findControllerOfTarget(3), -1);
    EXPECT_EQ(host->findControllerOfTarget(9), 40);
}

TEST_F(LearnHost, ControllersFrom96OnlyReleaseAndTargetsAbove27DoNothing) {
    host->assignLearnedController(5, 10, 0, 0);
    listener.clear();
    // Controller 100 cannot be bound, yet the call still ends the target's old binding to
    // controller 10.
    host->assignLearnedController(5, 100, 0, 0);
    EXPECT_EQ(assignments(), Events{assigned(5, -1)});
    EXPECT_EQ(host->findControllerOfTarget(5), -1);
    EXPECT_EQ(target(100), 255);
    EXPECT_EQ(active(100), 0);

    listener.clear();
    // 28 is the first number past the last target, and 255 is the mark of an unbound pair, which
    // must not be taken for a target.
    for (int32_t bad : {28, 30, -1, 255}) host->assignLearnedController(bad, 11, 0, 0);
    for (int32_t badController : {-1, -200, 128, 1 << 20})
        host->assignLearnedController(6, badController, 0, 0);
    EXPECT_TRUE(assignments().empty());
    EXPECT_EQ(host->findControllerOfTarget(30), -1);
    // Cut to a byte, -1 would be 255 and match the first unbound pair; the search must still
    // answer that nothing was found.
    EXPECT_EQ(host->findControllerOfTarget(-1), -1);
    for (int c = 0; c < 128; ++c) EXPECT_EQ(active(c), 0) << c;
}

TEST_F(LearnHost, LearningFromMidiBindsTheNextControllerOnATracksChannel) {
    // Not learning: a controller binds nothing.
    host->processMidiEvent(0xB2, 30, 64, 0);
    EXPECT_TRUE(assignments().empty());

    host->setControllerLearn(0, 1, 19, 1);
    EXPECT_EQ(host->getControllerLearnState(), 1);
    // 0xB2 is a control change on channel 2, counted from 0, which track 2 listens to in multi
    // mode.
    host->processMidiEvent(0xB2, 30, 64, 0);
    EXPECT_EQ(assignments(), Events{assigned(19, 30)});
    EXPECT_EQ(host->findControllerOfTarget(19), 30);

    // Re-learn: the next controller moved takes the target over.
    listener.clear();
    // Learning was not switched on again: it stays active after a binding and takes controllers
    // from other tracks' channels too.
    host->processMidiEvent(0xB5, 31, 1, 0);
    EXPECT_EQ(assignments(), (Events{assigned(19, -1), assigned(19, 31)}));
    EXPECT_EQ(host->findControllerOfTarget(19), 31);

    // A channel no track listens on, and a learn mode other than 1, bind nothing.
    listener.clear();
    // The fixture's multi mode gives the tracks channels of their own, so program mode is used to
    // have channel 15 unheard.
    host->setMode(kHostModeProgram, 0);
    host->processMidiEvent(0xBF, 32, 1, 0);
    host->setMode(kHostModeMulti, 0);
    host->setControllerLearn(0, 2, 19, 1);
    host->processMidiEvent(0xB2, 33, 1, 0);
    // The learn mode is 1 again, but a last argument of 0 keeps learning off, so controller 34 is
    // ignored.
    host->setControllerLearn(0, 1, 19, 0);
    host->processMidiEvent(0xB2, 34, 1, 0);
    EXPECT_TRUE(assignments().empty());
    EXPECT_EQ(host->findControllerOfTarget(19), 31);
}

TEST(ControllerLearnRender, LearningFromMidiAllocatesNothing) {
    LoopbackOwner owner;
    CV9Host host(&owner); // no listener: the reports themselves cost nothing here
    owner.host = &host;
    host.setMode(kHostModeMulti, 0);
    host.setControllerLearn(0, 1, 4, 1);
    host.processMidiEvent(0xB0, 10, 1, 0); // first binding outside the count
    // Counting starts here, after the host is built and one binding is made, so the cost of the
    // setup is left out.
    AllocationCounter counter;
    // Controllers 11-70 drive no automation entry, so only the learn acts on them.
    for (int c = 11; c <= 70; ++c) host.processMidiEvent(0xB0, c, 1, 0);
    // The remainder keeps the targets within 0-27 while each one moves on to a later controller,
    // so releases are exercised along with bindings.
    for (int c = 11; c <= 70; ++c) host.assignLearnedController(c % 28, c, 0, 0);
    EXPECT_EQ(counter.allocations(), 0u);
    // Target 4 comes up at controllers 32 and 60, as both leave a remainder of 4, and the later
    // one keeps it.
    EXPECT_EQ(host.findControllerOfTarget(4), 60);
}

} // namespace
