#include "coverage_diagnostic_reader.h"

#include "platform/native_path.h"
#include "platform/bounded_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace fw {
namespace {

void assertOffMainThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread());
}

// The file's bytes under the bounds of its kind. A file that is there but
// is no regular file, too large, not UTF-8 or empty is no report at all
// (unavailable); a missing or unreadable one keeps its file-read error.
ReadResult<QByteArray> readReportFile(const QString& path, FileKind kind)
{
    BoundedRead read = readBoundedFile(path, kind);
    if (!read) {
        switch (read.refusal()) {
        case FileRefusal::NotRegularFile:
        case FileRefusal::TooLarge:
        case FileRefusal::NotUtf8:
            return CoverageDiagnosticError::unavailable();
        case FileRefusal::Missing:
        case FileRefusal::NotPermitted:
        case FileRefusal::Unreadable:
            return readErrorFor(read.refusal());
        }
    }
    if (read.bytes().isEmpty())
        return CoverageDiagnosticError::unavailable();
    return std::move(read).bytes();
}

// The summary's identity: it changes whenever the file's modification
// time, size or identity (device and inode) changes.
ReadResult<QString> summarySignature(const QString& path)
{
    struct stat status {};
    if (::stat(nativePath(path).constData(), &status) != 0)
        return readErrorFor(errno == ENOENT || errno == ENOTDIR ? FileRefusal::Missing
                            : errno == EACCES                   ? FileRefusal::NotPermitted
                                                                : FileRefusal::Unreadable);
    return QStringLiteral("%1.%2:%3:%4:%5")
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec, 9, 10, QLatin1Char('0'))
        .arg(status.st_size)
        .arg(status.st_dev)
        .arg(status.st_ino);
}

double milliseconds(qint64 fromNs, qint64 toNs)
{
    return static_cast<double>(toNs - fromNs) / 1'000'000.0;
}

} // namespace

ReadResult<LoadedCoverageSnapshot> CoverageDiagnosticReader::loadCoverageSnapshot(const QString& reportFolder)
{
    assertOffMainThread();
    const QString path = reportFolder + QLatin1Char('/') + kCoverageSummaryFileName;
    QElapsedTimer clock;
    clock.start();
    const ReadResult<QString> signature = summarySignature(path);
    if (!signature)
        return signature.error();
    if (m_cached && signature.value() == m_signature) {
        return LoadedCoverageSnapshot{*m_cached,
                                      {{QStringLiteral("cache_hit"), 1},
                                       {QStringLiteral("read_ms"), 0},
                                       {QStringLiteral("decode_ms"), 0},
                                       {QStringLiteral("format_ms"), 0}}};
    }
    const qint64 t0 = clock.nsecsElapsed();
    ReadResult<QByteArray> bytes = readReportFile(path, FileKind::CoverageReport);
    if (!bytes)
        return bytes.error();
    const qint64 t1 = clock.nsecsElapsed();
    ReadResult<CoverageDiagnosticSnapshot> snapshot = decodeCoverageSnapshot(bytes.value());
    const qint64 t2 = clock.nsecsElapsed();
    if (!snapshot)
        return snapshot.error();
    if (!followsReportRules(snapshot.value()))
        return CoverageDiagnosticError::unavailable();
    const qint64 t3 = clock.nsecsElapsed();
    // A new version names another report: a detail kept from the old one
    // must never be shown as part of it.
    if (!m_cached || m_cached->version != snapshot.value().version)
        m_detailCache.clear();
    m_signature = signature.value();
    m_cached = snapshot.value();
    return LoadedCoverageSnapshot{std::move(snapshot).value(),
                                  {{QStringLiteral("cache_hit"), 0},
                                   {QStringLiteral("read_ms"), milliseconds(t0, t1)},
                                   {QStringLiteral("decode_ms"), milliseconds(t1, t2)},
                                   {QStringLiteral("format_ms"), milliseconds(t2, t3)},
                                   {QStringLiteral("bytes"), static_cast<double>(bytes.value().size())}}};
}

ReadResult<CoverageDiagnosticDetail> CoverageDiagnosticReader::loadCoverageDetail(const QString& reportFolder,
                                                                                  const QString& key)
{
    assertOffMainThread();
    // The key becomes a file name: only 64 lowercase hexadecimal digits, so
    // it can never name anything outside the details folder.
    if (!isValidDetailKey(key))
        return CoverageDiagnosticError::unavailable();
    if (const auto cached = m_detailCache.constFind(key); cached != m_detailCache.cend())
        return *cached;
    // Nor may the folder itself lead elsewhere through a symbolic link.
    const QString folder = reportFolder + QLatin1Char('/') + kCoverageDetailsFolderName;
    struct stat status {};
    if (::lstat(nativePath(folder).constData(), &status) == 0 && !S_ISDIR(status.st_mode))
        return CoverageDiagnosticError::unavailable();
    ReadResult<QByteArray> bytes
        = readReportFile(folder + QLatin1Char('/') + key + QStringLiteral(".json"), FileKind::CoverageDetail);
    if (!bytes)
        return bytes.error();
    ReadResult<CoverageDiagnosticDetail> detail = decodeCoverageDetail(bytes.value());
    if (!detail)
        return detail.error();
    if (!followsReportRules(detail.value()))
        return CoverageDiagnosticError::unavailable();
    // Emptied whole when full: cheaper than tracking which detail is oldest,
    // and a report rarely has so many sources opened.
    if (m_detailCache.size() >= kCoverageDetailCacheLimit)
        m_detailCache.clear();
    m_detailCache.insert(key, detail.value());
    return detail;
}

void CoverageDiagnosticReader::invalidate()
{
    m_signature.clear();
    m_cached.reset();
    m_detailCache.clear();
}

} // namespace fw
