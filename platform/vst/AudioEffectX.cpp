/*
 * Answers every optional query with "nothing here": null, false or 0. A plug-in overrides those it
 * supports, and callers must accept these answers from the rest.
 */
#include "platform/vst/AudioEffectX.h"

AudioEffectX::AudioEffectX(AudioMaster* audioMaster, int32_t numPrograms, int32_t numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

VstTimeInfo* AudioEffectX::getTimeInfo(int32_t) {
    return nullptr;
}

bool AudioEffectX::updateDisplay() {
    return false;
}

int32_t AudioEffectX::processEvents(VstEvents*) noexcept {
    // 0 tells the caller the events were not taken.
    return 0;
}

int32_t AudioEffectX::canDo(const char*) {
    return 0;
}

bool AudioEffectX::getOutputProperties(int32_t, VstPinProperties*) {
    // The record is left untouched, so it is meaningful only after true.
    return false;
}

bool AudioEffectX::getEffectName(char*) {
    // As with the other text queries here, false leaves the buffer unwritten.
    return false;
}

bool AudioEffectX::getVendorString(char*) {
    return false;
}

bool AudioEffectX::getProductString(char*) {
    return false;
}

int32_t AudioEffectX::getVendorVersion() {
    return 0;
}

intptr_t AudioEffectX::vendorSpecific(int32_t, intptr_t, void*, float) {
    return 0;
}

bool AudioEffectX::getProgramNameIndexed(int32_t, int32_t, char*) {
    return false;
}
