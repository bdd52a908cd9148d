// Framework base of an engine host: owner, listener registry, sample rate and
// block size, mode and program number, the engine and effect locks, and the
// virtual operations a plug-in object drives. Main thread unless an operation says.
#pragma once

#include "engine/host/CGVTHostListener.h"
#include "engine/host/CGVTHostOwner.h"

#include "engine/host/EngineMutex.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zem {

class CGVTHost {
public:
    explicit CGVTHost(CGVTHostOwner* owner);
    virtual ~CGVTHost();

    CGVTHost(const CGVTHost&) = delete;
    CGVTHost& operator=(const CGVTHost&) = delete;

    // Appends a listener; listeners are never removed and one added twice is
    // called twice. Safe while another thread notifies: the slot is filled before the
    // count that covers it is published. False, with nothing changed, when all
    // kMaxListeners slots are taken. Registration from two threads at once is not.
    static constexpr int32_t kMaxListeners = 64;
    bool addListener(CGVTHostListener* listener);
    int32_t getListenerCount() const { return listenerCount.load(std::memory_order_acquire); }

    // Rendering (render thread).
    virtual void process(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void processEvent(int32_t status, int32_t data1, int32_t data2, int32_t frameOffset);
    virtual void processMidiOnCurrentTrack(int32_t status, int32_t data1, int32_t data2,
                                           int32_t frameOffset) = 0;
    virtual void processMidiEvent(int32_t status, int32_t data1, int32_t data2, int32_t frameOffset);
    virtual void spareOperationA(int32_t argument);

    // Automation parameters.
    virtual void setParameter(int32_t index, float value);
    virtual void setParameterAutomated(int32_t index, float value);
    virtual float getParameter(int32_t index);
    virtual std::string getParameterName(int32_t index);
    virtual std::string getParameterDisplay(int32_t index);
    virtual void getParameterLabel(int32_t index, char* text, int32_t maxLength);
    virtual void beginEdit(int32_t index);
    virtual void endEdit(int32_t index);

    // Plug-in program interface.
    virtual void setProgram(int32_t index);
    virtual int32_t getProgram();
    virtual void setProgramName(const char* text);
    virtual std::string getProgramName();
    virtual int32_t spareOperationB();
    virtual int32_t spareOperationC();

    virtual void resume();
    virtual void suspend();
    virtual float getSampleRate();
    virtual void setSampleRate(float rate);
    virtual int32_t getBlockSize();
    virtual void setBlockSize(int32_t size);

    // Texts are copied with at most maxLength - 1 characters and a terminator.
    virtual bool getVendorString(char* text, int32_t maxLength) = 0;
    virtual bool getProductString(char* text, int32_t maxLength) = 0;
    virtual int32_t getVendorVersion() = 0;

    // Modes: an invalid mode, or the current one without force, changes nothing.
    virtual void setMode(int32_t mode, int32_t force);
    virtual void modeChanged(int32_t newMode, int32_t oldMode);
    virtual bool isValidMode(int32_t mode);
    // The mode as stored (HostMode, the global page included).
    int32_t getModeField() const { return mode.load(std::memory_order_relaxed); }
    virtual void setProgramNumber(int32_t number, int32_t force);
    virtual void changeProgramNumber(int32_t number, int32_t force);
    virtual void programNumberChanged(int32_t newNumber, int32_t oldNumber);
    virtual int32_t getProgramNumber();
    virtual bool isValidProgramNumber(int32_t number);
    virtual void onModeChanged(int32_t newMode, int32_t oldMode);
    virtual void onProgramNumberChanged(int32_t newNumber, int32_t oldNumber);

    // Number of live framework hosts in the process.
    static int liveHostCount();

protected:
    // Calls f on every listener, the last registered first. The count is read once,
    // with acquire order, so every slot it covers is seen filled; no lock, no allocation.
    template <class F> void forEachListener(F&& f) const {
        const int32_t count = listenerCount.load(std::memory_order_acquire);
        for (int32_t i = count - 1; i >= 0; --i) f(listeners[size_t(i)].load(std::memory_order_relaxed));
    }

    CGVTHostOwner* owner; // not owned
    // Fixed slots, never moved, so a walk on another thread never sees freed storage.
    std::array<std::atomic<CGVTHostListener*>, kMaxListeners> listeners{}; // not owned
    std::atomic<int32_t> listenerCount{0};
    float sampleRate;                   // Hz
    int32_t blockSize;                  // samples
    std::atomic<int32_t> mode;          // HostMode; read by MIDI handling on the render thread
    std::atomic<int32_t> programNumber; // changed by program changes on the render thread too
    mutable EngineMutex engineLock;     // guards every call into the tone generator
    mutable EngineMutex effectLock;     // guards effect processing and effect changes

private:
    static std::atomic<int> liveCount;
};

} // namespace zem
