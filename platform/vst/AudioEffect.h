// Base of a plug-in object as the application's bridge drives it: the
// properties a plug-in declares about itself, and the virtual operations it
// overrides. Audio and MIDI operations run on the render thread; the rest on
// the main thread. The base holds no lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vst/VstRecords.h"

// Opaque handle of the hosting program; the application's bridge passes none.
class AudioMaster;

class AudioEffect {
public:
    AudioEffect(AudioMaster* audioMaster, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect() = default;

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Declarations a plug-in makes while it initialises.
    void setUniqueID(int32_t id) { uniqueId_ = id; }
    void setNumInputs(int32_t count) { numInputs_ = count < 0 ? 0 : count; }
    void setNumOutputs(int32_t count) { numOutputs_ = count < 0 ? 0 : count; }
    void canProcessReplacing(bool state = true) { processesReplacing_ = state; }
    void programsAreChunks(bool state = true) { chunkPrograms_ = state; }

    int32_t uniqueIdentifier() const { return uniqueId_; }
    int32_t getNumInputs() const { return numInputs_; }
    int32_t getNumOutputs() const { return numOutputs_; }
    int32_t getNumPrograms() const { return numPrograms_; }
    int32_t getNumParams() const { return numParams_; }
    bool replacingFlag() const { return processesReplacing_; }
    bool chunksFlag() const { return chunkPrograms_; }
    AudioMaster* audioMaster() const { return audioMaster_; }

    // Reports a parameter change as if the hosting program had made it: with
    // no hosting program the change goes to the object's own setParameter, so
    // that controller mappings inside the engine take effect.
    virtual void setParameterAutomated(int32_t index, float value);
    // Gesture brackets around setParameterAutomated; nobody listens here.
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);

    // Render thread. outputs: getNumOutputs() channel buffers of frames floats.
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept = 0;
    // Accumulating form: adds into outputs. The base does nothing.
    virtual void process(float** inputs, float** outputs, int32_t frames) noexcept;

    virtual void setParameter(int32_t index, float value); // value 0..1
    virtual float getParameter(int32_t index);

    // program index 0..numPrograms-1; others are ignored
    virtual void setProgram(int32_t program);
    virtual int32_t getProgram();
    // text: kVstProgramNameSize bytes
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);
    // text: kVstParameterTextSize bytes
    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);

    // Opaque state; the result is the byte count, 0 = none.
    virtual int32_t getChunk(void** data, bool isPreset = false);
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset = false);

    virtual void setSampleRate(float rate);    // Hz
    virtual void setBlockSize(int32_t frames); // largest block to come
    virtual float getSampleRate();
    virtual int32_t getBlockSize();

    virtual void suspend();
    virtual void resume();

protected:
    std::atomic<int32_t> curProgram{0}; // set from the render thread too (program changes)
    float sampleRate = 44100.0f;        // Hz
    int32_t blockSize = 1024;           // frames

private:
    AudioMaster* audioMaster_; // not owned
    int32_t numPrograms_;
    int32_t numParams_;
    int32_t uniqueId_ = 0;
    int32_t numInputs_ = 0;
    int32_t numOutputs_ = 0;
    bool processesReplacing_ = false;
    bool chunkPrograms_ = false;
};
