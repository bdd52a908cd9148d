// Test stand-in for the engine side of the sample-rate converter: renders a
// chosen signal at the engine rate and records every call the converter makes.
// Recording uses fixed arrays, so rendering allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/resample/CFsConvListener.h"
#include "engine/resample/ResampleConstants.h"

class FakeConvEngine : public CFsConvListener {
public:
    struct MidiCall {
        uint32_t message;
        int32_t frame;
        int64_t beforeBlock; // engine blocks rendered before the call
    };

    // Engine sample n (counted from the first rendered) of channel ch.
    std::function<float(int ch, int64_t n)> signal = [](int, int64_t) { return 0.0f; };

    int64_t blocks = 0;
    int64_t samplesRendered = 0;
    bool badRenderCall = false; // a block other than 32 frames, or inputs given
    std::array<MidiCall, 4096> midi{};
    int midiCount = 0;
    int sampleRateCalls = 0;
    float lastSampleRate = 0.0f;
    int blockSizeCalls = 0;
    int32_t lastBlockSize = 0;
    int hostBlockSizeCalls = 0;
    int32_t lastHostBlockSize = 0;
    int beginCalls = 0;
    int endCalls = 0;

    void process(float**, float**, int32_t) noexcept override { badRenderCall = true; }

    void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept override {
        if (inputs != nullptr || frames != resample::kEngineBlockFrames) {
            badRenderCall = true;
        }
        for (int ch = 0; ch < resample::kMaxChannels; ++ch) {
            for (int32_t s = 0; s < frames; ++s) {
                outputs[ch][s] = signal(ch, samplesRendered + s);
            }
        }
        samplesRendered += frames;
        ++blocks;
    }

    void processEvents(VstEvents*) noexcept override {}

    void setSampleRate(float rate) override {
        ++sampleRateCalls;
        lastSampleRate = rate;
    }
    void setBlockSize(int32_t frames) override {
        ++blockSizeCalls;
        lastBlockSize = frames;
    }
    void processMidiEvent(uint32_t message, int32_t frame) noexcept override {
        if (midiCount < static_cast<int>(midi.size())) {
            midi[midiCount] = {message, frame, blocks};
        }
        ++midiCount;
    }
    void beginProcess() noexcept override { ++beginCalls; }
    void endProcess() noexcept override { ++endCalls; }
    void setHostBlockSize(int32_t frames) override {
        ++hostBlockSizeCalls;
        lastHostBlockSize = frames;
    }
};
