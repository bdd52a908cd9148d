// What the engine host needs of the plug-in object that created it: automation,
// the plug-in identifier, the host tempo, converter output channels, the current
// program. getHostTempo and setOutputChannelActive are called on the render thread,
// the rest on the main thread.
#pragma once

#include <cstdint>

namespace zem {

class CGVTHostOwner {
public:
    virtual ~CGVTHostOwner() = default;

    virtual void setParameterAutomated(int32_t index, float value) = 0; // value 0..1
    virtual bool beginEdit(int32_t index) = 0;
    virtual bool endEdit(int32_t index) = 0;
    virtual int32_t spareOwnerQuery() { return 0; }
    virtual int32_t getUniqueId() = 0; // four characters, big-endian ("QTV9")
    virtual int32_t getVersion() = 0;
    virtual bool isUniqueId(int32_t id) = 0;
    virtual double getHostTempo() = 0; // BPM
    virtual void setOutputChannelActive(int32_t channel, bool on) = 0;
    virtual bool isOutputChannelActive(int32_t channel) = 0;
    virtual void setOutputChannelCount(int32_t count) = 0;
    virtual void setCurrentProgram(int32_t index) = 0;
};

// The model-specific owner interface.
class CV9HostOwner {
public:
    virtual ~CV9HostOwner() = default;
    virtual int32_t getUniqueId() = 0;
};

} // namespace zem
