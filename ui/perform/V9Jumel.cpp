/*
 * Converts positions on two pads into notes, MIDI messages and host parameter writes. The pitch
 * pad turns a position into a chord and compares it with the notes already sounding, so the
 * delegate hears just the differences. The parameter pad saves the current values on going down,
 * writes positions as offsets from them and writes them back on going up; hold keeps it down
 * between touches. Joystick mode saves nothing: it sends MIDI through the sender and recentres on
 * release. The other modes need the host that setEnvironment fetches.
 */
#include "ui/perform/V9Jumel.h"

#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "engine/host/TrackParameters.h"
#include "scale/ScaleHost.h"
#include "ui/perform/EnvironmentMidiSender.h"
#include "ui/perform/PerformMidi.h"
#include "ui/perform/V9JumelDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zem {
namespace {

constexpr int kPadMax = 127;
constexpr float kOffsetScale = 0.7874016f;    // 100 / 127: the pad's 0-127 over an offset range of 100
constexpr float kBendScale = 146.26787f;      // 8191 / 56: the bend range over the pad beyond the dead zone
constexpr float kControllerScale = 1.984375f; // 127 / 64
// Positions 56 to 72 therefore all leave the bend at its centre.
constexpr int kBendDeadZone = 9;              // |x - 64| below this bends nothing

// Effect routing ids of the two wet levels per axis, in the order they are written.
constexpr int32_t kWetX[] = {2, 3};
constexpr int32_t kWetY[] = {4, 5};

bool onPad(int x, int y) {
    return x >= 0 && x <= kPadMax && y >= 0 && y <= kPadMax;
}

// -50 at the left or bottom edge, 0 at the centre, +50 at the right or top edge.
int32_t offsetOf(int position) {
    // Position 96 scales to 75.59, rounds to 76 and gives +26; 63 and 64 both round to 50 and give
    // 0.
    return int32_t(std::lround(float(position) * kOffsetScale)) - 50;
}

} // namespace

V9Jumel::V9Jumel() = default;
V9Jumel::~V9Jumel() = default;

void V9Jumel::setEnvironment(AppEnvironment* environment) {
    environment_ = environment;
    retrieveHost();
    // The assignment destroys the previous environment sender, so sender_ must be repointed right
    // after it; that also replaces a sender set through setMidiSender.
    environmentSender_ =
        environment != nullptr ? std::make_unique<EnvironmentMidiSender>(*environment) : nullptr;
    sender_ = environmentSender_.get();
}

void V9Jumel::retrieveHost() {
    // The pointer is cached, so a different host in the environment is seen here after another
    // call.
    host_ = environment_ != nullptr ? environment_->getHost() : nullptr;
}

// ---- Pitch pad ----

void V9Jumel::pitchPadTouched(int x, int y) {
    playPitchPad(x, y);
}

void V9Jumel::pitchPadTouchMoved(int x, int y) {
    playPitchPad(x, y);
}

void V9Jumel::playPitchPad(int x, int y) {
    if (scale_ == nullptr || !onPad(x, y)) return;
    const int voices = scale_->voiceCount();
    // Splits the height into 2 * voices + 1 bands. With 3 voices, y 0 gives -3 and y 64 gives 448
    // / 127 = 3, so 0; y 127 gives 4, which the clamp brings back to 3.
    const int inversion = std::clamp((2 * voices + 1) * y / kPadMax - voices, -voices, voices);
    if (x == previousPad0X_ && inversion == previousVariation_) return;
    previousPad0X_ = x;
    previousVariation_ = inversion;

    // Two octaves of chords plus the next root across the pad.
    const int lastColumn = 2 * scale_->steps();
    // With 7 steps lastColumn is 14: x 64 gives 960 / 127 = column 7, and x 127 would give 15
    // without the limit.
    const int column = std::min((lastColumn + 1) * x / kPadMax, lastColumn);
    const Chord chord = scale_->voicedChordAt(column, inversion);

    // Marking by pitch merges chord voices that share a note and drops those outside 0-127.
    std::array<bool, kNoteCount> marked{};
    for (int i = 0; i < std::clamp(chord.Count, 0, 4); ++i) {
        const int note = chord.Notes[i];
        if (note >= 0 && note < kNoteCount) marked[std::size_t(note)] = true;
    }
    // Notes shared with the previous chord ring on, because noteOn skips a held note; noteOff
    // likewise skips silent ones, so the whole range can be walked.
    for (int note = 0; note < kNoteCount; ++note) {
        if (marked[std::size_t(note)])
            noteOn(note);
        else
            noteOff(note);
    }
}

void V9Jumel::pitchPadTouchReleased(int, int) {
    for (int note = 0; note < kNoteCount; ++note) noteOff(note);
    // Clearing the column lets the next touch play even when it lands on the same spot.
    previousPad0X_ = -1;
}

