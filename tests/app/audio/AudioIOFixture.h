// An audio I/O engine on the offline driver, a manual main queue, its own notification
// center and settings, and a listener that records what the engine hands it.
#pragma once

#include "app/audio/AudioIO.h"
#include "app/audio/AudioIOCompanion.h"
#include "app/audio/AudioIOListener.h"
#include "app/audio/AudioIOSettings.h"
#include "platform/audio/OfflineAudioDriver.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zem::test {

struct TestAudioSettings : AudioIOSettings {
    bool background = false;
    int64_t latency = 128;
    bool backgroundAudioEnabled() const override { return background; }
    int64_t audioIOBufferSize() const override { return latency; }
    std::string audioApi() const override { return "auto"; }
};

// Records slices, durations, rates and MIDI; writes channel c, frame k of slice s as
// 1 + c + 2k + 10,000 s so the interleaved result shows where each sample went.
class RecordingAudioListener : public AudioIOListener {
public:
    struct Slice {
        uint64_t hostTime;
        uint32_t frames;
        bool outputsCleared; // every output sample was 0 on entry
        size_t inputs;
    };
    struct Midi {
        std::vector<uint8_t> bytes;
        uint32_t offset;
    };

    RecordingAudioListener() { slices.reserve(4096); }

    void render(uint64_t hostTime, std::span<const float* const> inputs, std::span<float* const> outputs,
                uint32_t frames) override {
        bool cleared = true;
        for (float* out : outputs) {
            for (uint32_t k = 0; k < frames; ++k) {
                cleared = cleared && out[k] == 0.0f;
            }
        }
        const auto s = float(slices.size() % 64);
        for (size_t c = 0; c < outputs.size(); ++c) {
            for (uint32_t k = 0; k < frames; ++k) {
                outputs[c][k] = 1.0f + float(c) + 2.0f * float(k) + 10000.0f * s;
            }
        }
        if (slices.size() < slices.capacity()) {
            slices.push_back({hostTime, frames, cleared, inputs.size()});
        }
        if (clockTicks != nullptr) {
            *clockTicks += renderCost;
        }
    }
    void receiveMidiAtOffset(std::span<const uint8_t> bytes, uint32_t offset) override {
        midi.push_back({{bytes.begin(), bytes.end()}, offset});
    }
    void receiveMidiAtTime(uint32_t, std::span<const uint8_t>, uint64_t) override {}
    void ioBufferDurationChanged(double nanoseconds) override { durations.push_back(nanoseconds); }
    void sampleRateChanged(double rate) override {
        rates.push_back(rate);
        runningAtRateChange.push_back(driver != nullptr && driver->isRunning());
    }

    std::vector<Slice> slices;
    std::vector<Midi> midi;
    std::vector<double> durations; // ns
    std::vector<double> rates;     // Hz
    std::vector<bool> runningAtRateChange;
    const OfflineAudioDriver* driver = nullptr;
    uint64_t* clockTicks = nullptr; // advanced by renderCost per slice when set
    uint64_t renderCost = 0;
};

class AudioIOFixture : public ::testing::Test {
protected:
    // A fake host clock for timing the callback.
    static inline uint64_t fakeTicks = 0;
    static uint64_t fakeClock() noexcept { return fakeTicks; }

    void make(float rate = 44100.0f) {
        auto owned = std::make_unique<OfflineAudioDriver>();
        driver = owned.get();
        if (driverSetup) {
            driverSetup(*driver);
        }
        listener.driver = driver;
        io = std::make_unique<AudioIO>(
            std::move(owned), false, rate,
            AudioIOServices{&queue, &center, &settings, &AudioIOFixture::fakeClock});
    }

    // The start-up's order, with the listener and the settings' buffer size.
    void startUp(int32_t frames) {
        io->setListener(&listener);
        io->setBufferFrames(frames);
        ASSERT_TRUE(io->buildGraph());
        io->start();
        queue.drain();
    }

    std::function<void(OfflineAudioDriver&)> driverSetup; // before the engine opens anything
    ManualMainQueue queue;
    NotificationCenter center;
    TestAudioSettings settings;
    RecordingAudioListener listener;
    OfflineAudioDriver* driver = nullptr;
    std::unique_ptr<AudioIO> io;
};

} // namespace zem::test
