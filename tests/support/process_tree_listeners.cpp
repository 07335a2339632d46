#include "support/process_tree_listeners.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <optional>

#include <unistd.h>

namespace fw::test {
namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    // Files under /proc report no size: read to their end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent named in /proc/<pid>/stat; the name in parentheses may itself
// hold spaces and parentheses, so the fields are read after the last ')'.
std::optional<pid_t> parentOf(const QString& pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const pid_t parent = fields.at(1).toInt(&ok);
    return ok ? std::optional<pid_t>(parent) : std::nullopt;
}

// Listening sockets of the namespace that pid sees: inode to port.
QHash<QByteArray, int> listeningSockets(pid_t pid)
{
    QHash<QByteArray, int> sockets;
    for (const char* table : {"tcp", "tcp6"}) {
        const QList<QByteArray> lines = readProcFile(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(table))).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            if (fields.size() < 10 || fields.at(3) != "0A")
                continue;
            const QByteArray local = fields.at(1);
            const qsizetype colon = local.lastIndexOf(':');
            sockets.insert(fields.at(9), local.mid(colon + 1).toInt(nullptr, 16));
        }
    }
    return sockets;
}

// The inode of the socket a descriptor link names ("socket:[<inode>]").
std::optional<QByteArray> socketInode(const QString& descriptor)
{
    char target[128];
    const ssize_t length = ::readlink(QFile::encodeName(descriptor).constData(), target, sizeof target - 1);
    if (length <= 0)
        return std::nullopt;
    const QByteArray text(target, length);
    if (!text.startsWith("socket:[") || !text.endsWith(']'))
        return std::nullopt;
    return text.mid(8, text.size() - 9);
}

} // namespace

QList<pid_t> processTree(pid_t root)
{
    QHash<pid_t, QList<pid_t>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        if (const auto parent = parentOf(entry))
            children[*parent].append(pid);
    }
    QList<pid_t> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree.append(children.value(tree.at(i)));
    return tree;
}

QStringList listenersInProcessTree(pid_t root)
{
    QStringList found;
    for (const pid_t pid : processTree(root)) {
        const QHash<QByteArray, int> listening = listeningSockets(pid);
        if (listening.isEmpty())
            continue;
        const QString name = QString::fromUtf8(readProcFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const std::optional<QByteArray> inode = socketInode(descriptors.filePath(fd));
            if (!inode)
                continue;
            if (listening.contains(*inode))
                found.append(QStringLiteral("%1 (%2) listens on %3").arg(pid).arg(name).arg(listening.value(*inode)));
        }
    }
    return found;
}

} // namespace fw::test
