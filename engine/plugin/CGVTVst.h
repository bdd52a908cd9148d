// Framework plug-in template: an instrument plug-in object around an engine host
// of type Host. It forwards the plug-in operations to the host and implements the
// host's owner interface with the framework defaults. Main thread unless marked.
#pragma once

#include "engine/host/CGVTHostOwner.h"
#include "platform/vst/AudioEffectX.h"

#include <cstdint>
#include <memory>

namespace zem {

template <class Host> class CGVTVst : public AudioEffectX, public CGVTHostOwner {
public:
    CGVTVst(AudioMaster* master, int32_t programs, int32_t parameters)
        : AudioEffectX(master, programs, parameters) {}

    virtual bool initializeInstance() { return true; }
    virtual void terminateInstance() {}

    Host* getHost() { return host.get(); }

    // Owner defaults; a model's plug-in object overrides what it supports.
    void setParameterAutomated(int32_t index, float value) override {
        AudioEffect::setParameterAutomated(index, value);
    }
    bool beginEdit(int32_t index) override { return AudioEffect::beginEdit(index); }
    bool endEdit(int32_t index) override { return AudioEffect::endEdit(index); }
    int32_t getUniqueId() override { return 0; }
    int32_t getVersion() override { return 0; }
    bool isUniqueId(int32_t) override { return false; }
    double getHostTempo() override { return 120.0; }
    void setOutputChannelActive(int32_t, bool) override {}
    bool isOutputChannelActive(int32_t) override { return true; }
    void setOutputChannelCount(int32_t) override {}
    void setCurrentProgram(int32_t) override {}

protected:
    std::unique_ptr<Host> host;
};

} // namespace zem
