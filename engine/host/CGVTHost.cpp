/*
 * Supplies the framework host's default behaviour: automated edits are passed to the owner, and
 * listeners are kept in a fixed table. Mode and program number changes follow one path: validate,
 * compare with the stored value, store, call the derived class's hook, then tell the listeners.
 * The validators here refuse every value, so these setters change nothing unless a derived class
 * overrides the checks.
 */
#include "engine/host/CGVTHost.h"

#include "engine/host/HostConstants.h"

namespace zem {

std::atomic<int> CGVTHost::liveCount{0};

CGVTHost::CGVTHost(CGVTHostOwner* hostOwner)
    : owner(hostOwner), sampleRate(kBaseDefaultSampleRate), blockSize(kBaseDefaultBlockSize), mode(0),
      programNumber(0) {
    liveCount.fetch_add(1, std::memory_order_relaxed);
}

CGVTHost::~CGVTHost() {
    // A walk that reads the count after this finds zero and calls nobody; the listeners themselves
    // are not deleted.
    listenerCount.store(0, std::memory_order_relaxed);
    liveCount.fetch_sub(1, std::memory_order_relaxed);
}

int CGVTHost::liveHostCount() {
    return liveCount.load(std::memory_order_relaxed);
}

bool CGVTHost::addListener(CGVTHostListener* listener) {
    // Relaxed order is enough because registration is confined to one thread at a time; the
    // release store below is what publishes the slot to forEachListener. With 2 listeners present,
    // the new one goes into slot 2 and the count becomes 3.
    const int32_t count = listenerCount.load(std::memory_order_relaxed);
    if (count >= kMaxListeners) return false;
    listeners[size_t(count)].store(listener, std::memory_order_relaxed);
    listenerCount.store(count + 1, std::memory_order_release);
    return true;
}

void CGVTHost::processEvent(int32_t, int32_t, int32_t, int32_t) {}
void CGVTHost::processMidiEvent(int32_t, int32_t, int32_t, int32_t) {}
void CGVTHost::spareOperationA(int32_t) {}

void CGVTHost::setParameter(int32_t, float) {}
void CGVTHost::setParameterAutomated(int32_t index, float value) {
    // The value is not kept here, and without an owner the edit is dropped.
    if (owner) owner->setParameterAutomated(index, value);
}
float CGVTHost::getParameter(int32_t) {
    return 0.0f;
}
std::string CGVTHost::getParameterName(int32_t) {
    return {};
}
std::string CGVTHost::getParameterDisplay(int32_t) {
    return {};
}
void CGVTHost::getParameterLabel(int32_t, char* text, int32_t maxLength) {
    // Leaves an empty text in the caller's buffer; a length of 0 has no room even for the
    // terminator.
    if (text && maxLength > 0) text[0] = 0;
}
void CGVTHost::beginEdit(int32_t index) {
    if (owner) owner->beginEdit(index);
}
void CGVTHost::endEdit(int32_t index) {
    if (owner) owner->endEdit(index);
}

void CGVTHost::setProgram(int32_t) {}
int32_t CGVTHost::getProgram() {
    return 0;
}
void CGVTHost::setProgramName(const char*) {}
std::string CGVTHost::getProgramName() {
    return {};
}
int32_t CGVTHost::spareOperationB() {
    return 0;
}
int32_t CGVTHost::spareOperationC() {
    return 0;
}

void CGVTHost::resume() {}
void CGVTHost::suspend() {}
float CGVTHost::getSampleRate() {
    return sampleRate;
}
void CGVTHost::setSampleRate(float rate) {
    sampleRate = rate;
}
int32_t CGVTHost::getBlockSize() {
    return blockSize;
}
void CGVTHost::setBlockSize(int32_t size) {
    blockSize = size;
}

void CGVTHost::setMode(int32_t newMode, int32_t force) {
    if (!isValidMode(newMode)) return;
    const int32_t old = mode;
    if (force == 0 && newMode == old) return;
    // Stored before the announcement, so a hook or listener that reads the mode already sees the
    // new one.
    mode = newMode;
    modeChanged(newMode, old);
}

void CGVTHost::modeChanged(int32_t newMode, int32_t oldMode) {
    // The derived class's hook runs first, so its work is done before any listener hears of the
    // change.
    onModeChanged(newMode, oldMode);
    forEachListener([&](CGVTHostListener* l) { l->modeChanged(newMode, oldMode); });
}

bool CGVTHost::isValidMode(int32_t) {
    return false;
}

void CGVTHost::setProgramNumber(int32_t number, int32_t force) {
    if (!isValidProgramNumber(number)) return;
    const int32_t old = programNumber;
    // With 5 stored, number 5 and force 0 stop here; force 1 goes on and reports 5 as both new and
    // old.
    if (force == 0 && number == old) return;
    programNumber = number;
    programNumberChanged(number, old);
}

void CGVTHost::changeProgramNumber(int32_t number, int32_t force) {
    setProgramNumber(number, force);
}

void CGVTHost::programNumberChanged(int32_t newNumber, int32_t oldNumber) {
    onProgramNumberChanged(newNumber, oldNumber);
    forEachListener([&](CGVTHostListener* l) { l->programNumberChanged(newNumber, oldNumber); });
}

int32_t CGVTHost::getProgramNumber() {
    return programNumber;
}
bool CGVTHost::isValidProgramNumber(int32_t) {
    return false;
}
void CGVTHost::onModeChanged(int32_t, int32_t) {}
void CGVTHost::onProgramNumberChanged(int32_t, int32_t) {}

} // namespace zem
