/*
 * Checks that editor selections (drum key, EG points, key chase, effect selects) and the
 * combination name are clamped or cut to fit, stored in the right bytes and reported to the
 * listener. A fixture test writes through a setter, then compares the getter, the raw bytes or the
 * recorded events. A new host works on the combination block, so a test needing the multi or
 * program block calls setMode before using it. The last test runs the name conversion without a
 * host.
 */
#include "engine/host/CV9Host.h"
#include "engine/host/ShownName.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zem;
using zem::test::FakeOwner;
using zem::test::RecordingListener;

namespace {

struct EditorStateFixture : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    EditorStateFixture() { host->addListener(&listener); }
};

} // namespace

TEST_F(EditorStateFixture, SelectedDrumKeyIsClampedAndReportedAsProgramParameter8) {
    host->setSelectedDrumKey(2, 200);
    EXPECT_EQ(host->getSelectedDrumKey(2), 127);
    // The combination block keeps one selected-key byte per track starting at byte 4, so track 2
    // is byte 6.
    EXPECT_EQ(host->editorState().combination[4 + 2], 127);
    host->setSelectedDrumKey(2, -5);
    EXPECT_EQ(host->getSelectedDrumKey(2), 0);
    EXPECT_EQ(listener.events(),
              (std::vector<std::string>{"programParameterChanged 2 8", "programParameterChanged 2 8"}));
}

TEST_F(EditorStateFixture, EgPointsPackIntoTheSelectBytes) {
    host->setVdfEgSelect(0, 1);
    host->setVdf1EgPoint(0, 2);
    host->setVdf2EgPoint(0, 7);
    // Bit 0 is the select, bits 4-5 the first point and bits 6-7 the second. The 7 is clamped to
    // 3, the most two bits hold, giving 0x01 + 0x20 + 0xC0 = 0xE1.
    EXPECT_EQ(host->editorState().combination[71], 0x01 | (2 << 4) | (3 << 6));
    EXPECT_EQ(host->getVdf2EgPoint(0), 3);
    EXPECT_EQ(host->getVdf1EgPoint(0), 2);
    EXPECT_EQ(host->getVdfEgSelect(0), 1);
    host->setVdfEgSelect(0, 0);
    EXPECT_EQ(host->editorState().combination[71], (2 << 4) | (3 << 6))
        << "the select leaves the points alone";
    host->setOsc2EgPoint(7, 1);
    host->setVda1EgPoint(7, -3);
    // Track 7 has byte 70, the last one before the VDF bytes begin at 71. The -3 clamps to 0, so
    // bits 4-5 stay clear.
    EXPECT_EQ(host->editorState().combination[63 + 7], 1 << 6);
    EXPECT_EQ(host->getVda1EgPoint(7), 0);
}

TEST_F(EditorStateFixture, KeyChaseSitsTwoBytesLowerInTheMultiBlock) {
    host->setKeyChase(5, 9);
    // Any value above 1 is stored as 1. The row starts at byte 12 here and at byte 10 in the multi
    // block.
    EXPECT_EQ(host->editorState().combination[17], 1);
    host->setMode(kHostModeMulti, 0);
    host->setKeyChase(5, 1);
    EXPECT_EQ(host->editorState().multi[15], 1);
    EXPECT_EQ(host->getKeyChase(5), 1);
    EXPECT_EQ(listener.eventsNamed("keyChaseChanged").back(), "keyChaseChanged 5 1");
}

TEST_F(EditorStateFixture, MasterSelectIsInertInProgramModeButStillNotifies) {
    host->setMode(kHostModeProgram, 0);
    listener.clear();
    host->setMasterEffectSelect(1);
    EXPECT_EQ(host->getMasterEffectSelect(), 0);
    EXPECT_EQ(listener.events(), (std::vector<std::string>{"masterEffectSelectChanged 1"}));
    host->setInsertEffectSelect(6, 1); // any track reaches the single program track
    EXPECT_EQ(host->getInsertEffectSelect(0), 1);
    EXPECT_EQ(host->editorState().program[3], 1);
}

TEST_F(EditorStateFixture, CombinationNameIsAFixedThirteenByteField) {
    host->setCombinationName("Strings");
    const uint8_t expected7[13] = {'S', 't', 'r', 'i', 'n', 'g', 's', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(host->combinationRecord().name, expected7, 13), 0);
    EXPECT_EQ(host->getCombinationName(), "Strings     ");

    host->setCombinationName("ABCDEFGHIJKLMNOPQRST");
    // A long name fills all thirteen bytes and leaves no terminator, so readers must go by the
    // field's length. The getter shows the first twelve.
    EXPECT_EQ(std::memcmp(host->combinationRecord().name, "ABCDEFGHIJKLM", 13), 0);
    EXPECT_EQ(host->getCombinationName(), "ABCDEFGHIJKL");
    EXPECT_EQ(listener.eventsNamed("combinationRenamed").size(), 2u);
}

TEST(ShownName, ControlBlankAndHighBytesShowAsBlanks) {
    const uint8_t field[13] = {'P', 0x01, 'a', ' ', 0x9C, 'd', 0x7E, 0x7F, 0, 'x', 'y', 'z', 'Q'};
    // Twelve characters come out and the thirteenth, Q, is dropped. 0x7E and 0x7F pass unchanged.
    EXPECT_EQ(toShownName(field), std::string("P a  d~\x7F xyz"));
}
