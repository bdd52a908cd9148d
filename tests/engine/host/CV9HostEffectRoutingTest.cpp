/*
 * Checks how master and insert effect settings travel from the host's setters into the record
 * bytes, the playing copies and the effect units. Parameters go in by id and are clamped before
 * they are stored; a type change also loads that type's default levels and knobs. Insert wet
 * levels pass through a track's dry/wet offset, which leaves the host as automation and returns
 * through the loopback owner, so that owner must know the host before an offset is set. Tests that
 * read a unit's own values after a master type change render a few blocks first.
 */
#include "engine/host/CV9Host.h"
#include "engine/host/EffectParameterTable.h"
#include "support/LoopbackOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zem;
using zem::test::LoopbackOwner;
using zem::test::RecordingListener;

namespace {

struct EffectRoutingFixture : ::testing::Test {
    LoopbackOwner owner; // track offsets travel as automation and come back
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    EffectRoutingFixture() {
        // Closes the loop: from here on, automation the host sends to its owner can come back into
        // the host. This has to wait until the host exists.
        owner.host = host.get();
        host->addListener(&listener);
    }

    const uint8_t* master() { return host->combinationRecord().masterEffect.bytes; }
    // The insert block sits inside the track's program record. The address is fetched anew on each
    // call, so the bytes read are the current ones.
    const uint8_t* insert(int t) {
        return host->combinationRecord().programs[t].bytes() + ProgramRecord::kInsertEffect;
    }
};

} // namespace

TEST_F(EffectRoutingFixture, MasterTypeChangeLoadsItsDefaults) {
    struct Case {
        int type;
        uint8_t wet, wet2;
    };
    // Type 26 has two different wet levels, which shows that the second is loaded from its own
    // default and not copied from the first.
    for (Case c : {Case{26, 30, 40}, Case{4, 60, 60}, Case{24, 50, 50}, Case{34, 100, 100}}) {
        host->setMasterEffectRoutingParameter(0, 0, c.type);
        EXPECT_EQ(master()[0], c.type);
        EXPECT_EQ(master()[2], c.wet) << c.type;
        EXPECT_EQ(master()[3], c.wet2) << c.type;
        // The eight knob bytes of the first master effect start at 9. The cast lets a negative
        // initial value compare equal to its stored two's-complement byte.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(master()[9 + k], uint8_t(effectKnobRow(c.type, k).initial)) << k;
        EXPECT_EQ(host->getPlayingHead().masterEffect.bytes[2], c.wet) << "the playing copy follows";
    }
    // The loop ended on type 34, so this reads the default that type has just loaded.
    EXPECT_EQ(host->getMasterEffectKnobValue(0, 0), 1) << "the compressor's first knob";
}

TEST_F(EffectRoutingFixture, PanIdTakesTheSwitchOrThePan) {
    // Byte 6 holds the pan in its low seven bits and the switch in bit 7. The second argument
    // picks the part to write: 0 for the pan, 1 for the switch.
    host->setMasterEffectRoutingParameter(6, 0, 40);
    const uint8_t switchBit = master()[6] & 0x80;
    EXPECT_EQ(master()[6] & 0x7F, 40);
    host->setMasterEffectRoutingParameter(6, 1, 0);
    EXPECT_EQ(master()[6], 40) << "flag and 0 clear the switch and keep the pan";
    host->setMasterEffectRoutingParameter(6, 1, 5);
    EXPECT_EQ(master()[6], 0x80 | 40);
    host->setMasterEffectRoutingParameter(6, 0, 0);
    EXPECT_EQ(master()[6], 0x80 | 1) << "without the flag 0 becomes pan 1";
    // Pans run from 1 to 101, so 500 is stored as 101 and the switch bit set earlier survives.
    host->setMasterEffectRoutingParameter(6, 0, 500);
    EXPECT_EQ(master()[6], 0x80 | 101);
    EXPECT_EQ(host->getMasterEffectRoutingParameter(6, 1), 1);
    EXPECT_EQ(host->getMasterEffectRoutingParameter(6, 0), 101);
    (void)switchBit;
}

