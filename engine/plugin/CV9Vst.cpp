/*
 * Turns the calls of a hosting program into work for the converter and the engine host. Audio,
 * MIDI events, sample rate and block size go to the converter, which calls back into EngineSide,
 * and that forwards to the host; parameters, programs and text skip the converter.
 * initializeInstance builds this chain and terminateInstance takes it down; outside that span the
 * null checks turn such calls into no-ops or fallback values. A program change made inside a
 * render call only sets a flag, which the main thread later turns into a display refresh.
 */
#include "engine/plugin/CV9Vst.h"

#include "engine/host/ByteOrder.h"
#include "engine/plugin/CV9ResourceManager.h"
#include "engine/resample/CFsConvListener.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace zem {

namespace {

constexpr int32_t kPluginId = fourCharCode("QTV9");
// The listener's render call takes one output pointer for each of 16 converter channels, so larger
// counts are cut to this.
constexpr int32_t kMaxConverterChannels = 16;
constexpr float kMinHostTempo = 20.0f;  // BPM
constexpr float kMaxHostTempo = 400.0f; // BPM

// Copies at most maxChars characters and a terminator.
void copyBounded(char* to, const std::string& from, size_t maxChars) {
    // The destination must hold maxChars + 1 bytes, because the terminator can land at index
    // maxChars.
    const size_t n = std::min(from.size(), maxChars);
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

const char* const kCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
                              "receiveVstTimeInfo"};

// Calls made on the render thread, counted per thread.
thread_local int renderCallDepth = 0;
// Marks the current thread as rendering for the length of one call, so setCurrentProgram reached
// from inside it sees a depth above zero. A main-thread call at the same moment still reads its
// own zero.
struct RenderCallScope {
    RenderCallScope() { ++renderCallDepth; }
    ~RenderCallScope() { --renderCallDepth; }
};

} // namespace

// Uses vst.host without a null check, so a host must exist whenever the converter can call in. The
// creation and teardown order in initializeInstance and terminateInstance keeps that true.
class CV9Vst::EngineSide : public CFsConvListener {
public:
    explicit EngineSide(CV9Vst& owner) : vst(owner) {}

    void process(float** inputs, float** outputs, int32_t frames) noexcept override {
        vst.host->process(inputs, outputs, frames);
    }
    void processReplacing(float** inputs, float** outputs, int32_t frames) noexcept override {
        vst.host->processReplacing(inputs, outputs, frames);
    }
    void processEvents(VstEvents* events) noexcept override {
        if (!events || !events->events) return;
        for (int32_t i = 0; i < events->numEvents; ++i) {
            const VstEvent* e = events->events[i];
            // The type test must come before the downcast below, which is valid only for MIDI
            // records.
            if (!e || e->type != kVstMidiType) continue;
            const auto* m = static_cast<const VstMidiEvent*>(e);
            vst.host->processEvent(uint8_t(m->midiData[0]), uint8_t(m->midiData[1]), uint8_t(m->midiData[2]),
                                   m->deltaFrames);
        }
    }
    void setSampleRate(float rate) override { vst.host->setSampleRate(rate); }
    void setBlockSize(int32_t frames) override { vst.host->setBlockSize(frames); }
    void processMidiEvent(uint32_t message, int32_t frame) noexcept override {
        // Unpacks from the top byte down: 0x903C6400 gives status 0x90, data 60 and 100; the
        // lowest byte is ignored.
        vst.host->processMidiEvent(int32_t((message >> 24) & 0xFF), int32_t((message >> 16) & 0xFF),
                                   int32_t((message >> 8) & 0xFF), frame);
    }
    void beginProcess() noexcept override { vst.host->beginProcess(); }
    void endProcess() noexcept override {}
    void setHostBlockSize(int32_t frames) override {
        if (vst.hostBlockSize != frames) vst.hostBlockSize = frames;
    }

private:
    CV9Vst& vst;
};

CV9Vst::CV9Vst(AudioMaster* master)
    : CGVTVst<CV9Host>(master, kPluginProgramCount, kAutomationParameterCount) {}

CV9Vst::~CV9Vst() {
    // Harmless after an explicit terminateInstance: resetting empty pointers does nothing, and
    // resourceAcquired prevents a second release.
    terminateInstance();
}

