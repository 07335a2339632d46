#pragma once

// Reads a ZIP archive back the way a student's unpacker would, with the
// system's unzip, for tests of what the program exports.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>

namespace fw::test {

// Every entry's name and bytes; empty when the archive does not list.
inline QMap<QString, QByteArray> zipContents(const QString& archive)
{
    QMap<QString, QByteArray> entries;
    QProcess list;
    list.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), archive});
    if (!list.waitForFinished(60000) || list.exitCode() != 0)
        return entries;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        QProcess read;
        read.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-p"), archive, QString::fromUtf8(line)});
        read.waitForFinished(60000);
        entries.insert(QString::fromUtf8(line), read.readAllStandardOutput());
    }
    return entries;
}

} // namespace fw::test
