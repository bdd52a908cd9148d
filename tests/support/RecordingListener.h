// Test listener that records every host notification as text, e.g. "noteOff 60 0".
#pragma once

#include "engine/host/CGVTHostListener.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zem::test {

// Each callback hands its own name and arguments to record(), which either adds one text to the
// sink or, after countOnly(), only raises a counter. The text form lets a test compare whole
// sequences as strings. The atomic member rules out copying, so sink cannot end up pointing into
// another listener's own list.
class RecordingListener : public CV9HostListener {
public:
    // With a shared list, several listeners write into one sequence, which shows the order of
    // calls between them; the tag tells them apart. The list must outlive the listener's use of
    // it. Without one, sink points at the listener's own list.
    explicit RecordingListener(std::string tag = {}, std::vector<std::string>* shared = nullptr)
        : tag(std::move(tag)), sink(shared ? shared : &own) {}

    // Counting only: every notification adds one to calls() and records nothing, so
    // that the listener may be called from several threads.
    void countOnly() { counting = true; }
    // Relaxed order is enough for a bare count; for a final total, join the calling threads first.
    long calls() const { return callCount.load(std::memory_order_relaxed); }

    // With a shared list this includes the other listeners' events, and clear() removes theirs
    // too.
    const std::vector<std::string>& events() const { return *sink; }
    // Leaves the count behind calls() as it is.
    void clear() { sink->clear(); }
    // Events whose text starts with the given operation name.
    std::vector<std::string> eventsNamed(const std::string& name) const;

