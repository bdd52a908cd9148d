// Controller learn and assignment: the learn state, the binding of a received
// controller number (0-95) to a track-parameter target (0-27) in the global
// record's assignment pairs, and the search of a target's controller.
// Main thread, and the render thread when the MIDI intake learns a controller:
// nothing here allocates, the pairs change under the engine lock and listeners
// hear of it after the lock is released.
#include "engine/host/CV9Host.h"

#include <array>

namespace zem {

namespace {

constexpr int32_t kLastTarget = 27;          // TrackParameterId 0-27
constexpr int32_t kBindableControllers = 96; // controllers 0-95
constexpr uint8_t kNoTarget = 255;           // read as -1
constexpr int32_t kLearnFromMidiMode = 1;

constexpr size_t targetByte(int32_t controller) {
    return GlobalRecord::kControllerAssign + 2 * size_t(controller);
}
constexpr size_t activeByte(int32_t controller) {
    return targetByte(controller) + 1;
}

struct AssignmentNote {
    int32_t assigned;
    int32_t target;
    int32_t controller;
};

} // namespace

void CV9Host::setControllerLearn(int32_t, int32_t learnMode, int32_t target, int32_t state) {
    controllerLearnMode.store(learnMode, std::memory_order_relaxed);
    controllerLearnTarget.store(target, std::memory_order_relaxed);
    controllerLearnState.store(state, std::memory_order_release);
}

int32_t CV9Host::getControllerLearnState() const {
    return controllerLearnState.load(std::memory_order_acquire);
}

void CV9Host::assignLearnedController(int32_t target, int32_t controller, int32_t, int32_t) {
    if (target < 0 || target > kLastTarget) return;
    const bool bindable = controller >= 0 && controller < kBindableControllers;

    // One binding can release the controller's old target, every other controller of
    // this target, then report the new pair: at most 1 + 96 + 1 reports.
    std::array<AssignmentNote, kBindableControllers + 2> notes;
    size_t noteCount = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        uint8_t* pairs = global->bytes;
        if (bindable && pairs[activeByte(controller)] == 1) {
            const int32_t old = int8_t(pairs[targetByte(controller)]);
            if (old <= kLastTarget) {
                pairs[targetByte(controller)] = kNoTarget;
                if (old != -1) notes[noteCount++] = {1, old, -1};
            }
        }
        for (int32_t c = 0; c < kBindableControllers; ++c) {
            if (pairs[activeByte(c)] == 1 && int8_t(pairs[targetByte(c)]) == target) {
                pairs[targetByte(c)] = kNoTarget;
                pairs[activeByte(c)] = 0;
                notes[noteCount++] = {0, target, -1};
            }
        }
        if (bindable) {
            pairs[targetByte(controller)] = uint8_t(target);
            pairs[activeByte(controller)] = 1;
            notes[noteCount++] = {1, target, controller};
        }
    }
    for (size_t i = 0; i < noteCount; ++i)
        notifyControllerAssigned(notes[i].assigned, notes[i].target, notes[i].controller);
}

int32_t CV9Host::findControllerOfTarget(int32_t target) {
    if (target < 0 || target > kLastTarget) return -1;
    std::lock_guard<EngineMutex> lock(engineLock);
    const uint8_t* pairs = global->bytes;
    for (int32_t c = 0; c < kBindableControllers; ++c)
        if (pairs[activeByte(c)] == 1 && int8_t(pairs[targetByte(c)]) == target) return c;
    return -1;
}

// The listener operation carries target and controller; whether the pair was bound
// or released shows in the controller (-1 for a release).
void CV9Host::notifyControllerAssigned(int32_t, int32_t target, int32_t controller) {
    notify([target, controller](CV9HostListener* l) { l->controllerAssigned(target, controller); });
}

// A controller change on a track's channel while learning from MIDI (render thread).
void CV9Host::learnControllerFromMidi(int, int controller) {
    if (getControllerLearnState() == 0) return;
    if (controllerLearnMode.load(std::memory_order_relaxed) != kLearnFromMidiMode) return;
    assignLearnedController(controllerLearnTarget.load(std::memory_order_relaxed), controller, 0, 0);
}

} // namespace zem
