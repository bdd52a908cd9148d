// Test owner that passes automated parameter changes back into the host's own
// setParameter, as the plug-in object does, and records them.
#pragma once

#include "engine/host/CGVTHost.h"
#include "support/FakeOwner.h"

namespace zem::test {

class LoopbackOwner : public FakeOwner {
public:
    void setParameterAutomated(int32_t index, float value) override {
        FakeOwner::setParameterAutomated(index, value);
        if (host) host->setParameter(index, value);
    }
    CGVTHost* host = nullptr; // not owned
};

} // namespace zem::test
