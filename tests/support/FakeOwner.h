// Test owner of an engine host that records what the host asks of its plug-in object.
#pragma once

#include "engine/host/ByteOrder.h"
#include "engine/host/CGVTHostOwner.h"

#include <vector>

namespace zem::test {

// Answers the host's questions with fixed or test-set values and keeps what the host sends, in
// call order where it is a list. Nothing is passed back to the host.
class FakeOwner : public CGVTHostOwner {
public:
    void setParameterAutomated(int32_t index, float value) override { automated.push_back({index, value}); }
    bool beginEdit(int32_t) override { return true; }
    bool endEdit(int32_t) override { return true; }
    int32_t getUniqueId() override { return fourCharCode("QTV9"); }
    int32_t getVersion() override { return 0x01070000; }
    // Goes through the virtual getUniqueId(), so a subclass that changes the id changes this
    // answer too.
    bool isUniqueId(int32_t id) override { return id == getUniqueId(); }
    double getHostTempo() override { return tempo; }
    void setOutputChannelActive(int32_t channel, bool on) override {
        // Channels outside 0 to 31 are ignored here and read as inactive below, which keeps the
        // index inside the array.
        if (channel >= 0 && channel < 32) active[channel] = on;
    }
    bool isOutputChannelActive(int32_t channel) override {
        return channel >= 0 && channel < 32 && active[channel];
    }
    void setOutputChannelCount(int32_t count) override { channelCount = count; }
    void setCurrentProgram(int32_t index) override { currentPrograms.push_back(index); }

    struct Automated {
        int32_t index;
        float value;
    };
    std::vector<Automated> automated;
    std::vector<int32_t> currentPrograms;
    double tempo = 120.0;
    bool active[32] = {};
    int32_t channelCount = 0;
};

} // namespace zem::test
