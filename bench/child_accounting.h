#pragma once

// What the benchmarks' children (and theirs) have cost, as the kernel
// accounts for them once waited for, and the scanned PDFs they read,
// written once per page count.

#include "support/document_fixtures.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <sys/resource.h>

namespace fw::bench {

inline double childProcessorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The largest resident size any child reached so far.
inline double childPeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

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

} // namespace fw::bench
