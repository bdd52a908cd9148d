/*
 * Walks two lookup tables, one for effect knobs and one for path labels, over each pair of effect
 * type and slot, and asserts rules that a row must satisfy on its own. Totals and a few
 * spot-checked rows then pin contents that those rules would let through. The last test takes the
 * knob rows to a running host and compares each used row's range with the limits the engine
 * applies.
 */
#include "ui/editors/FxTables.h"

#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "support/LoopbackOwner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace zem {
namespace {

// Row texts are C strings, so they are compared by content; a plain EXPECT_EQ on two pointers
// would compare addresses.
bool is(const char* text, const char* expected) {
    return std::strcmp(text, expected) == 0;
}

TEST(FxTables, KnobRowsKeepTheirInvariants) {
    int used = 0, selectors = 0;
    for (int type = 0; type < kFxTypeCount; ++type) {
        for (int slot = 0; slot < kFxSlotCount; ++slot) {
            const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
            SCOPED_TRACE("type " + std::to_string(type) + " slot " + std::to_string(slot));
            if (!row.used) {
                // The OR is zero only when all five fields are zero, so one check covers the whole
                // row; a negative minimum would leave bits set too.
                EXPECT_EQ(row.kind | row.parameterIndex | row.minimum | row.steps | row.formatIndex, 0);
                EXPECT_TRUE(is(row.caption, "") && is(row.unit, ""));
                continue;
            }
            ++used;
            EXPECT_GE(row.parameterIndex, 0);
            EXPECT_LE(row.parameterIndex, 7);
            if (row.kind == kFxKnobWaveSelector) {
                ++selectors;
                // Eight types (12 to 19) at slot 3 plus type 30 at slot 6 make nine places, the
                // total expected below, so each of these places must hold a selector.
                EXPECT_TRUE((slot == 3 && type >= 12 && type <= 19) || (slot == 6 && type == 30));
                // A selector row carries no range; RangesAreTheEngines checks its two values with
                // literals instead.
                EXPECT_EQ(row.minimum | row.steps | row.formatIndex, 0);
                EXPECT_TRUE(is(row.caption, "WAVEFORM"));
            } else {
                // The step count is the number of values, so a knob runs from minimum to minimum +
                // steps - 1.
                EXPECT_GT(row.steps, 0);
                // Format 1 (dry/wet) belongs to the editor's own knobs only.
                EXPECT_TRUE(row.formatIndex == 0 || (row.formatIndex >= 2 && row.formatIndex <= 8));
            }
            EXPECT_NE(slot, 7);
            EXPECT_FALSE(slot == 3 && type >= 26 && type <= 33);
            // These captions are tied to fixed parameters whatever the effect type: low to 7, high
            // to 6.
            if (is(row.caption, "EQ LOW") || is(row.caption, "LOW GAIN")) EXPECT_EQ(row.parameterIndex, 7);
            if (is(row.caption, "EQ HIGH") || is(row.caption, "HIGH GAIN")) EXPECT_EQ(row.parameterIndex, 6);
            if (is(row.caption, "REVERB TIME")) {
                const bool room = (type >= 4 && type <= 6) || type == 27;
                EXPECT_EQ(row.steps, room ? 48 : 98);
                EXPECT_EQ(row.formatIndex, 2);
            }
            // The match is letter for letter, so the table's caption and this text must change
            // together.
            if (type >= 26 && type <= 33 && is(row.unit, "ms") && slot != 5 && row.steps == 501)
                EXPECT_TRUE(is(row.caption, "DEALY TIME"));
        }
    }
    // Totals catch a row added or dropped that would still pass the rules above.
    EXPECT_EQ(used, 181);
    EXPECT_EQ(selectors, 9);

    for (int type : {10, 11})
        for (int slot : {0, 1}) {
            // A used row may have an empty caption, so emptiness must be judged by the used flag
            // and not by the text.
            EXPECT_TRUE(FxParameterDescriptors(type, slot).used);
            EXPECT_TRUE(is(FxParameterDescriptors(type, slot).caption, ""));
        }
    EXPECT_FALSE(FxParameterDescriptors(22, 6).used);
    for (int slot = 0; slot < kFxSlotCount; ++slot) {
        const EffectKnobDescriptor& rotary = FxParameterDescriptors(25, slot);
        EXPECT_FALSE(is(rotary.caption, "EQ LOW") || is(rotary.caption, "EQ HIGH")) << slot;
        const EffectKnobDescriptor& ensemble = FxParameterDescriptors(24, slot);
        const bool expected = slot == 0 || slot == 5 || slot == 6;
        EXPECT_EQ(bool(ensemble.used), expected) << slot;
    }
    EXPECT_TRUE(is(FxParameterDescriptors(24, 0).caption, "MOD DEPTH"));
    EXPECT_TRUE(is(FxParameterDescriptors(12, 2).caption, "DELAY TIME"));
    EXPECT_TRUE(is(FxParameterDescriptors(29, 4).caption, "DEALY TIME"));
}

TEST(FxTables, PathLabelsKeepTheirInvariants) {
    int shown = 0, lit = 0;
    for (int type = 0; type < kFxTypeCount; ++type) {
        for (int slot = 0; slot < kFxSlotCount; ++slot) {
            const EffectPathLabel& row = FxPathLabels(type, slot);
            SCOPED_TRACE("type " + std::to_string(type) + " slot " + std::to_string(slot));
            if (!row.shown) {
                EXPECT_FALSE(row.lit);
                EXPECT_TRUE(is(row.text, "") && row.frame == EffectPathFrame{});
                continue;
            }
            ++shown;
            EXPECT_FALSE(is(row.text, ""));
            EXPECT_TRUE(row.frame.width > 0 && row.frame.height > 0);
            // A lit label must also be shown. Nine types may have one, and the total of 18
            // averages two for each.
            if (row.lit) {
                ++lit;
                EXPECT_TRUE(is(row.text, "EQ"));
                EXPECT_TRUE((type >= 10 && type <= 15) || type == 18 || type == 19 || type == 23);
            }
        }
    }
    EXPECT_EQ(shown, 148);
    EXPECT_EQ(lit, 18);
    EXPECT_FALSE(FxPathLabels(0, 0).shown);
    EXPECT_EQ(FxPathLabels(1, 2).frame, (EffectPathFrame{60, 72, 136, 88}));
    EXPECT_EQ(FxPathLabels(12, 6).frame, (EffectPathFrame{44, 104, 56, 24}));
    EXPECT_TRUE(is(FxPathLabels(33, 3).text, "TREMOLO"));
}

// Every used row's range is the one the engine clamps the parameter to.
TEST(FxTables, RangesAreTheEngines) {
    // Declared before the host so that it is destroyed after it, since the host is constructed
    // with a pointer to it.
    test::LoopbackOwner owner;
    auto host = std::make_unique<CV9Host>(&owner);
    owner.host = host.get();
    host->setMode(kHostModeCombination, 1);
    for (int type = 1; type < kFxTypeCount; ++type) {
        // The type is loaded before its knobs are written, so the limits read back belong to the
        // row being checked.
        host->setMasterEffectRoutingParameter(0, 0, type);
        for (int slot = 0; slot < kFxSlotCount; ++slot) {
            const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
            if (!row.used) continue;
            SCOPED_TRACE("type " + std::to_string(type) + " slot " + std::to_string(slot));
            const int p = row.parameterIndex;
            if (row.kind == kFxKnobWaveSelector) {
                // Writing 5 must read back as 1. The later write of 0 then starts from 1, which
                // shows that it really changed the value.
                host->setMasterEffectKnobValue(0, p, 0, 5);
                EXPECT_EQ(host->getMasterEffectKnobValue(0, p), 1);
                host->setMasterEffectKnobValue(0, p, 0, 0);
                EXPECT_EQ(host->getMasterEffectKnobValue(0, p), 0);
                continue;
            }
            // Overshoots by 1000 at both ends. With 48 steps, the upper write is minimum + 1047
            // and must read back as minimum + 47.
            host->setMasterEffectKnobValue(0, p, 0, row.minimum - 1000);
            EXPECT_EQ(host->getMasterEffectKnobValue(0, p), row.minimum);
            host->setMasterEffectKnobValue(0, p, 0, row.minimum + row.steps - 1 + 1000);
            EXPECT_EQ(host->getMasterEffectKnobValue(0, p), row.minimum + row.steps - 1);
        }
    }
}

} // namespace
} // namespace zem
