// Serves any device rate and block length from the engine's 31,250 Hz,
// 32-sample blocks: saturated engine output, windowed-sinc interpolation, and
// queued MIDI handed over before the engine block it falls in.
// Render thread (or while processing is stopped); no lock, no allocation after construction.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/resample/CFsConvListener.h"
#include "engine/resample/ResampleConstants.h"
#include "platform/vst/VstRecords.h"

class CFsConverter {
public:
    explicit CFsConverter(CFsConvListener* listener); // not owned, not null
    virtual ~CFsConverter();

    CFsConverter(const CFsConverter&) = delete;
    CFsConverter& operator=(const CFsConverter&) = delete;

    // outputs: one buffer of frames floats per channel below getNumChannels().
    // Accumulating: beginProcess, convertAdd, endProcess.
    virtual void process(float** inputs, float** outputs, int32_t frames) noexcept;
    // Replacing; nothing when outputs is null or frames is not positive.
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept;
    // Queues the MIDI events for the coming device block, times in engine samples.
    virtual void processEvents(VstEvents* events) noexcept;
    // Main thread (processing stopped). rate: Hz, clamped to
    // kMinDeviceRate..kMaxDeviceRate; a non-finite rate keeps the current one.
    virtual void setSampleRate(float rate);
    // Main thread (processing stopped). frames: the device block size, held
    // within kEngineBlockFrames..kMaxSliceFrames.
    virtual void setBlockSize(int32_t frames);
    virtual float getSampleRate() const;  // Hz
    virtual int32_t getBlockSize() const; // frames
    // Any frame count; blocks above the largest piece the history holds
    // (kMaxSliceFrames at most) are converted piece by piece.
    virtual void convertAdd(float** outputs, int32_t frames) noexcept;
    virtual void convertReplace(float** outputs, int32_t frames) noexcept;

    // Clears the recent history; the phase starts again.
    void reset();
    void setNumChannels(int32_t count); // at most kMaxChannels
    int32_t getNumChannels() const { return numChannels_; }
    // Switching a channel on clears its recent history, so nothing stale is heard.
    void setChannelActive(int32_t channel, bool on);
    bool isChannelActive(int32_t channel) const;

private:
    struct WorkBlock;
    struct QueuedEvent {
        int32_t time; // engine samples from the next engine block
        int32_t flag; // always 0
        uint32_t message;
    };

    void convert(float** outputs, int32_t frames, bool add) noexcept;
    void convertPiece(float* const* outputs, int32_t frames, bool add) noexcept;
    void renderEngineBlock() noexcept;
    void deliverDueEvents() noexcept;
    void flushEvents() noexcept;
    int32_t maxPieceFrames() const noexcept;
    void clearHistoryStart(int32_t channel) noexcept;
    void buildTable();

    CFsConvListener* listener_; // not owned
    int32_t numChannels_ = resample::kMaxChannels;
    std::unique_ptr<WorkBlock> work_;
    std::unique_ptr<QueuedEvent[]> ring_;
    int32_t ringRead_ = 0;
    int32_t ringWrite_ = 0;
    int32_t ringCount_ = 0;
};
