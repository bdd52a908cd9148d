// Instrument-side extension of AudioEffect: MIDI events, capabilities, output
// pins, names, and what a hosting program would answer (time information,
// display refresh); without one, getTimeInfo gives null and updateDisplay does
// nothing. Render thread: processEvents; main thread: the rest.
#pragma once

#include <cstdint>

#include "platform/vst/AudioEffect.h"
#include "platform/vst/VstRecords.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(AudioMaster* audioMaster, int32_t numPrograms, int32_t numParams);

    void isSynth(bool state = true) { synth_ = state; }
    bool synthFlag() const { return synth_; }

    // Time information of the hosting program for the fields in filter
    // (VstTimeInfoFlags); null when there is none, as here.
    virtual VstTimeInfo* getTimeInfo(int32_t filter);
    // Asks the hosting program to re-read names and values; nothing here.
    virtual bool updateDisplay();

    // Render thread. Answers 1 when the events were taken.
    virtual int32_t processEvents(VstEvents* events) noexcept;

    // 1 = can, -1 = cannot, 0 = does not know
    virtual int32_t canDo(const char* text);
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties);

    // text: kVstEffectNameSize, kVstVendorStringSize, kVstProductStringSize bytes
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual int32_t getVendorVersion();
    virtual intptr_t vendorSpecific(int32_t arg1, intptr_t arg2, void* ptr, float value);
    // text: kVstProgramNameSize bytes
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);

private:
    bool synth_ = false;
};
