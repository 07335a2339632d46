// How long a document load of the heavy semester takes, against what the
// JSON library alone needs for the same files.
//
//   FullLoad          a load into a scratch store, every document applied
//                     (the classification exchange answered in-process, so
//                     the figure is the program's own work)
//   UnchangedReload   a load whose document signature did not change
//   JsonParseOnly     nlohmann-json parsing the documents the load reads
//   LoadToParseRatio  FullLoad / JsonParseOnly, timed in turn within each
//                     iteration so a machine that speeds up or slows down
//                     moves both alike
//
// Build: part of the normal build (target store_load_bench); not a test.
// Run:   build/bench/store_load_bench --benchmark_repetitions=5
//        --benchmark_report_aggregates_only=true    (quote the medians)
#include "heavy_project.h"

#include "core/store/whistle_store.h"
#include "platform/bundle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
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

void FullLoad(benchmark::State& state)
{
    std::size_t tasks = 0;
    for (auto _ : state) {
        WhistleStore::Snapshot snapshot = fullLoad();
        if (snapshot.store->generation().isEmpty()) {
            state.SkipWithError("the heavy load published no snapshot");
            return;
        }
        tasks = static_cast<std::size_t>(snapshot.store->tasks().size());
        state.counters["rss_mib"] = statusMiB("VmRSS");
    }
    state.counters["tasks"] = static_cast<double>(tasks);
    state.counters["peak_rss_mib"] = statusMiB("VmHWM");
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

void LoadToParseRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const DocumentBytes bytes = readLoadedDocuments(project().path());
    double loadSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(fullLoad());
        const auto loaded = Clock::now();
        parseAll(bytes);
        const auto parsed = Clock::now();
        loadSeconds += std::chrono::duration<double>(loaded - start).count();
        parseSeconds += std::chrono::duration<double>(parsed - loaded).count();
    }
    state.counters["load_ms"] = benchmark::Counter(loadSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["parse_ms"] = benchmark::Counter(parseSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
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