    // The spare events are recorded like the others, so an unexpected one shows up when a test
    // compares the full list.
    void spareEventA() override { record("spareEventA"); }
    // The new value comes first: going from mode 0 to 1 reads "modeChanged 1 0".
    void modeChanged(int32_t newMode, int32_t oldMode) override { record("modeChanged", newMode, oldMode); }
    void programNumberChanged(int32_t newNumber, int32_t oldNumber) override {
        record("programNumberChanged", newNumber, oldNumber);
    }
    void sessionChanged() override { record("sessionChanged"); }
    void spareEventB() override { record("spareEventB"); }
    void spareEventC() override { record("spareEventC"); }
    void noteOn(int32_t key, int32_t velocity) override { record("noteOn", key, velocity); }
    void noteOff(int32_t key, int32_t velocity) override { record("noteOff", key, velocity); }
    void allSoundOff() override { record("allSoundOff"); }
    void allNotesOff() override { record("allNotesOff"); }
    void spareEventD() override { record("spareEventD"); }
    void modulationWheelChanged(int32_t controller, int32_t value) override {
        record("modulationWheelChanged", controller, value);
    }
    // The two parts are recorded separately, lsb first, without joining them into one bend value.
    void pitchBendChanged(int32_t lsb, int32_t msb) override { record("pitchBendChanged", lsb, msb); }
    void spareEventE() override { record("spareEventE"); }
    void spareEventF() override { record("spareEventF"); }
    void spareEventG() override { record("spareEventG"); }
    void spareEventH() override { record("spareEventH"); }
    void combinationRenamed() override { record("combinationRenamed"); }
    void keyChaseChanged(int32_t track, int32_t value) override { record("keyChaseChanged", track, value); }
    void masterEffectSelectChanged(int32_t value) override { record("masterEffectSelectChanged", value); }
    void insertEffectSelectChanged(int32_t value) override { record("insertEffectSelectChanged", value); }
    void vdfSelectChanged(int32_t track, int32_t value) override { record("vdfSelectChanged", track, value); }
    void vdfEgSelectChanged(int32_t track, int32_t value) override {
        record("vdfEgSelectChanged", track, value);
    }
    void vdaSelectChanged(int32_t track, int32_t value) override { record("vdaSelectChanged", track, value); }
    void allTrackProgramsCleared() override { record("allTrackProgramsCleared"); }
    void trackProgramCleared() override { record("trackProgramCleared"); }
    void sysExImported() override { record("sysExImported"); }
    // Holds just the track number; a test that needs the new on or off state must ask elsewhere.
    void trackOnOffChanged(int32_t track) override { record("trackOnOffChanged", track); }
    // The text gives the parameter's id but not its new value, as in the other parameter callbacks
    // below.
    void trackParameterChanged(int32_t track, int32_t parameterId) override {
        record("trackParameterChanged", track, parameterId);
    }
    void programParameterChanged(int32_t track, int32_t parameterId) override {
        record("programParameterChanged", track, parameterId);
    }
    void masterEffectRoutingParameterChanged(int32_t parameterId) override {
        record("masterEffectRoutingParameterChanged", parameterId);
    }
    void masterEffectParameterChanged(int32_t effectNumber, int32_t parameterId) override {
        record("masterEffectParameterChanged", effectNumber, parameterId);
    }
    void insertEffectRoutingParameterChanged(int32_t track, int32_t parameterId) override {
        record("insertEffectRoutingParameterChanged", track, parameterId);
    }
    // Numbers follow the argument order, so track 2, effect 0, parameter 5 reads
    // "insertEffectParameterChanged 2 0 5".
    void insertEffectParameterChanged(int32_t track, int32_t effectNumber, int32_t parameterId) override {
        record("insertEffectParameterChanged", track, effectNumber, parameterId);
    }
    void programRenamed(int32_t track) override { record("programRenamed", track); }
    void currentTrackChanged(int32_t track) override { record("currentTrackChanged", track); }
    void multisoundRenamed() override { record("multisoundRenamed"); }
    void spareEventI() override { record("spareEventI"); }
    void combinationChanged() override { record("combinationChanged"); }
    void currentCombinationNameChanged() override { record("currentCombinationNameChanged"); }
    void spareEventJ() override { record("spareEventJ"); }
    void programChanged(int32_t track) override { record("programChanged", track); }
    void programNameChanged(int32_t track) override { record("programNameChanged", track); }
    void spareEventK() override { record("spareEventK"); }
    void multisoundNameChanged() override { record("multisoundNameChanged"); }
    void multisoundNameChanged2() override { record("multisoundNameChanged2"); }
    void multisoundNameChanged3() override { record("multisoundNameChanged3"); }
    void trackChannelMessage(int32_t track) override { record("trackChannelMessage", track); }
    void trackNoteOn(int32_t track, int32_t key) override { record("trackNoteOn", track, key); }
    void trackNoteOff(int32_t track, int32_t key) override { record("trackNoteOff", track, key); }
    // The key is not part of this event; only track and velocity are recorded.
    void trackNoteVelocity(int32_t track, int32_t velocity) override {
        record("trackNoteVelocity", track, velocity);
    }
    void trackVelocityReleased(int32_t track, int32_t velocity) override {
        record("trackVelocityReleased", track, velocity);
    }
    void controllerAssigned(int32_t target, int32_t controller) override {
        record("controllerAssigned", target, controller);
    }
    void browserStatusChanged(int32_t browserType) override { record("browserStatusChanged", browserType); }
    void browserStatusWritten(int32_t browserType) override { record("browserStatusWritten", browserType); }
    void previewStateChanged(int32_t value) override { record("previewStateChanged", value); }
    // noteEvent1 to noteEvent8 differ only in the recorded name; the arguments are stored alike.
    void noteEvent1(int32_t track, int32_t value) override { record("noteEvent1", track, value); }
    void noteEvent2(int32_t track, int32_t value) override { record("noteEvent2", track, value); }
    void noteEvent3(int32_t track, int32_t value) override { record("noteEvent3", track, value); }
    void noteEvent4(int32_t track, int32_t value) override { record("noteEvent4", track, value); }
    void noteEvent5(int32_t track, int32_t value) override { record("noteEvent5", track, value); }
    void noteEvent6(int32_t track, int32_t value) override { record("noteEvent6", track, value); }
    void noteEvent7(int32_t track, int32_t value) override { record("noteEvent7", track, value); }
    void noteEvent8(int32_t track, int32_t value) override { record("noteEvent8", track, value); }
    void spareEventL() override { record("spareEventL"); }

private:
    // Joins the optional tag and colon, the name, then a space and a decimal number per argument.
    // With tag "a", noteOn(60, 100) becomes "a:noteOn 60 100"; with no arguments the text ends at
    // the name.
    template <class... A> void record(const char* name, A... args) {
        // Returns before the list is touched: push_back from several threads would be a data race,
        // while the atomic add is not.
        if (counting) {
            callCount.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        std::string text = tag.empty() ? std::string(name) : tag + ":" + name;
        ((text.push_back(' '), text.append(std::to_string(int32_t(args)))), ...);
        sink->push_back(std::move(text));
    }

    // Must not contain a colon, because eventsNamed() takes the text after the first colon as the
    // name.
    std::string tag;
    std::vector<std::string> own;
    // Either own or the caller's list, never null.
    std::vector<std::string>* sink;
    // A plain bool, so countOnly() has to run before other threads start calling.
    bool counting = false;
    std::atomic<long> callCount{0};
};

} // namespace zem::test
