#pragma once

// What the benchmarks' children (and theirs) have cost, as the kernel
// accounts for them once waited for, the scanned PDFs they read, written
// once per page count, and the programs' common start.

#include "support/document_fixtures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <sys/resource.h>

namespace fw::bench {

// Processor seconds of the children waited for so far, in user space and
// in the kernel.
struct ProcessorSeconds {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};

inline ProcessorSeconds childProcessorTimes()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// The largest resident size any child reached so far.
inline double childPeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The wall and processor time of the children waited for inside each
// timed() call, summed over a benchmark's iterations.
class ChildCosts {
public:
    template <typename Run>
    auto timed(Run&& run)
    {
        const ProcessorSeconds before = childProcessorTimes();
        QElapsedTimer clock;
        clock.start();
        auto result = run();
        m_wallSeconds += double(clock.elapsed()) / 1000.0;
        const ProcessorSeconds after = childProcessorTimes();
        m_userSeconds += after.user - before.user;
        m_systemSeconds += after.system - before.system;
        return result;
    }
    double wallSeconds() const { return m_wallSeconds; }
    double processorSeconds() const { return m_userSeconds + m_systemSeconds; }
    double userSeconds() const { return m_userSeconds; }
    double systemSeconds() const { return m_systemSeconds; }

private:
    double m_wallSeconds = 0;
    double m_userSeconds = 0;
    double m_systemSeconds = 0;
};

// A scanner's PDF of `pages` pictures drawn by `page` (given each page's
// index), written under `name` once and its path given again after; empty
// when it could not be written.
inline QString scannedPdfOnce(const QString& name, int pages, const std::function<QImage(int)>& page)
{
    static QTemporaryDir dir;
    static std::map<QString, QString> written;
    const QString key = QStringLiteral("%1-%2.pdf").arg(name).arg(pages);
    if (const auto found = written.find(key); found != written.end())
        return found->second;
    QList<QImage> scans;
    for (int index = 0; index < pages; ++index)
        scans.append(page(index));
    const QString path = dir.filePath(key);
    if (!test::writeScannedPdf(path, scans))
        return {};
    written[key] = path;
    return path;
}

// The benchmarks of a program that draws scans: fonts need a GUI
// application, and no screen is wanted.
inline int runScanBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace fw::bench
