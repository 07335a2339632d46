// What a scanned handout costs the engine's course-material reader: a PDF
// of typed pages as an office scanner gives them (grain, dust, a shadow at
// the binding, JPEG pictures, no text layer), read as the engine reads it,
// through `Fernwhistle --intelligence-text`, whose limited child
// recognises the pages.
//
//   ScannedCourseMaterial/pages:N   reads an N-page scan once;
//       cpu_s_per_page   the readers' processor time per page (all threads)
//       wall_s           the engine's wait for the whole document
//       peak_mb          the largest resident size any reader reached
//       words_read       the share of the printed words read back, over
//                        all pages (1: every word)
//       read             1 when the reader gave every page, 0 when a limit
//                        stopped it or it failed
//
// Build: cmake --build build --target scanned_course_material_bench
//        (needs the program itself, which it runs as the engine does).
// Run:   build/bench/scanned_course_material_bench --benchmark_filter=pages:2/
//        (pages:20 and pages:30 for whole handouts; minutes each). With
//        FERNWHISTLE_BENCH_PROGRAM naming another build's Fernwhistle,
//        that build reads the same scans.
#include "child_accounting.h"
#include "core/json_document.h"
#include "support/document_fixtures.h"
#include "support/scanned_material.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QProcess>

namespace fw::bench {
namespace {

// One scan per page count.
QString scannedPdf(int pages)
{
    return scannedPdfOnce(QStringLiteral("handout"), pages, [](int page) { return test::scannedListingPage(page); });
}

void ScannedCourseMaterial(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QString pdf = scannedPdf(pages);
    if (pdf.isEmpty()) {
        state.SkipWithError("the scanned PDF could not be written");
        return;
    }
    // Another build's program to compare with, or this build's own.
    const QString program =
        qEnvironmentVariable("FERNWHISTLE_BENCH_PROGRAM", QStringLiteral(FW_BENCH_BUNDLE_DIR "/Fernwhistle"));
    ChildCosts costs;
    double wordsRead = 0;
    bool read = true;
    for (auto _ : state) {
        QProcess engineCall;
        costs.timed([&] {
            engineCall.start(program, {QStringLiteral("--intelligence-text"), pdf});
            return engineCall.waitForFinished(-1);
        });
        double words = 0;
        int pagesRead = 0;
        const Json output = Json::parse(engineCall.readAllStandardOutput().toStdString(), nullptr, false);
        if (output.is_array()) {
            for (const Json& page : output) {
                const int number = page.value("page", 0);
                if (number < 1 || number > pages)
                    continue;
                words += test::shareOfWordsRead(test::courseListingLines(number - 1), stringValue(page, "text"));
                ++pagesRead;
            }
        }
        wordsRead += words / pages;
        read = read && engineCall.exitCode() == 0 && pagesRead == pages;
    }
    const double iterations = double(state.iterations());
    state.counters["cpu_s_per_page"] = costs.processorSeconds() / iterations / pages;
    state.counters["wall_s"] = costs.wallSeconds() / iterations;
    state.counters["peak_mb"] = childPeakMegabytes();
    state.counters["words_read"] = wordsRead / iterations;
    state.counters["read"] = read ? 1 : 0;
    state.counters["file_mb"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(ScannedCourseMaterial)->ArgName("pages")->Arg(2)->Arg(20)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace fw::bench

int main(int argc, char** argv)
{
    return fw::bench::runScanBenchmarks(argc, argv);
}
