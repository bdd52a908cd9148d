/*
 * Checks MIDI message building as pure functions, then the sender that passes such messages on to
 * an app environment. The builders are compared with literal bytes, including channels and data
 * values outside their ranges. The sender tests build an environment around a fake clock and a
 * manual queue, queue a message, render one block and read what the recording instrument logged.
 * The services hold plain pointers to those locals, so each local is declared before the
 * environment and outlives it.
 */
#include "ui/perform/PerformMidi.h"

#include "app/bridge/AppEnvironment.h"
#include "app/bridge/BridgeFixtures.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/LayerClock.h"
#include "ui/perform/EnvironmentMidiSender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zem {
namespace {

// The channel keeps only its low four bits, so 17 gives 1 and -1 gives 15, while data values are
// clamped to 0..127 instead of wrapped.
TEST(PerformMidi, BuildsEachMessageWithTheChannelNibbleAndDataBytesInRange) {
    struct Row {
        const char* name;
        PerformMessage built;
        PerformMessage expected;
    };
    // A bend is split into seven low bits, then seven high bits: 8338 = 65 * 128 + 18, sent as
    // 0x12, 0x41.
    const Row rows[] = {
        {"note on", PerformMidi::noteOn(0, 60, 100), {0x90, 60, 100}},
        {"note on, channel 15", PerformMidi::noteOn(15, 127, 1), {0x9F, 127, 1}},
        {"note off has velocity 0", PerformMidi::noteOff(3, 64), {0x83, 64, 0}},
        {"bend centre", PerformMidi::pitchBend(0, 8192), {0xE0, 0x00, 0x40}},
        {"bend bottom", PerformMidi::pitchBend(0, 0), {0xE0, 0x00, 0x00}},
        {"bend top", PerformMidi::pitchBend(0, 16383), {0xE0, 0x7F, 0x7F}},
        {"bend LSB then MSB", PerformMidi::pitchBend(2, 8338), {0xE2, 0x12, 0x41}},
        {"controller", PerformMidi::controller(9, 1, 125), {0xB9, 1, 125}},
        {"channel 17 forms the nibble 1", PerformMidi::noteOn(17, 60, 100), {0x91, 60, 100}},
        {"a negative channel keeps to the nibble", PerformMidi::controller(-1, 2, 0), {0xBF, 2, 0}},
        // Out-of-range values never form a status byte in a data byte.
        {"note above 127", PerformMidi::noteOn(0, 200, 300), {0x90, 127, 127}},
        {"bend above 14 bits", PerformMidi::pitchBend(0, 20000), {0xE0, 0x7F, 0x7F}},
        {"bend below 0", PerformMidi::pitchBend(0, -5), {0xE0, 0x00, 0x00}},
        {"controller below 0", PerformMidi::controller(0, -3, -1), {0xB0, 0, 0}},
        {"pad note", PerformMidi::note(5, 60, 100), {0x95, 60, 100}},
        {"pad note of velocity 0 is a note-off", PerformMidi::note(5, 60, 0), {0x85, 60, 0}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.built, row.expected) << row.name;

    const std::array<PerformMessage, 16> off = PerformMidi::allNotesOff();
    for (int n = 0; n < 16; ++n) EXPECT_EQ(off[size_t(n)], (PerformMessage{uint8_t(0xB0 + n), 123, 0})) << n;
}

TEST(EnvironmentMidiSender, HandsTheMessageToTheBridgeQueueAndIgnoresAnEmptyOne) {
    test::FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    std::vector<std::string> log;
    BridgeServices services;
    services.clock = &clock;
    services.mainQueue = &queue;
    services.center = &center;
    // The factory captures the log by reference, so the log must outlive the instrument made here.
    services.pluginFactory = [&log] { return std::make_unique<test::RecordingVst>(log); };
    AppEnvironment environment(44100.0f, std::move(services));
    EnvironmentMidiSender sender(environment);

    const PerformMessage bend = PerformMidi::pitchBend(4, 8192);
    sender.queueMidi(0, {}); // nothing
    sender.queueMidi(0, bend);
    std::vector<float> left(256), right(256);
    float* outputs[2] = {left.data(), right.data()};
    environment.render(clock.ticks, {}, outputs, 256);

    // The message comes before the render at offset 0, and the empty one leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"midi e4 00 40 @0", "render 256"}));
}

TEST(EnvironmentMidiSender, ThePresentHostTimeIsTheLayerClocksInTicks) {
    test::FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    BridgeServices services;
    services.clock = &clock;
    services.mainQueue = &queue;
    services.center = &center;
    AppEnvironment environment(44100.0f, std::move(services));
    EnvironmentMidiSender sender(environment);

    // The layer clock is shared by the whole process, so its manual flag is put back at the end.
    ui::LayerClock& layerClock = ui::LayerClock::instance();
    const bool wasManual = layerClock.isManual();
    layerClock.setManual(true, 5.25);
    // One tick is a nanosecond: 5.25 s becomes 5,250,000,000.
    EXPECT_EQ(sender.hostTime(), 5'250'000'000u);
    layerClock.setManual(wasManual);
}

} // namespace
} // namespace zem
