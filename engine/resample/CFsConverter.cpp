#include "engine/resample/CFsConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace resample;

struct CFsConverter::WorkBlock {
    float deviceRate = 44100.0f; // Hz
    // Engine samples per device frame. Phase and ratio are kept in double so
    // that a 4,096-frame block accumulates no audible drift.
    double ratio = kEngineRate / 44100.0;
    int32_t blockSize = kEngineBlockFrames; // device frames
    double phase = 1.0;                     // in (0, 1] between calls, history positions
    int32_t fill = kResetFill;              // engine samples held per channel
    float table[kTableRows][kTaps] = {};
    float history[kMaxChannels][kHistoryFrames] = {};
    bool active[kMaxChannels] = {};
};

namespace {

// 4-term window over 387 points (n = 0..386), centred at 192.
double window(double n) {
    const double x = 2.0 * std::numbers::pi * n / 386.0;
    return 0.3635819 - 0.4891775 * std::cos(x) + 0.1365995 * std::cos(2.0 * x) -
           0.0106411 * std::cos(3.0 * x);
}

// Windowed sinc at m sixteenths of an engine sample.
double impulse(int m) {
    const double sinc = m == 0 ? 1.0 : std::sin(std::numbers::pi * m / 16.0) / (std::numbers::pi * m / 16.0);
    return sinc * window(192.0 - std::abs(m));
}

constexpr int32_t kLanes = 8;
static_assert(kTaps % kLanes == 0);

inline float saturate(float x) noexcept {
    if (x != x) {
        x = 0.0f; // NaN from the engine is heard as silence
    }
    x = std::clamp(x, -kSatInputLimit, kSatInputLimit);
    const float over = std::max(std::fabs(x) - kSatKnee, 0.0f);
    const float cube = over * over * over;
    return kSatGain * (x - std::copysign(cube, x));
}

// Sum of kTaps products in kLanes partial sums, so that the compiler can keep
// them in vector registers instead of one chain of dependent adds.
inline float dotTaps(const float* taps, const float* history) noexcept {
    float lanes[kLanes] = {};
    for (int32_t k = 0; k < kTaps; k += kLanes) {
        for (int32_t l = 0; l < kLanes; ++l) {
            lanes[l] += taps[k + l] * history[k + l];
        }
    }
    float sum = 0.0f;
    for (float lane : lanes) {
        sum += lane;
    }
    return sum;
}

inline float clampOutput(float y) noexcept {
    if (y != y) {
        return 0.0f;
    }
    return std::clamp(y, -1.0f, 1.0f);
}

} // namespace

CFsConverter::CFsConverter(CFsConvListener* listener)
    : listener_(listener), work_(std::make_unique<WorkBlock>()),
      ring_(std::make_unique<QueuedEvent[]>(kEventRingSize)) {
    buildTable();
    std::fill(std::begin(work_->active), std::end(work_->active), true);
    setBlockSize(kEngineBlockFrames);
}

CFsConverter::~CFsConverter() = default;

void CFsConverter::buildTable() {
    for (int p = 0; p < kTableRows; ++p) {
        for (int k = 0; k < kTaps; ++k) {
            work_->table[p][k] = static_cast<float>(impulse(kPhases * (k - 11) - p));
        }
    }
}

void CFsConverter::process(float**, float** outputs, int32_t frames) noexcept {
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    // The device block size is not raised here: that would make the engine
    // reallocate on the render thread. Large blocks are split instead.
    listener_->beginProcess();
    convertAdd(outputs, frames);
    listener_->endProcess();
}

void CFsConverter::processReplacing(float**, float** outputs, int32_t frames) noexcept {
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    convertReplace(outputs, frames);
}