bool CV9Vst::initializeInstance() {
    // The flag makes a repeated initialisation count this object once, matching the single release
    // in terminateInstance.
    if (!resourceAcquired) {
        if (!CV9ResourceManager::acquire()) return false;
        resourceAcquired = true;
    }
    // On a repeated call the old converter goes first, since it still points at the old
    // engineSide, which forwards to the host being replaced.
    converter.reset();
    host.reset();
    host = std::make_unique<CV9Host>(this);
    engineSide = std::make_unique<EngineSide>(*this);
    converter = std::make_unique<CFsConverter>(engineSide.get());
    converter->reset();

    // Set on the host directly: the engine runs at its own fixed rate and block size, whatever the
    // device uses.
    host->setSampleRate(kEngineRate);
    host->setBlockSize(kEngineBlockSize);

    const int32_t pairs = host->getExtraOutputPairCount();
    isSynth(true);
    setNumInputs(0);
    // Two outputs per extra pair plus two more: 3 extra pairs give 8 outputs, 7 give 16, the
    // converter's limit.
    setNumOutputs(2 * pairs + 2);
    setOutputChannelCount(2 * pairs + 2);
    canProcessReplacing(true);
    programsAreChunks(true);
    setUniqueID(getUniqueId());
    // The new host stays suspended until resume is called.
    suspend();
    return true;
}

void CV9Vst::terminateInstance() {
    // Users go before what they use: the converter holds a raw pointer to engineSide, and
    // engineSide forwards to the host.
    converter.reset();
    host.reset();
    engineSide.reset();
    if (resourceAcquired) {
        CV9ResourceManager::release();
        resourceAcquired = false;
    }
}

int32_t CV9Vst::getUniqueId() {
    return kPluginId;
}
int32_t CV9Vst::getVersion() {
    return host ? host->getVendorVersion() : kVendorVersion;
}
bool CV9Vst::isUniqueId(int32_t id) {
    return id == getUniqueId();
}

double CV9Vst::getHostTempo() {
    const VstTimeInfo* info = getTimeInfo(kVstTempoValid | kVstTransportChanged);
    // The record may be absent or come without a valid tempo, so the flag is checked before the
    // value is read; a tempo of 450 is then returned as 400.
    if (info && (info->flags & kVstTempoValid))
        return std::clamp(double(info->tempo), double(kMinHostTempo), double(kMaxHostTempo));
    return 120.0;
}

void CV9Vst::setOutputChannelActive(int32_t channel, bool on) {
    if (converter) converter->setChannelActive(channel, on);
}
bool CV9Vst::isOutputChannelActive(int32_t channel) {
    return converter && converter->isChannelActive(channel);
}
void CV9Vst::setOutputChannelCount(int32_t count) {
    if (converter) converter->setNumChannels(std::min(count, kMaxConverterChannels));
}
void CV9Vst::setCurrentProgram(int32_t index) {
    // Relaxed order is enough here: on the deferred path the release store of the flag below pairs
    // with the exchange in deliverPendingDisplayUpdate, so a thread that sees the flag also sees
    // this index.
    curProgram.store(index, std::memory_order_relaxed);
    // A program change on the render thread leaves the display refresh to the main
    // thread: the hosting program's callback may do anything.
    if (renderCallDepth > 0)
        displayUpdatePending.store(true, std::memory_order_release);
    else
        updateDisplay();
}

void CV9Vst::deliverPendingDisplayUpdate() {
    // Reading and clearing in one step loses no request: one that arrives during updateDisplay
    // stays pending for the next call, and several before it merge into one refresh. As the flag
    // is already clear, a callback that re-enters getProgram does not start the refresh again.
    if (displayUpdatePending.exchange(false, std::memory_order_acq_rel)) updateDisplay();
}

void CV9Vst::suspend() {
    if (host) host->suspend();
}
void CV9Vst::resume() {
    // The converter is reset before the host resumes, so rendering restarts from a fresh
    // converter.
    if (converter) converter->reset();
    if (host) host->resume();
}
void CV9Vst::setSampleRate(float rate) {
    // The device rate stops at the converter; the host keeps the engine rate given in
    // initializeInstance. The block size below is handled the same way.
    if (converter) converter->setSampleRate(rate);
}
void CV9Vst::setBlockSize(int32_t frames) {
    if (converter) converter->setBlockSize(frames);
}
float CV9Vst::getSampleRate() {
    return converter ? converter->getSampleRate() : 0.0f;
}
int32_t CV9Vst::getBlockSize() {
    return converter ? converter->getBlockSize() : 0;
}