TEST_F(EffectRoutingFixture, KnobValuesAreClampedByTheirRows) {
    host->setMasterEffectRoutingParameter(0, 0, 10); // stereo delay: knob 0 is a 16-bit time
    host->setMasterEffectKnobValue(0, 0, 0, 600);
    EXPECT_EQ(host->getMasterEffectKnobValue(0, 0), 500);
    // The 16-bit time is stored low byte first: 500 is 0x1F4, so byte 9 gets 0xF4 and byte 10 gets
    // 0x01.
    EXPECT_EQ(master()[9], 500 & 0xFF);
    EXPECT_EQ(master()[10], 500 >> 8);

    host->setMasterEffectRoutingParameter(1, 0, 14); // flanger: knob 2 wave bit, 3 signed
    host->setMasterEffectKnobValue(1, 0, 0, 600);
    EXPECT_EQ(host->getMasterEffectKnobValue(1, 0), 99);
    // Knobs of the second master effect start at byte 17. The old byte is kept to show that the
    // wave knob changes bit 0 and leaves the other seven alone.
    const uint8_t wave = master()[17 + 2];
    host->setMasterEffectKnobValue(1, 2, 0, 1);
    EXPECT_EQ(master()[17 + 2], (wave & ~1) | 1);
    // The signed knob is limited on both sides of zero, and the getter must restore the sign from
    // the stored byte.
    host->setMasterEffectKnobValue(1, 3, 0, -150);
    EXPECT_EQ(host->getMasterEffectKnobValue(1, 3), -99);
    EXPECT_EQ(listener.eventsNamed("masterEffectParameterChanged").back(),
              "masterEffectParameterChanged 1 3");
}

TEST_F(EffectRoutingFixture, MasterSettersAreInertInProgramMode) {
    host->setMode(kHostModeProgram, 0);
    listener.clear();
    // A copy by value, because a reference would follow any change and the comparison below would
    // prove nothing.
    const MasterEffectRoutingBlock before = host->combinationRecord().masterEffect;
    for (int id = 0; id < 15; ++id) host->setMasterEffectRoutingParameter(id, 0, 5);
    host->setMasterEffectKnobValue(0, 0, 0, 5);
    // Unlike the master effect select, which still notifies in program mode, these setters return
    // without an event.
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(std::memcmp(before.bytes, host->combinationRecord().masterEffect.bytes, 29), 0);
    EXPECT_EQ(host->getMasterEffectRoutingParameter(0, 0), 0);
}

TEST_F(EffectRoutingFixture, InsertWetLevelGoesThroughTheDryWetOffset) {
    host->setInsertEffectRoutingParameter(2, 0, 0, 4, 0); // a room: second wet follows
    host->setTrackParameter(2, 25, 0, -20, 0);
    listener.clear();
    // 10 with the offset of -20 would be -10, so 0 is stored. The user value 10 is remembered
    // separately, since 0 + 20 would give back the wrong number.
    host->setInsertEffectRoutingParameter(2, 2, 0, 10, 0);
    EXPECT_EQ(host->getInsertEffectRoutingParameter(2, 2, 0), 10) << "user value";
    EXPECT_EQ(host->getInsertEffectRoutingParameter(2, 2, 1), 0) << "stored value";
    EXPECT_EQ(insert(2)[3], 0) << "second wet follows for types 0-25";
    EXPECT_EQ(host->getPlayingProgram(2).bytes()[61], 0);
    EXPECT_EQ(host->insertEffectUnit(2).getParameterValue(0, 3), 0);

    host->setInsertEffectRoutingParameter(2, 2, 0, 70, 0);
    EXPECT_EQ(insert(2)[2], 50);
    // The new offset is applied to the user value, 70 + 10 = 80. Starting from the stored 50 would
    // give 60, and repeated offset moves would drift.
    host->setTrackParameter(2, 25, 0, 10, 0); // re-applies the wet levels
    EXPECT_EQ(insert(2)[2], 80);
    EXPECT_EQ(host->getInsertEffectRoutingParameter(2, 2, 0), 70);
    EXPECT_FALSE(listener.eventsNamed("insertEffectRoutingParameterChanged").empty());
}