void V9Jumel::noteOn(int note) {
    if (note < 0 || note >= kNoteCount) return;
    int32_t& count = stackNotes_[std::size_t(note)];
    if (count != 0) return; // a held note is not struck again
    if (delegate_ != nullptr) delegate_->noteOn(*this, note);
    // The count is kept even without a delegate, so stackNotes still shows what is held.
    count = 1;
}

void V9Jumel::noteOff(int note) {
    if (note < 0 || note >= kNoteCount) return;
    int32_t& count = stackNotes_[std::size_t(note)];
    if (count <= 0) return;
    // noteOn never raises a count above 1, so a held note is reported released once.
    for (int i = 0; i < count; ++i)
        if (delegate_ != nullptr) delegate_->noteOff(*this, note);
    count = 0;
}

// ---- Parameter pad ----

void V9Jumel::paramPadTouched(int x, int y) {
    if (!onPad(x, y)) return;
    // Under hold the pad is already down, so a new touch keeps offsetting from the values saved
    // when it went down.
    if (!isParameterHold_) setIsParamPadDown(true);
    paramPadTouchMoved(x, y);
}

void V9Jumel::paramPadTouchReleased(int, int) {
    if (!isParameterHold_) setIsParamPadDown(false);
    // The next touch applies its first position even when it lands where this one ended.
    lastParamX_ = -1;
    lastParamY_ = -1;
}

void V9Jumel::setIsParamPadDown(bool down) {
    // Acting on changes of state alone matters: saving again while down would take the already
    // shifted values as the new base.
    if (!isParamPadDown_ && down) prepareParamPad();
    if (isParamPadDown_ && !down) releaseParamPad();
    isParamPadDown_ = down;
}

void V9Jumel::setParamPadMode(int32_t mode) {
    if (mode < 0 || mode >= kParamPadModeCount) return;
    if (isParamPadDown_) {
        // The release must run before the mode changes, since releaseParamPad picks the parameters
        // to restore by the current mode; the new mode then saves its own.
        releaseParamPad();
        paramPadMode_ = mode;
        prepareParamPad();
    } else {
        paramPadMode_ = mode;
    }
}

void V9Jumel::setIsParameterHold(bool hold) {
    // Hold acts as a press of its own: turning it on saves the values before a finger lands, and
    // turning it off restores them.
    isParameterHold_ = hold;
    setIsParamPadDown(hold);
}

void V9Jumel::paramPadTouchMoved(int x, int y) {
    if (!onPad(x, y)) return;
    if (x == lastParamX_ && y == lastParamY_) return;
    lastParamX_ = x;
    lastParamY_ = y;
    const TrackMask mask = jumelMask();
    if (paramPadMode_ == kParamPadJoystick) {
        sendJoystickValue(x, y);
        return;
    }

    const int32_t dx = offsetOf(x), dy = offsetOf(y);
    std::array<int32_t, kTrackCount> xs{}, ys{};
    switch (paramPadMode_) {
    case kParamPadOsc:
        for (int t = 0; t < kTrackCount; ++t) {
            // The base stays untouched by the clamp, so dragging back undoes an overshoot exactly.
            // A saved level of 80 with dy +30 is written as 100, and with dy 0 as 80 again.
            xs[std::size_t(t)] = std::clamp(lastXValue_[std::size_t(t)] + dx, -50, 50);
            ys[std::size_t(t)] = std::clamp(lastYValue_[std::size_t(t)] + dy, 0, 100);
        }
        writeTracks(mask, kTrackOscBalanceOffset, kTrackLevel, xs, ys);
        break;
    case kParamPadFilter:
        for (int t = 0; t < kTrackCount; ++t) {
            xs[std::size_t(t)] = std::clamp(lastXValue_[std::size_t(t)] + dx, -50, 50);
            ys[std::size_t(t)] = std::clamp(lastYValue_[std::size_t(t)] + dy, -50, 50);
        }
        writeTracks(mask, kTrackCutoffOffset, kTrackResonanceOffset, xs, ys);
        break;
    case kParamPadEffect: {
        const int32_t wetX = std::clamp(lastXValue_[0] + dx, 0, 100);
        const int32_t wetY = std::clamp(lastYValue_[0] + dy, 0, 100);
        // Both routings of an axis get the same level, worked out from the single average saved
        // for them.
        for (int32_t id : kWetX) setEffectRouting(id, wetX);
        for (int32_t id : kWetY) setEffectRouting(id, wetY);
        break;
    }
    default:
        break;
    }
}

