// One effect unit: two effect slots (FX1, FX2) that each run any of the 35 effect
// types, joined by one of three routings, with smoothed input and mix gains,
// silence detection that stops idle slots, and type and routing changes carried
// out between blocks. Built on the main thread; every call is made under the
// host's effect lock (parameter changes from the main thread, process and reset
// from the render thread). Nothing allocates after construction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/EffectTypeTable.h"
#include "engine/fx/FxConstants.h"
#include "engine/fx/ParameterChangeQueue.h"

class CV9fx {
public:
    CV9fx();                                      // effect types from effectTypeTable()
    explicit CV9fx(const EffectTypeTable& types); // throws std::bad_alloc when memory runs out
    virtual ~CV9fx();
    CV9fx(const CV9fx&) = delete;
    CV9fx& operator=(const CV9fx&) = delete;

    // Identification strings, written with a terminating zero when they fit in capacity.
    virtual bool getEffectName(char* buffer, std::size_t capacity) const noexcept;    // "V9FX"
    virtual bool getVendorString(char* buffer, std::size_t capacity) const noexcept;  // "Ovra Inc."
    virtual bool getProductString(char* buffer, std::size_t capacity) const noexcept; // "V9FX"
    virtual int getVendorVersion() const noexcept;                                    // 1000
    virtual int getVersion() const noexcept;                                          // 1

    // Flat index: 0-11 own parameters, 12-43 FX1 parameters 0-31, 44-75 FX2's; x normalised 0..1.
    virtual void setParameter(int index, float x) noexcept;
    virtual float getParameter(int index) const noexcept;

    // slot 0 / 1: DSP parameter index 0-31 of FX1 / FX2 as the type's stored integer;
    // frame > 0 times the change within the next block. slot 2: own parameter 0-11
    // (for 6 and 7 the host's pan byte: bit 7 on, bits 0-6 position).
    virtual void setParameterValue(int slot, int index, int value, int frame) noexcept;
    virtual int getParameterValue(int slot, int index) const noexcept;
    // dsp: slot * 35 + type (0-69).
    virtual int getDefaultParameterValue(int dsp, int index) const noexcept;

    // Applies queued timed changes, drops all eight gains to 0 (they rise again)
    // and resets both current DSPs. Called by the host on resume.
    virtual void reset() noexcept;
    // A level value stored at once (frame <= 0) or at a frame of the next block;
    // it does not affect processing.
    virtual void setLevel(int frame, float level) noexcept;
    virtual float getLevel() const noexcept;

    // inputs[4] and outputs[4] of at least `frames` samples (frames 0-32); outputs
    // must not alias inputs. enabled false makes the unit a bypass with its gains and pans.
    virtual void process(const float* const* inputs, float* const* outputs, int frames,
                         bool enabled) noexcept;
    // Whether slot 0 / 1's output pair carries signal (see the routings).
    virtual bool isActive(int slot) const noexcept;

    // Mix gain pair of a pan position: 1-101 (51 centre) gives (0.9980469 - u, u); 0 gives (0, 0).
    static std::pair<float, float> mixPanGains(int position) noexcept;

    // On (the default), a block of zero input from a state at rest is not processed but given
    // the outputs such a block produced before, which are the same bit for bit. Off processes
    // every block: the reference the skipping is checked against.
    void setIdleSkipping(bool on) noexcept {
        idleSkipping_ = on;
        idle_ = false;
    }
    // Whether the last block left the unit in a state from which zero blocks are skipped.
    bool isIdle() const noexcept { return idle_; }
    // Inspection.
    int currentRouting() const noexcept { return currentRouting_; }
    int requestedRouting() const noexcept { return requestedRouting_; }
    int effectType(int slot) const noexcept;
    const CV9fxDsp* currentDsp(int slot) const noexcept;

private:
    struct MemoryDeleter {
        void operator()(EffectWorkMemory* memory) const noexcept;
    };
    using RoutingRoutine = void (CV9fx::*)(const float* const*, float* const*, int, bool) noexcept;

