#include "platform/audio/AudioBackend.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

TEST(ChooseStreamRateTest, TheRequestUnlessTheDeviceRefusesIt) {
    struct Case {
        DeviceRates device;
        double expected; // Hz
    };
    const Case cases[] = {
        {{{}, 0}, 44100.0},                        // lists nothing: ask anyway
        {{{22050, 44100, 48000}, 48000}, 44100.0}, // listed
        {{{48000}, 48000}, 48000.0},               // a JACK server at 48 kHz
        {{{48000, 96000}, 96000}, 96000.0},        // the device's preferred rate
        {{{32000, 96000}, 0}, kFallbackSampleRate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseStreamRate(44100.0, c.device), c.expected);
    }
}

} // namespace
} // namespace zem
