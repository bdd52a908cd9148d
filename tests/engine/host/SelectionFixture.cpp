/*
 * Builds the synthetic preset banks behind the selection tests and starts a host on them. The
 * records are written as raw bytes at fixed offsets, and the combinations' tracks refer to the
 * programs by bank and index, so the two sets of numbers must be changed together. The data is
 * filled in first, then installed, and the host is created last. Teardown destroys the host and
 * checks that no bank store remains.
 */
#include "SelectionFixture.h"

#include "engine/host/ByteOrder.h"

namespace zem::test {

namespace {

void setTrack(uint8_t* head, int t, uint8_t bank, uint8_t index, uint8_t channel, uint8_t outA,
              uint8_t outB) {
    // Tracks start at byte 42 and are 19 bytes long, so track 3 is at 42 + 57 = 99. Bytes not
    // written here keep their earlier value.
    uint8_t* track = head + 42 + 19 * t;
    track[0] = bank;
    track[1] = index;
    track[2] = 90;
    track[5] = outA;
    track[6] = outB;
    track[7] = 50;
    track[8] = 127;
    track[10] = 127;
    track[11] = 1;
    track[12] = 0x0F;
    track[13] = channel;
    track[14] = 1;
}

void offTracks(uint8_t* head, int from) {
    // Bit 0x10 in the channel byte marks a track as off and the low bits keep its number: track 3
    // gets 0x13.
    for (int t = from; t < 8; ++t) setTrack(head, t, 0, 0, uint8_t(0x10 | t), 5, 6);
}

} // namespace

void SelectionTest::SetUp() {
    PresetFixture& f = resources.presets;

    uint8_t* piano = f.cardProgram(0, 0);
    PresetFixture::setName(piano, "Grand Piano");
    piano[13] = 0;                // single
    piano[15] = 0, piano[16] = 5; // OSC 1: internal multisound 5
    piano[18] = 0, piano[19] = 6;
    piano[59] = 33, piano[60] = 4; // preset types: none, 4
    piano[65] = 0, piano[66] = 1;  // preset pans
    piano[93] = 7, piano[134] = 7;

    uint8_t* drums = f.cardProgram(0, 3);
    PresetFixture::setName(drums, "Drum Prog");
    drums[13] = 2;
    drums[15] = 9, drums[16] = 2; // kit 2 of the bank
    drums[18] = 1, drums[19] = 1;
    drums[65] = 10, drums[66] = 20;

    PresetFixture::setName(f.cardProgram(0, 10), "Double");
    f.cardProgram(0, 10)[13] = 1;
    // The second combination's track 0 refers to this program as bank 2, index 99.
    PresetFixture::setName(f.cardProgram(200, 99), "Bank2 Last");

    uint8_t* coll = f.collectionProgram(4);
    PresetFixture::setName(coll, "Coll Four");
    // A marker deep in the record: byte 1000 is byte 3 of drum key 62, as 191 + 62 * 13 = 997.
    // Bytes 1867 and 1868 below select the drum kit, here bank 21, kit 3.
    coll[1000] = 0x5A;
    coll[1867] = 21, coll[1868] = 3;

    PresetFixture::setName(f.laterModelProgram(26, 1650, 45), "R4 Remapped");
    PresetFixture::setName(f.laterModelProgram(28, 1850, 25), "R4 Remapped"); // the hidden copy of 26/45
    PresetFixture::setName(f.laterModelProgram(27, 1750, 130), "R4 Second");
    PresetFixture::setName(f.laterModelProgram(26, 1650, 150), "R4 Second 26");

    uint8_t* kitZero = f.cardDrumKit(0, 0);
    PresetFixture::setName(kitZero, "Kit Zero");
    for (int k = 0; k < 128; ++k) {
        uint8_t* key = kitZero + 13 + 13 * k;
        key[3] = uint8_t(k);
        key[4] = 2;
        key[6] = 50;
    }
    // Keys 36, 38 and 42 get the sub-bus pans while the others keep 50. Key 36 has its pan at 13 +
    // 468 + 6 = 487.
    kitZero[13 + 13 * 36 + 6] = 101;
    kitZero[13 + 13 * 38 + 6] = 103;
    kitZero[13 + 13 * 42 + 6] = 102;
    kitZero[13 + 13 * 36 + 0] = 0, kitZero[13 + 13 * 36 + 2] = 1; // sound 1 of source 0
    PresetFixture::setName(f.cardDrumKit(0, 2), "Kit Two");
    f.cardDrumKit(0, 2)[13 + 13 * 36 + 6] = 102;

    uint8_t* first = f.cardCombination(0, 0);
    PresetFixture::setName(first, "First Combi");
    first[13 + 0] = 33, first[13 + 1] = 0; // preset types
    first[13 + 6] = 0, first[13 + 7] = 50; // preset pans
    setTrack(first, 0, 0, 0, 0, 1, 9);
    setTrack(first, 1, 0, 3, 1, 2, 7);
    setTrack(first, 2, 0, 10, 2, 2, 8);
    offTracks(first, 3);

    uint8_t* second = f.cardCombination(0, 1);
    PresetFixture::setName(second, "Second Combi");
    setTrack(second, 0, 2, 99, 0, 1, 2);
    offTracks(second, 1);

    uint8_t* r4 = f.laterModelCombination(1800, 0);
    PresetFixture::setName(r4, "R4 Combi");
    // Switches the eight tracks off first. Run after the four calls below, it would overwrite
    // them.
    offTracks(r4, 0);
    setTrack(r4, 0, 26, 45, 0, 1, 2);
    setTrack(r4, 3, 28, 25, 3, 1, 2);
    setTrack(r4, 4, 27, 130, 4, 1, 2);
    setTrack(r4, 5, 26, 150, 5, 1, 2);

    uint8_t* collCombi = f.collectionCombination(0);
    PresetFixture::setName(collCombi, "Coll Combi");
    collCombi[13] = 33; // full records are in engine encoding: no conversion
    offTracks(collCombi, 1);
    setTrack(collCombi, 0, 5, 5, 0, 1, 2);
    // Byte 206 is where the combination's first embedded program begins. No bank program set up
    // here has this name, so it shows when the embedded copy is used.
    PresetFixture::setName(collCombi + 206, "Inside Prog");

    resources.install();
    host = std::make_unique<CV9Host>(&owner);
}

void SelectionTest::TearDown() {
    // Done by hand because the check below needs the host gone while the fixture still exists.
    host.reset();
    EXPECT_EQ(CardBankStore::instance(), nullptr);
}

} // namespace zem::test
