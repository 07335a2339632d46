#include "project_documents.h"

#include "platform/native_path.h"
#include "core/perf_counters.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {
namespace {

constexpr qsizetype kLogLinesKept = 2000;

bool onMainThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QString documentURL(const QString& project, const QString& name)
{
    if (name == QLatin1String("config.json"))
        return project + QStringLiteral("/config.json");
    return project + QStringLiteral("/data/") + name;
}

std::optional<Json> readJSONDocument(const QString& path, FileKind kind)
{
    perfCount(onMainThread() ? "json_reads_main" : "json_reads_worker");
    const BoundedRead file = readBoundedFile(path, kind);
    if (!file)
        return std::nullopt;
    return parseJsonObject(file.bytes());
}

JsonList readLogLines(const QString& project, const QString& name)
{
    const BoundedRead file = readBoundedFile(project + QStringLiteral("/logs/") + name, FileKind::Log);
    if (!file)
        return {};
    QList<QByteArray> lines = file.bytes().split('\n');
    lines.removeIf([](const QByteArray& line) { return line.isEmpty(); });
    if (lines.size() > kLogLinesKept)
        lines = lines.mid(lines.size() - kLogLinesKept);
    JsonList documents;
    documents.reserve(static_cast<size_t>(lines.size()));
    for (const QByteArray& line : lines) {
        if (auto document = parseJsonObject(line))
            documents.push_back(std::move(*document));
    }
    return documents;
}

bool syncLockHeld(const QString& project)
{
    const QByteArray path = nativePath(project + QStringLiteral("/cache/sync.lock"));
    // O_NONBLOCK: something other than a plain file under that name must not
    // make the probe wait.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool held = true;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        held = false;
    }
    ::close(fd);
    return held;
}

} // namespace fw