void CFsConverter::processEvents(VstEvents* events) noexcept {
    if (events == nullptr || events->events == nullptr) {
        return;
    }
    constexpr double kMaxEventTime = 1 << 30; // engine samples; keeps countdowns in range
    for (int32_t e = 0; e < events->numEvents; ++e) {
        const VstEvent* event = events->events[e];
        if (event == nullptr || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = static_cast<const VstMidiEvent*>(event);
        if (ringCount_ == kEventRingSize) {
            flushEvents();
        }
        const double time = std::clamp(work_->ratio * event->deltaFrames, 0.0, kMaxEventTime);
        const auto byte = [midi](int index) {
            return static_cast<uint32_t>(static_cast<uint8_t>(midi->midiData[index]));
        };
        ring_[ringWrite_] = {static_cast<int32_t>(time), 0, byte(0) << 24 | byte(1) << 16 | byte(2) << 8};
        ringWrite_ = (ringWrite_ + 1) % kEventRingSize;
        ++ringCount_;
    }
}

// A full ring hands every queued message to the engine at once, oldest first,
// with its remaining time.
void CFsConverter::flushEvents() noexcept {
    while (ringCount_ > 0) {
        const QueuedEvent& event = ring_[ringRead_];
        listener_->processMidiEvent(event.message, std::max(event.time, 0));
        ringRead_ = (ringRead_ + 1) % kEventRingSize;
        --ringCount_;
    }
}

// Before each engine block: messages whose time falls in it go to the engine
// (at frame 0 of the block); once the oldest lies further ahead, every queued
// time moves one block nearer.
void CFsConverter::deliverDueEvents() noexcept {
    while (ringCount_ > 0) {
        const QueuedEvent& oldest = ring_[ringRead_];
        if (std::max(oldest.time, 0) > kEngineBlockFrames - 1) {
            for (int32_t n = 0, at = ringRead_; n < ringCount_; ++n) {
                ring_[at].time = std::max(ring_[at].time - kEngineBlockFrames, -kEngineBlockFrames);
                at = (at + 1) % kEventRingSize;
            }
            return;
        }
        const uint32_t message = oldest.message;
        ringRead_ = (ringRead_ + 1) % kEventRingSize;
        --ringCount_;
        listener_->processMidiEvent(message, 0);
    }
}

void CFsConverter::setSampleRate(float rate) {
    WorkBlock& w = *work_;
    if (std::isfinite(rate)) {
        w.deviceRate = std::clamp(rate, kMinDeviceRate, kMaxDeviceRate);
    }
    w.ratio = kEngineRate / w.deviceRate;
    w.phase = 1.0;
    w.fill = kResetFill;
    listener_->setSampleRate(static_cast<float>(kEngineRate));
}

void CFsConverter::setBlockSize(int32_t frames) {
    WorkBlock& w = *work_;
    w.blockSize = std::clamp(frames, kEngineBlockFrames, kMaxSliceFrames);
    w.phase = 1.0;
    w.fill = kResetFill;
    listener_->setBlockSize(kEngineBlockFrames);
    listener_->setHostBlockSize(w.blockSize);
}

float CFsConverter::getSampleRate() const {
    return work_->deviceRate;
}

int32_t CFsConverter::getBlockSize() const {
    return work_->blockSize;
}

void CFsConverter::reset() {
    WorkBlock& w = *work_;
    w.phase = 1.0;
    w.fill = kResetFill;
    for (auto& channel : w.history) {
        std::fill(channel, channel + kResetFill, 0.0f);
    }
}

void CFsConverter::setNumChannels(int32_t count) {
    numChannels_ = std::clamp(count, 0, kMaxChannels);
    std::fill(work_->active + numChannels_, work_->active + kMaxChannels, false);
}

void CFsConverter::setChannelActive(int32_t channel, bool on) {
    if (channel < 0 || channel >= numChannels_) {
        return;
    }
    // An inactive channel's history is not moved along, so all that the next
    // block reads (at least the reset fill) is cleared first.
    if (on && !work_->active[channel]) {
        clearHistoryStart(channel);
    }
    work_->active[channel] = on;
}

void CFsConverter::clearHistoryStart(int32_t channel) noexcept {
    float* history = work_->history[channel];
    std::fill(history, history + std::max(kResetFill, work_->fill), 0.0f);
}

bool CFsConverter::isChannelActive(int32_t channel) const {
    return channel >= 0 && channel < numChannels_ && work_->active[channel];
}

void CFsConverter::convertAdd(float** outputs, int32_t frames) noexcept {
    convert(outputs, frames, true);
}

void CFsConverter::convertReplace(float** outputs, int32_t frames) noexcept {
    convert(outputs, frames, false);
}

// Largest piece whose engine samples (r x frames, plus the interpolation reach
// and one block of look-ahead) fit in the history.
int32_t CFsConverter::maxPieceFrames() const noexcept {
    constexpr int32_t kReserve = kTaps + 2 * kEngineBlockFrames + 8; // engine samples
    const double fit = (kHistoryFrames - kReserve) / work_->ratio;
    return std::clamp(static_cast<int32_t>(fit), 1, kMaxSliceFrames);
}

void CFsConverter::convert(float** outputs, int32_t frames, bool add) noexcept {
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    const int32_t maxPiece = maxPieceFrames();
    float* piece[kMaxChannels] = {};
    for (int32_t done = 0; done < frames;) {
        const int32_t length = std::min(frames - done, maxPiece);
        for (int32_t ch = 0; ch < numChannels_; ++ch) {
            piece[ch] = outputs[ch] != nullptr ? outputs[ch] + done : nullptr;
        }
        convertPiece(piece, length, add);
        done += length;
    }
}

void CFsConverter::renderEngineBlock() noexcept {
    WorkBlock& w = *work_;
    float* engineOut[kMaxChannels];
    for (int32_t ch = 0; ch < kMaxChannels; ++ch) {
        engineOut[ch] = w.history[ch] + w.fill;
    }
    deliverDueEvents();
    listener_->processReplacing(nullptr, engineOut, kEngineBlockFrames);
    for (int32_t ch = 0; ch < kMaxChannels; ++ch) {
        if (w.active[ch]) {
            for (int32_t s = 0; s < kEngineBlockFrames; ++s) {
                engineOut[ch][s] = saturate(engineOut[ch][s]);
            }
        }
    }
    w.fill += kEngineBlockFrames;
}

void CFsConverter::convertPiece(float* const* outputs, int32_t frames, bool add) noexcept {
    WorkBlock& w = *work_;
    const double r = w.ratio;

    // Last history index this piece reads from (the interpolation reaches
    // kTaps - 1 samples beyond it).
    const double end = w.phase + r * frames;
    int32_t last = static_cast<int32_t>(std::floor(end));
    if (end == last) {
        --last;
    }
    while (last + kTaps >= w.fill && w.fill + kEngineBlockFrames <= kHistoryFrames) {
        renderEngineBlock();
    }

    double c = w.phase;
    for (int32_t s = 0; s < frames; ++s) {
        const auto j = static_cast<int32_t>(c);
        const double scaled = kPhases * (c - j);
        const auto p = static_cast<int32_t>(scaled);
        const auto t = static_cast<float>(scaled - p);
        // Blending the two phase rows first gives A + (B - A) t for every
        // channel with one set of taps.
        const float* rowA = w.table[p];
        const float* rowB = w.table[p + 1];
        float taps[kTaps];
        for (int32_t k = 0; k < kTaps; ++k) {
            taps[k] = rowA[k] + (rowB[k] - rowA[k]) * t;
        }
        for (int32_t ch = 0; ch < numChannels_; ++ch) {
            float* out = outputs[ch];
            if (!w.active[ch] || out == nullptr) {
                continue;
            }
            const float y = clampOutput(dotTaps(taps, w.history[ch] + j));
            out[s] = add ? out[s] + y : y;
        }
        c += r;
    }
    if (!add) {
        for (int32_t ch = 0; ch < numChannels_; ++ch) {
            if (!w.active[ch] && outputs[ch] != nullptr) {
                std::fill(outputs[ch], outputs[ch] + frames, 0.0f);
            }
        }
    }

    // Move the read position back to (0, 1] and drop what lies behind it.
    c -= last;
    w.fill -= last;
    while (c <= 0.0) {
        c += 1.0;
        ++w.fill;
        --last;
    }
    while (c > 1.0) {
        c -= 1.0;
        --w.fill;
        ++last;
    }
    w.phase = c;
    if (last > 0) {
        for (int32_t ch = 0; ch < kMaxChannels; ++ch) {
            if (w.active[ch]) {
                std::memmove(w.history[ch], w.history[ch] + last, sizeof(float) * w.fill);
            }
        }
    }
}
