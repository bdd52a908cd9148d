/*
 * Supplies the neutral behaviour a plug-in inherits for whatever it does not override: text comes
 * back empty, edits and state are refused, and audio calls do nothing. Only the program index,
 * sample rate and block size are actually stored, for derived classes to read.
 */
#include "platform/vst/AudioEffect.h"

namespace {

// Writes a single terminator, so any buffer of at least one byte will do.
void clearText(char* text) {
    if (text != nullptr) {
        text[0] = '\0';
    }
}

} // namespace

// Negative counts become 0; with no programs, setProgram then ignores every index.
AudioEffect::AudioEffect(AudioMaster* audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster_(audioMaster), numPrograms_(numPrograms < 0 ? 0 : numPrograms),
      numParams_(numParams < 0 ? 0 : numParams) {}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    // The call is virtual, so a plug-in's own setParameter receives the change.
    setParameter(index, value);
}

bool AudioEffect::beginEdit(int32_t) {
    return false;
}

bool AudioEffect::endEdit(int32_t) {
    return false;
}

void AudioEffect::process(float**, float**, int32_t) noexcept {}

void AudioEffect::setParameter(int32_t, float) {}

float AudioEffect::getParameter(int32_t) {
    return 0.0f;
}

void AudioEffect::setProgram(int32_t program) {
    if (program >= 0 && program < numPrograms_) {
        curProgram = program;
    }
}

int32_t AudioEffect::getProgram() {
    return curProgram;
}

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* name) {
    clearText(name);
}

void AudioEffect::getParameterLabel(int32_t, char* label) {
    clearText(label);
}

void AudioEffect::getParameterDisplay(int32_t, char* text) {
    clearText(text);
}

void AudioEffect::getParameterName(int32_t, char* text) {
    clearText(text);
}

int32_t AudioEffect::getChunk(void** data, bool) {
    // Clears the caller's pointer, so it is not left stale beside a byte count of 0.
    if (data != nullptr) {
        *data = nullptr;
    }
    return 0;
}

int32_t AudioEffect::setChunk(void*, int32_t, bool) {
    return 0;
}

// Stored unchecked; an override that still relies on getSampleRate should call this one.
void AudioEffect::setSampleRate(float rate) {
    sampleRate = rate;
}

void AudioEffect::setBlockSize(int32_t frames) {
    blockSize = frames;
}

float AudioEffect::getSampleRate() {
    return sampleRate;
}

int32_t AudioEffect::getBlockSize() {
    return blockSize;
}

void AudioEffect::suspend() {}

void AudioEffect::resume() {}
