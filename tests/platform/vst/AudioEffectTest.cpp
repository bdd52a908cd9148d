// The plug-in base as the plug-in object uses it: declarations, automation
// reaching the object's own setParameter, and the "no hosting program" answers.
#include "platform/vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingPlugin : public AudioEffectX {
public:
    // The null callback means that no hosting program is present. The 100 programs and 121
    // parameters are the counts the tests below rely on.
    RecordingPlugin() : AudioEffectX(nullptr, 100, 121) {}

    struct Change {
        int32_t index;
        float value;
    };
    std::vector<Change> changes;

    void processReplacing(float**, float**, int32_t) noexcept override {}
    // Only records, so a test can tell that a call on the base came back to the object's own
    // override.
    void setParameter(int32_t index, float value) override { changes.push_back({index, value}); }
    // Writes the base's program number directly, without the range check of setProgram(), and then
    // announces the change, which has to work without a host too.
    void selectProgram(int32_t index) {
        curProgram = index;
        updateDisplay();
    }
};

TEST(AudioEffect, DeclarationsAreKept) {
    RecordingPlugin plugin;
    EXPECT_EQ(plugin.getNumPrograms(), 100);
    EXPECT_EQ(plugin.getNumParams(), 121);
    EXPECT_EQ(plugin.audioMaster(), nullptr);
    // The flags start off; the object has to declare each ability itself.
    EXPECT_FALSE(plugin.synthFlag());
    EXPECT_FALSE(plugin.replacingFlag());
    EXPECT_FALSE(plugin.chunksFlag());

    plugin.isSynth();
    plugin.setNumInputs(0);
    plugin.setNumOutputs(2);
    plugin.canProcessReplacing();
    plugin.programsAreChunks(true);
    plugin.setUniqueID(0x51545639);
    EXPECT_TRUE(plugin.synthFlag());
    EXPECT_EQ(plugin.getNumInputs(), 0);
    EXPECT_EQ(plugin.getNumOutputs(), 2);
    EXPECT_TRUE(plugin.replacingFlag());
    EXPECT_TRUE(plugin.chunksFlag());
    EXPECT_EQ(plugin.uniqueIdentifier(), 0x51545639);
    // A negative count is stored as 0.
    plugin.setNumOutputs(-3);
    EXPECT_EQ(plugin.getNumOutputs(), 0);
}

TEST(AudioEffect, AutomationReachesTheObjectsOwnSetParameter) {
    RecordingPlugin plugin;
    // Beginning and ending an edit are addressed to the host and fail without one, but the
    // automated values between them still reach the object.
    EXPECT_FALSE(plugin.beginEdit(7));
    plugin.setParameterAutomated(7, 0.25f);
    plugin.setParameterAutomated(120, 1.0f);
    EXPECT_FALSE(plugin.endEdit(7));
    ASSERT_EQ(plugin.changes.size(), 2u);
    EXPECT_EQ(plugin.changes[0].index, 7);
    EXPECT_EQ(plugin.changes[0].value, 0.25f);
    EXPECT_EQ(plugin.changes[1].index, 120);
    // Through the base pointer the bridge holds, too.
    AudioEffect& base = plugin;
    base.setParameterAutomated(3, 0.5f);
    EXPECT_EQ(plugin.changes.size(), 3u);
}

TEST(AudioEffect, WithoutAHostingProgramAnswersNothing) {
    RecordingPlugin plugin;
    EXPECT_EQ(plugin.getTimeInfo(kVstTempoValid | kVstTransportChanged), nullptr);
    EXPECT_FALSE(plugin.updateDisplay());
    EXPECT_EQ(plugin.canDo("receiveVstEvents"), 0);
    VstPinProperties pin;
    EXPECT_FALSE(plugin.getOutputProperties(0, &pin));
    // Starts out non-null so that the test can see getChunk() reset it. The name buffer below is
    // filled beforehand for the same reason.
    void* data = &pin;
    EXPECT_EQ(plugin.getChunk(&data), 0);
    EXPECT_EQ(data, nullptr);
    char text[kVstProgramNameSize] = "stale";
    plugin.getProgramName(text);
    EXPECT_EQ(text[0], '\0');

    plugin.selectProgram(42);
    EXPECT_EQ(plugin.getProgram(), 42);
    plugin.setProgram(100); // beyond the 100 programs: kept
    EXPECT_EQ(plugin.getProgram(), 42);
    // Shows that the refused 100 did not block later changes: valid numbers run from 0 to 99.
    plugin.setProgram(3);
    EXPECT_EQ(plugin.getProgram(), 3);

    plugin.setSampleRate(48000.0f);
    plugin.setBlockSize(256);
    EXPECT_EQ(plugin.getSampleRate(), 48000.0f);
    EXPECT_EQ(plugin.getBlockSize(), 256);
}

} // namespace
