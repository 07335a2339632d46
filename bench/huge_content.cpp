// The window over a project whose documents hold huge content inside their
// size caps (each oversized content of the damaged-project tests), against
// the same project undamaged: how long the program takes to draw every
// page, as a whole process, and how that compares with an undamaged launch
// and with parsing the grown document alone. The tests assert only what
// must hold (every page drawn, within the run's limit); the comparison is
// this benchmark's, since a busy machine slows one launch and not the
// other.
//
//   HugeContent/<content>        the project as the program only looks at it
//   HugeContentInUse/<content>   a project it may write to (the sync status
//                                is then read too)
//
// Each iteration sets up a project with the stand-in engine, launches the
// program over it undamaged, grows the document and launches it again
// (wall time of the whole process, which is the benchmark's own time).
// Counters: undamaged_ms, grown_ms, parse_ms (the shortest of three parses
// of the grown document by the program's JSON reader), and
// share = grown_ms / (2 × undamaged_ms + 12 × parse_ms): about the time
// of an undamaged launch plus a few reads of the document. It stays under 1
// on a quiet machine since the window stopped copying and laying out per
// row; the program reads a document more than once (load, reload, the
// pages' own reads), and a view that copies per row is far beyond it.
//
// Build: cmake --build build --target huge_content_bench (not in the normal build)
// Run:   build/bench/huge_content_bench --benchmark_filter='HugeContent/personal'
//        (a minute or so per content; quote grown_ms and share)
#include "core/json_document.h"
#include "support/document_damages.h"
#include "support/program_run.h"
#include "support/standin_run.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <algorithm>
#include <limits>
#include <string>

namespace fw::bench {
namespace {

// The damaged-project load's own limit.
constexpr int kLimitMs = 180000;
constexpr double kParsesAllowed = 12;

qint64 shortestParseMs(const QByteArray& bytes)
{
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(parseJsonValue(bytes));
        shortest = std::min(shortest, timer.elapsed());
    }
    return shortest;
}

// The configuration each kind of project starts from, as the tests set it.
Json configuration(bool inUse)
{
    if (!inUse)
        return test::lockedDownProfileConfig();
    return {{"setup_complete", true},        {"canvas_base_url", "https://canvas.demo.edu"},
            {"auto_sync_enabled", false},    {"notifications_enabled", false},
            {"allow_new_model_calls", false}, {"allow_connection_read", false}};
}

void hugeContent(benchmark::State& state, std::size_t index, bool inUse)
{
    const test::OversizedContent& content = test::oversizedContents().at(index);
    double undamagedMs = 0;
    double grownMs = 0;
    double parseMs = 0;
    double share = 0;
    for (auto _ : state) {
        const test::TempProject user;
        const test::TempProject project;
        project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"}});
        project.writeFile(QStringLiteral("secrets/canvas_token"), "fixture");
        if (!test::runStandInSync(project, {"--run-source", "app"}, QStringLiteral("2026-09-14")).succeeded()) {
            state.SkipWithError("the stand-in engine did not write the project");
            return;
        }
        project.writeConfig(configuration(inUse));
        QProcessEnvironment environment = test::isolatedProgramEnvironment(user, project);
        if (!inUse)
            environment.insert(QStringLiteral("FERNWHISTLE_READ_ONLY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_TODAY"), QStringLiteral("2026-09-14"));
        const test::ProgramRun undamaged = test::runProgram({QStringLiteral("--beta-ui-check")}, environment, kLimitMs);
        const QByteArray grown = content.make(project.readFile(QString::fromLatin1(content.document)));
        const qint64 parse = shortestParseMs(grown);
        project.writeFile(QString::fromLatin1(content.document), grown);
        const test::ProgramRun launch = test::runProgram({QStringLiteral("--beta-ui-check")}, environment, kLimitMs);
        if (!undamaged.finished || undamaged.status != 0 || !launch.finished || launch.status != 0) {
            state.SkipWithError("a launch did not draw every page");
            return;
        }
        state.SetIterationTime(double(launch.elapsedMs) / 1000.0);
        undamagedMs += double(undamaged.elapsedMs);
        grownMs += double(launch.elapsedMs);
        parseMs += double(parse);
        share += double(launch.elapsedMs) / (2.0 * double(undamaged.elapsedMs) + kParsesAllowed * double(parse));
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["undamaged_ms"] = benchmark::Counter(undamagedMs, perIteration);
    state.counters["grown_ms"] = benchmark::Counter(grownMs, perIteration);
    state.counters["parse_ms"] = benchmark::Counter(parseMs, perIteration);
    state.counters["share"] = benchmark::Counter(share, perIteration);
}

} // namespace
} // namespace fw::bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    fw::test::useBuildBundle();
    const auto& contents = fw::test::oversizedContents();
    for (std::size_t index = 0; index < contents.size(); ++index) {
        const std::string name = fw::test::oversizedContentTestName(index);
        for (const bool inUse : {false, true}) {
            benchmark::RegisterBenchmark((std::string(inUse ? "HugeContentInUse/" : "HugeContent/") + name).c_str(),
                                         [index, inUse](benchmark::State& state) {
                                             fw::bench::hugeContent(state, index, inUse);
                                         })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