    CV9fxDsp* dspOf(int slot, int type) const noexcept;
    CV9fxDsp* selectedDsp(int slot) const noexcept { return dspOf(slot, type_[slot]); }
    void setDspParameter(int slot, int index, int frame, float x) noexcept;
    void setOwnParameter(int index, float x) noexcept;
    void applyEffectType(int slot) noexcept;
    void updateRouting() noexcept;
    void setGainTarget(int gain, float target) noexcept;
    void setMixTargetsFromPans() noexcept;
    void setSlotInputTargets(int slot, float target) noexcept;
    void storeCurrentValues(int slot) noexcept;

    void scaleInputs(const float* const* inputs, int frames) noexcept;
    void processParallel(const float* const* inputs, float* const* outputs, int frames,
                         bool enabled) noexcept;
    void processSerialSide(const float* const* inputs, float* const* outputs, int frames,
                           bool enabled) noexcept;
    void processSerial(const float* const* inputs, float* const* outputs, int frames, bool enabled) noexcept;
    void countSilence(int slot, bool signal) noexcept;

    static constexpr int kGainCount = 8; // g0..g3 input gains, g4..g7 mix gains
    static constexpr int kBufferCount = 4;

    std::array<RoutingRoutine, zem::fx::kRoutingCount> routines_{};
    int currentRouting_ = 1;
    int requestedRouting_ = 1;
    std::array<int, zem::fx::kEffectSlotCount> type_{};
    std::array<float, zem::fx::kUnitParameterCount> ownValues_{}; // normalised
    std::array<int, zem::fx::kEffectSlotCount> panPosition_{};    // 0 off, 1-101

    // Memories are declared before the DSP objects so that the objects go first.
    std::array<std::unique_ptr<EffectWorkMemory, MemoryDeleter>, zem::fx::kEffectSlotCount> memory_{};
    std::array<std::unique_ptr<CV9fxDsp>, zem::fx::kDspCount> dsps_{}; // slot s type t at s * 35 + t
    std::array<CV9fxDsp*, zem::fx::kEffectSlotCount> current_{};
    std::array<std::array<float, zem::fx::kDspParameterCount>, zem::fx::kEffectSlotCount> stored_{};

    std::array<int, zem::fx::kEffectSlotCount> silence_{}; // silent blocks, 0..500
    bool secondInput_ = false;

    ParameterChangeQueue levelQueue_{zem::fx::kUnitQueueCapacity};
    float level_ = 0.0f;

    std::array<float, kGainCount> gain_{};
    std::array<float, kGainCount> addend_{};                             // (1 - 0.995) * target + 0.01
    alignas(16) float buffer_[kBufferCount][zem::fx::kMaxBlockFrames]{}; // A, B, C, D
    alignas(16) float mixGain_[4][zem::fx::kMaxBlockFrames]{};           // g4..g7 per sample

    // Idle skipping. A block whose inputs are all exact zeros, from a state that such a block
    // leaves unchanged (gains at rest, both DSPs stopped or the unit not enabled, nothing
    // queued), gives the same constant outputs as the last one did: the routine is then
    // skipped and those outputs written. The state is the one the last block left.
    struct IdleState {
        std::array<float, kGainCount> gain{};
        std::array<float, kGainCount> addend{};
        std::array<int, zem::fx::kEffectSlotCount> silence{};
        std::array<const CV9fxDsp*, zem::fx::kEffectSlotCount> dsp{};
        int routing = -1;
        bool enabled = false;
        bool secondInput = false;
        std::array<uint32_t, zem::fx::kEffectChannelCount> output{}; // bits of every output sample
    };
    bool atRest(bool enabled) const noexcept;
    IdleState idleState(bool enabled) const noexcept;
    static bool sameState(const IdleState& a, const IdleState& b) noexcept;
    bool idleSkipping_ = true;
    bool idle_ = false; // idleState_ holds a state from which a zero block changes nothing
    IdleState idleState_{};
};