void CV9Vst::processReplacing(float** inputs, float** outputs, int32_t frames) noexcept {
    // Must be in place before the converter runs, so that a program change triggered while
    // rendering defers its display refresh.
    RenderCallScope scope;
    if (converter) converter->processReplacing(inputs, outputs, frames);
}
void CV9Vst::process(float** inputs, float** outputs, int32_t frames) noexcept {
    RenderCallScope scope;
    if (converter) converter->process(inputs, outputs, frames);
}
int32_t CV9Vst::processEvents(VstEvents* events) noexcept {
    RenderCallScope scope;
    if (converter) converter->processEvents(events);
    return 1;
}

void CV9Vst::setParameter(int32_t index, float value) {
    if (host) host->setParameter(index, value);
}
float CV9Vst::getParameter(int32_t index) {
    return host ? host->getParameter(index) : 0.0f;
}
void CV9Vst::setProgram(int32_t index) {
    if (host) host->setProgram(index);
}
int32_t CV9Vst::getProgram() {
    deliverPendingDisplayUpdate();
    return host ? host->getProgram() : 0;
}
void CV9Vst::setProgramName(char* name) {
    if (host) host->setProgramName(name);
}
void CV9Vst::getProgramName(char* name) {
    if (!name) return;
    // The size constant includes the terminator, hence the minus one; without a host the name
    // comes back empty.
    copyBounded(name, host ? host->getProgramName() : std::string(), kVstProgramNameSize - 1);
}
bool CV9Vst::getProgramNameIndexed(int32_t category, int32_t index, char* text) {
    if (!text || !host) return false;
    std::string name;
    const bool named = host->getProgramNameIndexed(category, index, name);
    // Copied even when the host reports no name, so the caller's buffer is terminated whichever
    // result is returned.
    copyBounded(text, name, kVstProgramNameSize - 1);
    return named;
}
void CV9Vst::getParameterLabel(int32_t index, char* label) {
    if (host && label) host->getParameterLabel(index, label, kVstParameterTextSize);
}
void CV9Vst::getParameterDisplay(int32_t index, char* text) {
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands; longer text is cut to fit with its terminator.
    if (host && text)
        std::snprintf(text, kVstParameterTextSize, "%s", host->getParameterDisplay(index).c_str());
}
void CV9Vst::getParameterName(int32_t index, char* text) {
    if (host && text) std::snprintf(text, kVstParameterTextSize, "%s", host->getParameterName(index).c_str());
}

int32_t CV9Vst::getChunk(void**, bool) {
    return 0;
}
int32_t CV9Vst::setChunk(void*, int32_t, bool) {
    return 0;
}

bool CV9Vst::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index > 15 || !properties || !host) return false;
    char product[kVstPinLabelSize] = {};
    host->getProductString(product, kVstPinLabelSize);
    // Clearing the lowest bit gives both channels of a pair the same label: indexes 4 and 5 both
    // give first = 5 and end in "5+6".
    const int32_t first = (index & ~1) + 1;
    std::snprintf(properties->label, sizeof properties->label, "%s %d+%d", product, int(first),
                  int(first + 1));
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool CV9Vst::getEffectName(char* name) {
    if (!name || !host) return false;
    host->getProductString(name, 31);
    // Ends the text at the last byte whatever the host wrote, so the caller must provide 32 bytes;
    // the vendor and product strings below need 64.
    name[31] = 0;
    return true;
}
bool CV9Vst::getVendorString(char* text) {
    if (!text || !host) return false;
    host->getVendorString(text, 63);
    text[63] = 0;
    return true;
}
bool CV9Vst::getProductString(char* text) {
    if (!text || !host) return false;
    host->getProductString(text, 63);
    text[63] = 0;
    return true;
}
int32_t CV9Vst::getVendorVersion() {
    return host ? host->getVendorVersion() : kVendorVersion;
}
intptr_t CV9Vst::vendorSpecific(int32_t, intptr_t, void*, float) {
    return 0;
}

// Matches the whole, case-sensitive string: 1 for a listed capability, -1 for null or anything
// else. In VST 2 a -1 is a definite no, while 0 would mean unknown.
int32_t CV9Vst::canDo(const char* text) {
    if (!text) return -1;
    for (const char* c : kCanDo)
        if (std::strcmp(text, c) == 0) return 1;
    return -1;
}

} // namespace zem
