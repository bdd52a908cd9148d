// The engine side as the sample-rate converter drives it: the converter
// renders the engine block by block through processReplacing and hands it the
// queued MIDI messages through processMidiEvent. Implemented by the plug-in
// object. Render thread: the noexcept operations; main thread: rate and sizes.
#pragma once

#include <cstdint>

#include "platform/vst/VstRecords.h"

class CFsConvListener {
public:
    virtual ~CFsConvListener() = default;

    // Accumulating render; the converter does not use it.
    virtual void process(float** inputs, float** outputs, int32_t frames) noexcept = 0;
    // Renders one engine block of frames samples into outputs (one pointer per
    // converter channel, 16); inputs is null.
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept = 0;
    // The converter does not use it.
    virtual void processEvents(VstEvents* events) noexcept = 0;
    virtual void setSampleRate(float rate) = 0;    // the converter passes 31,250 Hz
    virtual void setBlockSize(int32_t frames) = 0; // the converter passes 32
    // message: status << 24 | data 1 << 16 | data 2 << 8; frame: engine samples
    virtual void processMidiEvent(uint32_t message, int32_t frame) noexcept = 0;
    // Around an accumulating conversion.
    virtual void beginProcess() noexcept = 0;
    virtual void endProcess() noexcept = 0;
    virtual void setHostBlockSize(int32_t frames) = 0; // the device block size
};
