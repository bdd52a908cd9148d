// The application's start-up up to sound: setupSynth with the build's wave data and
// factory banks (engine, session document with its backup, MIDI on a fake system,
// audio on the offline driver), then the first rendered slice of 512 frames; in
// milliseconds of wall time. Runs in a temporary HOME of its own.
#include "app/V9AppDelegate.h"
#include "app/audio/AudioIO.h"
#include "app/midi/MidiDeviceManager.h"
#include "platform/audio/OfflineAudioDriver.h"
#include "tests/support/FakeMidiSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void BM_SetupSynthToFirstSlice(benchmark::State& state) {
    QTemporaryDir home;
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share").constData(), 1);
    for (auto _ : state) {
        zem::V9AppDelegate::Services services;
        auto driver = std::make_unique<zem::OfflineAudioDriver>();
        zem::OfflineAudioDriver* offline = driver.get();
        services.audioBackend = std::move(driver);
        services.midiSystem = std::make_unique<zem::test::FakeMidiSystem>();
        zem::V9AppDelegate delegate(std::move(services));
        delegate.setupSynth();
        const std::span<const float> slice = offline->pull(512);
        benchmark::DoNotOptimize(slice.data());
        state.PauseTiming();
        delegate.terminateApp();
        zem::AudioIO::resetForTesting();
        zem::resetMidiDeviceManagerForTesting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetupSynthToFirstSlice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
