// MIDI intake: a dense controller stream decoded into the host event ring and
// drained at one block start, reported per message.
#include "engine/host/CV9Host.h"
#include "support/FakeOwner.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_MidiIntakeControllerStream(benchmark::State& state) {
    zem::test::FakeOwner owner;
    auto host = std::make_unique<zem::CV9Host>(&owner);
    host->setMode(zem::kHostModeMulti, 0);
    const int messages = int(state.range(0));
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < messages; ++i) {
            value = (value + 7) & 0x7F;
            host->processMidiEvent(0xB0 | (i & 7), (i & 1) ? 1 : 64, value, 0);
        }
        host->DrainEventQueue();
    }
    state.SetItemsProcessed(state.iterations() * messages);
}
BENCHMARK(BM_MidiIntakeControllerStream)->Arg(64)->Arg(512);

} // namespace
