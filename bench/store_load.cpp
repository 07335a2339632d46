// How long a document load of the heavy semester takes, against what the
// JSON library alone needs for the same files.
//
//   FullLoad          a load into a scratch store, every document applied
//                     (the classification exchange answered in-process, so
//                     the figure is the program's own work), as long as the
//                     student waits for it: the program frees the snapshot
//                     on the load queue after the hand-over, so its teardown
//                     is timed apart (teardown_ms, wall); rss_mib is this
//                     process while loading, kept_rss_mib with one load kept
//                     and freed memory handed back
//   UnchangedReload   a load whose document signature did not change
//   JsonParseOnly     nlohmann-json parsing the documents the load reads
//   LoadToParseRatio  FullLoad / JsonParseOnly, timed in turn within each
//                     iteration so a machine that speeds up or slows down
//                     moves both alike; both as processor time of this
//                     thread (the load runs on it), which other programs on
//                     a busy machine do not inflate, and as wall time; the
//                     snapshot's teardown is left out as in FullLoad
//
// Build: part of the normal build (target store_load_bench); not a test.
// Run:   build/bench/store_load_bench --benchmark_repetitions=5
//        --benchmark_report_aggregates_only=true    (quote the medians)
#include "heavy_project.h"

#include "core/store/whistle_store.h"
#include "platform/bundle.h"
#include "platform/heap_release.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace fw::bench {
namespace {

HeavyProject& project()
{
    static HeavyProject heavy;
    return heavy;
}

StoreServices inProcessServices()
{
    StoreServices services;
    services.personalContext = classifyInProcess;
    return services;
}

WhistleStore::Snapshot fullLoad()
{
    return WhistleStore::buildSnapshot(project().path(), project().python(), QString(), inProcessServices());
}

void parseAll(const DocumentBytes& bytes)
{
    for (const std::string& text : bytes.documents)
        benchmark::DoNotOptimize(Json::parse(text, nullptr, false));
    for (const std::string& line : bytes.logLines)
        benchmark::DoNotOptimize(Json::parse(line, nullptr, false));
}

// Resident and peak resident memory of this process, in MiB.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FullLoad(benchmark::State& state)
{
    std::size_t tasks = 0;
    double teardown = 0;
    for (auto _ : state) {
        WhistleStore::Snapshot snapshot = fullLoad();
        state.PauseTiming();
        const bool published = !snapshot.store->generation().isEmpty();
        tasks = static_cast<std::size_t>(snapshot.store->tasks().size());
        state.counters["rss_mib"] = statusMiB("VmRSS");
        const double start = wallSeconds();
        snapshot.store.reset();
        teardown += wallSeconds() - start;
        state.ResumeTiming();
        if (!published) {
            state.SkipWithError("the heavy load published no snapshot");
            return;
        }
    }
    state.counters["teardown_ms"] = benchmark::Counter(teardown * 1000, benchmark::Counter::kAvgIterations);
    state.counters["tasks"] = static_cast<double>(tasks);
    state.counters["peak_rss_mib"] = statusMiB("VmHWM");
    // What one published load keeps: one snapshot held, the rest freed and
    // handed back to the system as the store does once loads are quiet.
    const WhistleStore::Snapshot kept = fullLoad();
    releaseFreedHeapPages();
    state.counters["kept_rss_mib"] = statusMiB("VmRSS");
}

void UnchangedReload(benchmark::State& state)
{
    const QString signature = fullLoad().signature;
    for (auto _ : state) {
        WhistleStore::Snapshot snapshot =
            WhistleStore::buildSnapshot(project().path(), project().python(), signature, inProcessServices());
        if (snapshot.signature != signature || !snapshot.consistent) {
            state.SkipWithError("the documents changed under the benchmark");
            return;
        }
    }
}

void JsonParseOnly(benchmark::State& state)
{
    const DocumentBytes bytes = readLoadedDocuments(project().path());
    for (auto _ : state)
        parseAll(bytes);
    state.counters["mib"] = static_cast<double>(bytes.totalBytes) / (1024.0 * 1024.0);
}

double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void LoadToParseRatio(benchmark::State& state)
{
    const DocumentBytes bytes = readLoadedDocuments(project().path());
    double loadCpu = 0, parseCpu = 0, loadWall = 0, parseWall = 0, teardownCpu = 0;
    for (auto _ : state) {
        const double cpu0 = threadCpuSeconds(), wall0 = wallSeconds();
        WhistleStore::Snapshot snapshot = fullLoad();
        benchmark::DoNotOptimize(snapshot);
        const double cpu1 = threadCpuSeconds(), wall1 = wallSeconds();
        snapshot.store.reset();
        const double cpu1b = threadCpuSeconds(), wall1b = wallSeconds();
        parseAll(bytes);
        const double cpu2 = threadCpuSeconds(), wall2 = wallSeconds();
        loadCpu += cpu1 - cpu0;
        parseCpu += cpu2 - cpu1b;
        teardownCpu += cpu1b - cpu1;
        loadWall += wall1 - wall0;
        parseWall += wall2 - wall1b;
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["load_cpu_ms"] = benchmark::Counter(loadCpu * 1000, perIteration);
    state.counters["parse_cpu_ms"] = benchmark::Counter(parseCpu * 1000, perIteration);
    state.counters["teardown_cpu_ms"] = benchmark::Counter(teardownCpu * 1000, perIteration);
    state.counters["ratio_cpu"] = parseCpu > 0 ? loadCpu / parseCpu : 0;
    state.counters["ratio_wall"] = parseWall > 0 ? loadWall / parseWall : 0;
}

BENCHMARK(FullLoad)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(UnchangedReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(JsonParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadToParseRatio)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace fw::bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::Bundle::overrideRootForTesting(QStringLiteral(FW_BENCH_BUNDLE_DIR));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fw::bench::project(); // the stand-in's sync runs before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
