// The session document's start-up restore and background save with a backup and both
// card libraries on disk: loadBackup and saveBackup, in milliseconds of wall time
// (both wait for the disk). Runs in a temporary HOME of its own.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"
#include "engine/host/ProgramParameterTable.h"

#include "app/documents/V9EditBuffer.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A temporary HOME with its XDG folders, an engine on a hand-drained main queue and an
// edit buffer whose backup and libraries have been written once.
struct Session {
    QTemporaryDir home;
    zem::ManualMainQueue queue;
    zem::NotificationCenter center;
    std::unique_ptr<zem::AppEnvironment> environment;
    std::unique_ptr<zem::V9EditBuffer> buffer;

    Session() {
        setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config").constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share").constData(), 1);
        setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + "/Documents").constData(), 1);
        zem::BridgeServices services;
        services.mainQueue = &queue;
        services.center = &center;
        environment = std::make_unique<zem::AppEnvironment>(44100.0f, std::move(services));
        zem::V9EditBuffer::Services bufferServices;
        bufferServices.center = &center;
        buffer = std::make_unique<zem::V9EditBuffer>(environment.get(), std::move(bufferServices));
        buffer->createNewSession("Bench Song");
        environment->getHost()->setProgramParameter(0, zem::kProgramVdf1Cutoff, 0, 37, 0);
        buffer->saveBackup();
    }
};

void BM_SaveBackup(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        if (!session.buffer->saveBackup()) state.SkipWithError("saveBackup failed");
    }
}
BENCHMARK(BM_SaveBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBackup(benchmark::State& state) {
    Session session;
    for (auto _ : state) session.buffer->loadBackup();
}
BENCHMARK(BM_LoadBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    setenv("ZEM_RESOURCE_DIR", "/nonexistent/zem-bench-resources", 0);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
