/*
 * Checks the program names and parameter texts that the plug-in object passes on from its engine,
 * including the limits on name length and the answers for negative indexes.
 */
#include "engine/plugin/CV9Vst.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zem;

namespace {

TEST(CV9VstPrograms, NamesOfTheHundredProgramsAreBoundedCopiesOfTheHosts) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    CV9Host& host = *vst.getHost();
    for (int32_t index = 0; index < 100; ++index) {
        // Eight bytes longer than the limit and filled with x, so that a name running slightly
        // over still ends inside the buffer and is caught by its length.
        char text[kVstProgramNameSize + 8];
        std::memset(text, 'x', sizeof text);
        ASSERT_TRUE(vst.getProgramNameIndexed(0, index, text));
        const size_t length = std::strlen(text);
        ASSERT_LT(length, size_t(kVstProgramNameSize));
        std::string expected;
        host.getProgramNameIndexed(0, index, expected);
        EXPECT_EQ(std::string(text), expected.substr(0, kVstProgramNameSize - 1)) << index;
    }
    EXPECT_FALSE(vst.getProgramNameIndexed(0, 0, nullptr));
}

TEST(CV9VstPrograms, AutomationTextsReachThePluginHost) {
    CV9Vst vst(nullptr);
    ASSERT_TRUE(vst.initializeInstance());
    // The value 37 reads back as L13, 13 below a centre of 50, and as 0.37 through getParameter.
    vst.getHost()->setTrackParameter(0, 1, 0, 37, 0); // track 1 pan
    char text[kVstParameterTextSize];
    vst.getParameterDisplay(2, text);
    EXPECT_STREQ(text, "L13");
    vst.getParameterName(2, text);
    EXPECT_STREQ(text, "Track1 Pan");
    vst.getParameterName(0, text);
    EXPECT_STREQ(text, "Master Volume");
    vst.getParameterDisplay(-5, text);
    EXPECT_STREQ(text, "");
    EXPECT_NEAR(vst.getParameter(2), 0.37f, 1e-6);
    EXPECT_EQ(vst.getParameter(-1), 0.0f);
}

} // namespace
