// Every effect type 0-34 run through one effect unit: chosen in both slots with
// the effect switched on, fed full-scale noise, reset into silence, and left for
// type 0 again. No sample may be non-finite or outside [-1, 1], and after the
// reset silence in must give exact silence out.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "engine/fx/CV9fx.h"
#include "engine/fx/EffectTypeTable.h"
#include "tests/engine/fx/FxUnitFixture.h"

namespace {

constexpr int kOwnSlot = 2;
constexpr int kSwitchParameter = 5;
constexpr int kRoutingParameter = 8;
constexpr int kNoiseBlocks = 400;  // 0.41 s: long enough for every delay and comb to fill
constexpr int kSilentBlocks = 200; // after the reset

struct Routing {
    int value;
    const char* name;
};

class AllEffectTypes : public FxUnitFixture, public testing::WithParamInterface<int> {
protected:
    void chooseType(int type) {
        for (int slot = 0; slot < 2; ++slot) {
            unit->setParameterValue(kOwnSlot, slot, type, 0);
            // Stored while the switch is pending, applied when the new type starts.
            unit->setParameterValue(slot, kSwitchParameter, 1, 0);
        }
        run(); // the change completes at the end of this block
    }
    void fillAllNoise() {
        for (int ch = 0; ch < 4; ++ch) fillNoise(ch, 1.0f);
    }
    // Renders blocks of fresh noise (or of the current input) and checks every output sample.
    void runChecked(int blocks, bool noise, const std::string& what) {
        for (int b = 0; b < blocks; ++b) {
            if (noise) fillAllNoise();
            run();
            for (int ch = 0; ch < 4; ++ch) {
                for (int i = 0; i < kFrames; ++i) {
                    const float v = out[ch][i];
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f)
                        << what << ": channel " << ch << " block " << b << " sample " << i << " = " << v;
                }
            }
        }
    }
};

TEST_P(AllEffectTypes, ChooseProcessResetAndReturnToNoEffect) {
    const int type = GetParam();
    for (const Routing routing : {Routing{0, "parallel"}, Routing{2, "serial"}}) {
        SCOPED_TRACE(routing.name);
        unit->setParameterValue(kOwnSlot, kRoutingParameter, routing.value, 0);
        runBlocks(kSettleBlocks); // the routing change waits for the input gains to fade
        ASSERT_EQ(unit->currentRouting(), routing.value);

        chooseType(type);
        ASSERT_EQ(unit->effectType(0), type);
        ASSERT_EQ(unit->effectType(1), type);
        runChecked(kNoiseBlocks, true, "noise");

        unit->reset();
        for (int ch = 0; ch < 4; ++ch) fillConstant(ch, 0.0f);
        for (int b = 0; b < kSilentBlocks; ++b) {
            run();
            for (int ch = 0; ch < 4; ++ch) {
                for (int i = 0; i < kFrames; ++i)
                    ASSERT_EQ(out[ch][i], 0.0f) << "after reset: channel " << ch << " block " << b;
            }
        }

        runChecked(kNoiseBlocks / 4, true, "noise after reset");
        chooseType(0);
        ASSERT_EQ(unit->effectType(0), 0);
        runChecked(kNoiseBlocks / 4, true, "back at type 0");
    }
}

std::string typeName(const testing::TestParamInfo<int>& info) {
    std::string name = std::to_string(info.param) + "_";
    for (const char* c = effectTypeName(info.param); *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryType, AllEffectTypes, testing::Range(0, zem::fx::kEffectTypeCount), typeName);

} // namespace
