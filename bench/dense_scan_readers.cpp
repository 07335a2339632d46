// What a dense scan costs the engine's two command-line readers: a PDF of
// typed pages of about a hundred rows each, one scanned picture a page and
// no text layer (as test::denseTimetableScan draws them), read as the
// engine reads it, through `Fernwhistle --location-text` (a timetable, up
// to 20 pages) or `Fernwhistle --intelligence-text` (course material, up to
// 60), whose limited child recognises the pages.
//
//   DenseScan/reader:R/pages:N/grain:G
//                                R is 0 for --location-text, 1 for
//                                --intelligence-text; reads the N-page scan
//                                once per iteration; G 1 spoils the pages
//                                with a scanner's grain
//       user_s_per_page, sys_s_per_page   the readers' processor time per
//                        page in user space and in the kernel, all their
//                        threads, as the kernel accounts for them
//       workers          the most pages the reading child recognised at
//                        once: its threads named as its main thread (the
//                        main one aside) that had spent over a second of
//                        processor time, counted from /proc while it runs
//       peak_MB          the largest resident size any reader reached (run
//                        one benchmark per process to read it as its own)
//       wall_s           the engine's wait for the whole document
//       read             1 when the reader gave the text of every page, 0
//                        when a limit stopped it or it failed
//       file_MB          the scan's size
//
// Build: cmake --build build --target dense_scan_readers_bench (needs the
//        program itself, which it runs as the engine does).
// Run:   build/bench/dense_scan_readers_bench --benchmark_filter=reader:0/pages:20/
//        (minutes each). With FERNWHISTLE_BENCH_PROGRAM naming another
//        build's Fernwhistle, that build reads the same scans.
#include "child_accounting.h"
#include "core/json_document.h"
#include "support/document_fixtures.h"
#include "support/scanned_material.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <unistd.h>

namespace fw::bench {
namespace {

// One scan per page count, drawn clean or spoiled as an office scanner
// spoils it (grain, dust, JPEG), which is how most dense scans come and
// what makes their files several times larger.
QString scannedPdf(int pages, bool grain)
{
    if (!grain)
        return scannedPdfOnce(QStringLiteral("dense"), pages, [](int page) { return test::denseTimetableScan(page); });
    return scannedPdfOnce(QStringLiteral("dense-grain"), pages, [](int page) {
        return test::withScannerGrain(test::denseTimetableScan(page), test::ScannerGrain{}, page);
    });
}

QByteArray procFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processor ticks a thread has spent: utime and stime, the 12th and
// 13th fields after the command name's closing parenthesis.
qint64 threadTicks(const QString& taskDirectory)
{
    const QByteArray line = procFile(taskDirectory + QStringLiteral("/stat"));
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() < 13 ? 0 : fields[11].toLongLong() + fields[12].toLongLong();
}

// The recognising threads of the reading child that `program` started,
// now: recognition workers run under the main thread's name, the image
// and PDF libraries' pool threads under their own.
int recognisingThreads(qint64 program)
{
    const QList<QByteArray> children =
        procFile(QStringLiteral("/proc/%1/task/%1/children").arg(program)).simplified().split(' ');
    const qint64 child = children.value(0).toLongLong();
    if (child <= 0)
        return 0;
    const QString root = QStringLiteral("/proc/%1/task").arg(child);
    const QByteArray name = procFile(root + QStringLiteral("/%1/comm").arg(child));
    static const qint64 secondOfTicks = ::sysconf(_SC_CLK_TCK);
    int workers = 0;
    for (const QString& task : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task.toLongLong() == child)
            continue;
        const QString directory = root + QLatin1Char('/') + task;
        if (procFile(directory + QStringLiteral("/comm")) == name && threadTicks(directory) > secondOfTicks)
            ++workers;
    }
    return workers;
}

// Whether the reader's output holds the text of every page.
bool everyPageRead(int reader, const QByteArray& output, int pages)
{
    if (reader == 0)
        return !output.trimmed().isEmpty();
    const Json document = Json::parse(output.toStdString(), nullptr, false);
    if (!document.is_array() || int(document.size()) != pages)
        return false;
    return std::all_of(document.begin(), document.end(),
                       [](const Json& page) { return !stringValue(page, "text").trimmed().isEmpty(); });
}

void DenseScan(benchmark::State& state)
{
    const int reader = int(state.range(0));
    const int pages = int(state.range(1));
    const QString pdf = scannedPdf(pages, state.range(2) != 0);
    if (pdf.isEmpty()) {
        state.SkipWithError("the scanned PDF could not be written");
        return;
    }
    const QString program =
        qEnvironmentVariable("FERNWHISTLE_BENCH_PROGRAM", QStringLiteral(FW_BENCH_BUNDLE_DIR "/Fernwhistle"));
    const QString mode = reader == 0 ? QStringLiteral("--location-text") : QStringLiteral("--intelligence-text");
    ChildCosts costs;
    int workers = 0;
    bool read = true;
    for (auto _ : state) {
        QProcess engineCall;
        costs.timed([&] {
            engineCall.start(program, {mode, pdf});
            while (!engineCall.waitForFinished(500))
                workers = std::max(workers, recognisingThreads(engineCall.processId()));
            return true;
        });
        read = read && engineCall.exitStatus() == QProcess::NormalExit && engineCall.exitCode() == 0
            && everyPageRead(reader, engineCall.readAllStandardOutput(), pages);
    }
    const double iterations = double(state.iterations());
    state.counters["user_s_per_page"] = costs.userSeconds() / iterations / pages;
    state.counters["sys_s_per_page"] = costs.systemSeconds() / iterations / pages;
    state.counters["workers"] = workers;
    state.counters["peak_MB"] = childPeakMegabytes();
    state.counters["wall_s"] = costs.wallSeconds() / iterations;
    state.counters["read"] = read ? 1 : 0;
    state.counters["file_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(DenseScan)
    ->ArgNames({"reader", "pages", "grain"})
    ->Args({0, 2, 0})
    ->Args({0, 20, 0})
    ->Args({1, 2, 0})
    ->Args({1, 20, 0})
    ->Args({1, 40, 0})
    ->Args({1, 60, 0})
    ->Args({0, 2, 1})
    ->Args({0, 20, 1})
    ->Args({1, 2, 1})
    ->Args({1, 20, 1})
    ->Args({1, 40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace fw::bench

int main(int argc, char** argv)
{
    return fw::bench::runScanBenchmarks(argc, argv);
}