TEST_F(EffectRoutingFixture, InsertTypeChangeAnnouncesAndLoadsLevelsThroughTheOffset) {
    // The offset is set before the type, so the defaults loaded by the type change already have to
    // pass through it.
    host->setTrackParameter(1, 25, 0, 10, 0);
    listener.clear();
    host->setInsertEffectRoutingParameter(1, 1, 0, 26, 0);
    EXPECT_EQ(insert(1)[1], 26);
    EXPECT_EQ(insert(1)[4], 40) << "30 + offset 10";
    EXPECT_EQ(insert(1)[5], 50) << "40 + offset 10";
    EXPECT_EQ(host->getInsertEffectRoutingParameter(1, 5, 0), 40);
    // Two wet levels changed along with the type, yet the listener hears a single event, for the
    // type's own id.
    EXPECT_EQ(listener.eventsNamed("insertEffectRoutingParameterChanged"),
              (std::vector<std::string>{"insertEffectRoutingParameterChanged 1 1"}));
    EXPECT_EQ(host->insertEffectUnit(1).getParameterValue(2, 1), 26);
}

TEST_F(EffectRoutingFixture, SwitchesAndRouting) {
    host->setInsertEffectRoutingParameter(0, 9, 0, 1, 0);
    host->setInsertEffectRoutingParameter(0, 10, 0, 1, 0);
    // Ids 9 and 10 each own a pair of bits in byte 8, bits 0-1 and bits 2-3; clearing the first
    // pair below leaves 0x0C.
    EXPECT_EQ(insert(0)[8] & 0x0F, 0x0F);
    host->setInsertEffectRoutingParameter(0, 9, 0, 0, 0);
    EXPECT_EQ(insert(0)[8] & 0x0F, 0x0C);
    // Id 8 is a single bit, bit 4, so 7 is stored and read back as 1.
    host->setInsertEffectRoutingParameter(0, 8, 0, 7, 0);
    EXPECT_EQ(insert(0)[8] & 0x10, 0x10);
    EXPECT_EQ(host->getInsertEffectRoutingParameter(0, 8, 0), 1);
    EXPECT_EQ(host->getInsertEffectRoutingParameter(0, 10, 0), 1);
    EXPECT_EQ(host->insertEffectUnit(0).getParameterValue(2, 8), 2) << "a non-drum insert unit stays serial";
    host->setInsertEffectRoutingParameter(9, 9, 0, 1, 0); // out of range: nothing
    host->setMasterEffectRoutingParameter(11, 0, 12);
    EXPECT_EQ(master()[25], 7);
}

TEST_F(EffectRoutingFixture, EarlyReflectionTimeReachesTheUnitTenAboveTheStoredByte) {
    host->setMasterEffectRoutingParameter(0, 0, 8);
    host->setMasterEffectKnobValue(0, 0, 0, 30);
    EXPECT_EQ(host->getMasterEffectKnobValue(0, 0), 30);
    EXPECT_EQ(master()[9], 30);
    std::vector<float> l(32), r(32);
    float* out[2] = {l.data(), r.data()};
    host->setBlockSize(32);
    for (int i = 0; i < 3; ++i) host->processReplacing(nullptr, out, 32); // let the type switch complete
    // The knob is set again once the type switch is complete, so that the unit receives it as a
    // knob of the new type: 30 + 10 = 40.
    host->setMasterEffectKnobValue(0, 0, 0, 30);
    EXPECT_EQ(host->masterEffectUnit().getParameterValue(0, 20), 40);
}

TEST_F(EffectRoutingFixture, DelayTypesGetTheWetLevelsTheBlockShows) {
    std::vector<float> l(32), r(32);
    float* out[2] = {l.data(), r.data()};
    host->setBlockSize(32);
    host->setMasterEffectRoutingParameter(1, 0, 28);
    for (int i = 0; i < 3; ++i) host->processReplacing(nullptr, out, 32); // the type switch completes
    // The same type is set a second time, so that its levels are sent to a unit that has already
    // switched.
    host->setMasterEffectRoutingParameter(1, 0, 28);
    EXPECT_EQ(master()[5], 40);
    EXPECT_EQ(host->masterEffectUnit().getParameterValue(1, 4), 40) << "the second wet level is sent too";
    host->setMasterEffectKnobValue(1, 4, 0, 15); // the reflection time of the delay / reflection type
    EXPECT_EQ(master()[17 + 4], 15);
    // The stored 15 reaches this unit as 15 + 10 = 25, the same shift as for the early reflection
    // time.
    EXPECT_EQ(host->masterEffectUnit().getParameterValue(1, 24), 25);
}
