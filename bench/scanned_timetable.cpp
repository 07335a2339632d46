// How long the import waits for a scanned timetable: a PDF of dense pages
// (about 100 printed rows each, one scanned picture per page, no text
// layer), read as the window reads it, in a limited child of the program
// with the import's own limits.
//
//   ScannedTimetable/pages:N   reads an N-page scan once per iteration;
//                              wall_s_per_page is the student's wait per
//                              page, cpu_s_per_page the child's processor
//                              time per page (all its threads), read is 1
//                              when the child gave the items and 0 when a
//                              limit stopped it
//   ContentBomb                reads a one-page scan of a few hundred
//                              kilobytes whose content takes gigabytes to
//                              draw; wall_s and cpu_s as above for the whole
//                              read, refused is 1 when the child said the
//                              read held too much
//
// Both report peak_MB, the highest resident memory of any reading child
// this process has waited for (the kernel's account, RUSAGE_CHILDREN): run
// one benchmark per process to read it as that benchmark's.
//
// Build: cmake --build build --target scanned_timetable_bench (needs the
//        program itself, which it starts as the reading child).
// Run:   build/bench/scanned_timetable_bench --benchmark_filter=pages:4/
//        (and pages:20 for a whole scan; a few minutes an iteration;
//        ContentBomb for the bomb)
#include "child_accounting.h"
#include "schedule/limited_reading.h"
#include "schedule/schedule_error.h"
#include "support/document_fixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>


namespace fw::bench {
namespace {

// One scan per page count.
QString scannedPdf(int pages)
{
    return scannedPdfOnce(QStringLiteral("timetable"), pages, [](int page) { return test::denseTimetableScan(page); });
}

// The window's read of a chosen PDF: a limited child with the import's
// limits.
auto readAsTheImportDoes(const QString& program, const QString& pdf)
{
    return readScheduleFileInChild(program, pdf, ScheduleReadMode::TextLayerWhereUsable,
                                   limitedReaderLimits(LimitedReader::ScheduleTextLayerItems));
}

void ScannedTimetable(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QString pdf = scannedPdf(pages);
    if (pdf.isEmpty()) {
        state.SkipWithError("the scanned PDF could not be written");
        return;
    }
    const QString program = QStringLiteral(FW_BENCH_BUNDLE_DIR "/Fernwhistle");
    ChildCosts costs;
    bool read = true;
    for (auto _ : state) {
        const auto reading = costs.timed([&] { return readAsTheImportDoes(program, pdf); });
        read = read && reading.ok() && !reading.value().items.empty();
    }
    const double iterations = double(state.iterations());
    state.counters["wall_s_per_page"] = costs.wallSeconds() / iterations / pages;
    state.counters["cpu_s_per_page"] = costs.processorSeconds() / iterations / pages;
    state.counters["read"] = read ? 1 : 0;
    state.counters["peak_MB"] = childPeakMegabytes();
}
BENCHMARK(ScannedTimetable)->ArgName("pages")->Arg(1)->Arg(4)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

void ContentBomb(benchmark::State& state)
{
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bomb.pdf"));
    QFile file(pdf);
    const QByteArray bytes = test::scanWithContentBombPdf(test::denseTimetableScan(0), 200'000'000);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("the PDF could not be written");
        return;
    }
    file.close();
    const QString program = QStringLiteral(FW_BENCH_BUNDLE_DIR "/Fernwhistle");
    ChildCosts costs;
    bool refused = true;
    for (auto _ : state) {
        const auto reading = costs.timed([&] { return readAsTheImportDoes(program, pdf); });
        refused = refused && !reading.ok() && reading.error().code == int(ScheduleErrorCode::ReadTooLarge);
    }
    const double iterations = double(state.iterations());
    state.counters["wall_s"] = costs.wallSeconds() / iterations;
    state.counters["cpu_s"] = costs.processorSeconds() / iterations;
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_MB"] = childPeakMegabytes();
    state.counters["file_kB"] = double(bytes.size()) / 1024.0;
}
BENCHMARK(ContentBomb)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace fw::bench

int main(int argc, char** argv)
{
    return fw::bench::runScanBenchmarks(argc, argv);
}
