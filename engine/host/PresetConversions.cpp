/*
 * Rewrites preset and card records in place into the byte values the host uses. Programs and
 * master-effect blocks share two converters, one for types and one for pans. Run these once per
 * record, as a second pass would shift the types again.
 */
#include "engine/host/PresetConversions.h"

namespace zem {

namespace {

constexpr uint8_t kPresetNoEffect = 33;
constexpr uint8_t kPresetTypeCount = 34; // preset types 0-33
constexpr uint8_t kPresetCentrePan = 51;
constexpr uint8_t kPresetPanMirror = 102;
constexpr uint8_t kPanSwitchBit = 0x80;
constexpr size_t kVdf1Byte = 93;
constexpr size_t kVdf2Byte = 134;
constexpr size_t kInsertTypes = 59;
constexpr size_t kInsertPans = 65;

constexpr int kCardSubBusPanFirst = 101;
constexpr uint8_t kSubBusPans[3] = {0, 50, 100};

} // namespace

// Type 0 becomes 1 and 32 becomes 33, while 33 and above become 0.
void convertPresetEffectTypes(uint8_t* types) {
    for (int i = 0; i < 2; ++i) {
        const uint8_t v = types[i];
        types[i] = (v == kPresetNoEffect || v >= kPresetTypeCount) ? 0 : uint8_t(v + 1);
    }
}

// Works on two adjacent pan bytes: 1 gives 0x80 | 101 = 229, 51 gives 179, and 0 gives 51 without
// the switch bit.
void convertPresetEffectLevels(uint8_t* levels) {
    for (int i = 0; i < 2; ++i) {
        const uint8_t v = levels[i];
        levels[i] = v == 0 ? kPresetCentrePan : uint8_t(kPanSwitchBit | uint8_t(kPresetPanMirror - v));
    }
}

void expandPresetProgram(ProgramRecord& program) {
    uint8_t* p = program.bytes();
    p[kVdf1Byte] = 0x80;
    p[kVdf2Byte] = 0x80;
    convertPresetEffectLevels(p + kInsertPans);
    convertPresetEffectTypes(p + kInsertTypes);
}

void convertPresetMasterEffect(MasterEffectRoutingBlock& block) {
    convertPresetEffectLevels(block.bytes + MasterEffectRoutingBlock::kFx1Pan);
    convertPresetEffectTypes(block.bytes + MasterEffectRoutingBlock::kFx1Type);
}

void convertCardKeyPan(DrumKeyRecord& key, int pan) {
    // The test also keeps the index below within the three entries: pan 102 reads entry 1, which
    // is 50.
    if (pan < kCardSubBusPanFirst || pan > kCardSubBusPanFirst + 2) return;
    key.bytes[DrumKeyRecord::kBus] = 1;
    key.bytes[DrumKeyRecord::kPan] = kSubBusPans[pan - kCardSubBusPanFirst];
}

void convertCardKitPans(DrumKitRecord& kit) {
    // Converted pans are at most 100, so a second pass leaves them alone.
    for (auto& key : kit.keys) convertCardKeyPan(key, key.bytes[DrumKeyRecord::kPan]);
}

} // namespace zem