void V9Jumel::prepareParamPad() {
    if (host_ == nullptr) return;
    switch (paramPadMode_) {
    case kParamPadOsc:
    case kParamPadFilter: {
        const bool osc = paramPadMode_ == kParamPadOsc;
        for (int t = 0; t < kTrackCount; ++t) {
            lastXValue_[std::size_t(t)] =
                host_->getTrackParameter(t, osc ? kTrackOscBalanceOffset : kTrackCutoffOffset, 0, 0);
            lastYValue_[std::size_t(t)] =
                host_->getTrackParameter(t, osc ? kTrackLevel : kTrackResonanceOffset, 0, 0);
        }
        break;
    }
    case kParamPadEffect:
        // The shift drops a half: levels 30 and 45 are saved as 37.
        lastXValue_[0] = (effectRouting(kWetX[0]) + effectRouting(kWetX[1])) >> 1;
        lastYValue_[0] = (effectRouting(kWetY[0]) + effectRouting(kWetY[1])) >> 1;
        break;
    default:
        break;
    }
}

void V9Jumel::releaseParamPad() {
    switch (paramPadMode_) {
    case kParamPadJoystick:
        // The pad's centre gives the resting bend and sets both controllers to 0.
        sendJoystickValue(64, 64);
        break;
    case kParamPadOsc:
        writeTracks(jumelMask(), kTrackOscBalanceOffset, kTrackLevel, lastXValue_, lastYValue_);
        break;
    case kParamPadFilter:
        writeTracks(jumelMask(), kTrackCutoffOffset, kTrackResonanceOffset, lastXValue_, lastYValue_);
        break;
    case kParamPadEffect:
        for (int32_t id : kWetX) setEffectRouting(id, lastXValue_[0]);
        for (int32_t id : kWetY) setEffectRouting(id, lastYValue_[0]);
        break;
    default:
        break;
    }
}

void V9Jumel::sendJoystickValue(int x, int y) {
    const int channel = currentMidiCh();

    int bend = PerformMidi::kBendCentre;
    const int distance = std::abs(x - 64);
    if (distance >= kBendDeadZone) {
        // Subtracting 8 makes the bend start gently past the dead zone: x 73 is 9 away, so one
        // step of 146 gives 8338. At x 0 the 56 steps give 8191 and a bend of 1.
        const float step = std::round(float(distance - 8) * kBendScale);
        const float sum =
            x <= 64 ? float(PerformMidi::kBendCentre) - step : float(PerformMidi::kBendCentre) + step;
        bend = int(sum);
    }
    processMidiNow(PerformMidi::pitchBend(channel, bend));

    // The upper half drives controller 1 and the lower half controller 2: y 127 gives 125 on the
    // first, y 0 gives 127 on the second.
    const int amount = std::abs(int(std::lround(float(y - 64) * kControllerScale)));
    // Both controllers are sent each time, so crossing the centre sets the one left behind to 0.
    processMidiNow(PerformMidi::controller(channel, 1, y >= 64 ? amount : 0));
    processMidiNow(PerformMidi::controller(channel, 2, y >= 64 ? 0 : amount));
}

void V9Jumel::processMidiNow(std::span<const uint8_t> bytes) {
    if (bytes.empty() || sender_ == nullptr) return;
    sender_->sendNow(bytes);
}

int V9Jumel::currentMidiCh() const {
    if (host_ == nullptr) return 0;
    return host_->getTrackParameter(host_->getCurrentTrack(), kTrackMidiChannel, 0, 0) & 0x0F;
}

V9Jumel::TrackMask V9Jumel::jumelMask() const {
    TrackMask mask{};
    // Without a host the mask stays all zero and selects no track.
    if (host_ == nullptr) return mask;
    const int channel = currentMidiCh();
    for (int t = 0; t < kTrackCount; ++t)
        mask[std::size_t(t)] =
            (host_->getTrackParameter(t, kTrackMidiChannel, 0, 0) & 0x0F) == channel ? 1 : 0;
    return mask;
}

// ---- Helpers ----

void V9Jumel::writeTracks(const TrackMask& mask, int32_t xId, int32_t yId,
                          const std::array<int32_t, kTrackCount>& xs,
                          const std::array<int32_t, kTrackCount>& ys) {
    if (host_ == nullptr) return;
    for (int t = 0; t < kTrackCount; ++t) {
        if (mask[std::size_t(t)] == 0) continue;
        host_->setTrackParameter(t, xId, 0, xs[std::size_t(t)], 0);
        host_->setTrackParameter(t, yId, 0, ys[std::size_t(t)], 0);
    }
}

bool V9Jumel::effectOnInsert() const {
    // Reads host_ unchecked, so callers must test it for null first, as both routing helpers do.
    return host_->getMode() == kHostModeProgram;
}

int32_t V9Jumel::effectRouting(int32_t id) const {
    if (host_ == nullptr) return 0;
    return effectOnInsert() ? host_->getInsertEffectRoutingParameter(0, id, 0)
                            : host_->getMasterEffectRoutingParameter(id, 0);
}

void V9Jumel::setEffectRouting(int32_t id, int32_t value) {
    if (host_ == nullptr) return;
    if (effectOnInsert())
        host_->setInsertEffectRoutingParameter(0, id, 0, value, 0);
    else
        host_->setMasterEffectRoutingParameter(id, 0, value);
}

} // namespace zem
