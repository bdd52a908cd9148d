// The engine packaged as an instrument plug-in object: owns the engine host and
// the sample-rate converter, sends every audio and MIDI operation through the
// converter (which runs the engine at 31,250 Hz in 32-sample blocks) and the
// parameter, program and name operations straight to the host.
// Render thread: processReplacing, process, processEvents; main thread: the rest.
#pragma once

#include "engine/host/CV9Host.h"
#include "engine/plugin/CGVTVst.h"
#include "engine/resample/CFsConverter.h"

#include <atomic>
#include <memory>

namespace zem {

constexpr int32_t kPluginProgramCount = 100;
constexpr int32_t kAutomationParameterCount = 121;

class CV9Vst : public CGVTVst<CV9Host>, public CV9HostOwner {
public:
    explicit CV9Vst(AudioMaster* master);
    ~CV9Vst() override;

    bool initializeInstance() override;
    void terminateInstance() override;

    CFsConverter* getConverter() { return converter.get(); }
    int32_t getHostBlockSize() const { return hostBlockSize; }
    int32_t getParameterCount() const { return kAutomationParameterCount; }

    // ---- Owner interface ----
    int32_t getUniqueId() override;
    int32_t getVersion() override;
    bool isUniqueId(int32_t id) override;
    double getHostTempo() override; // BPM, 20..400; 120 without time information
    void setOutputChannelActive(int32_t channel, bool on) override;
    bool isOutputChannelActive(int32_t channel) override;
    void setOutputChannelCount(int32_t count) override;
    // Main or render thread; from the render thread the display refresh is deferred
    // to deliverPendingDisplayUpdate.
    void setCurrentProgram(int32_t index) override;
    // Main thread: the display refresh a render-thread program change asked for
    // (getProgram delivers it too).
    void deliverPendingDisplayUpdate();

    // ---- Plug-in operations ----
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    float getSampleRate() override;
    int32_t getBlockSize() override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept override;
    void process(float** inputs, float** outputs, int32_t frames) noexcept override;
    int32_t processEvents(VstEvents* events) noexcept override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setProgram(int32_t index) override;
    int32_t getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    // The name of program index 0-99 of the current bank (kVstProgramNameSize bytes).
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset = false) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset = false) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    intptr_t vendorSpecific(int32_t arg1, intptr_t arg2, void* ptr, float value) override;
    int32_t canDo(const char* text) override;

private:
    // The converter drives the engine side through its listener interface, whose
    // operations share their names with the plug-in operations above (which go to
    // the converter); this adapter implements it and forwards to the host.
    class EngineSide;
    friend class EngineSide;
    std::unique_ptr<EngineSide> engineSide;
    std::unique_ptr<CFsConverter> converter;
    int32_t hostBlockSize = 0;
    bool resourceAcquired = false;
    std::atomic<bool> displayUpdatePending{false};
};

} // namespace zem
