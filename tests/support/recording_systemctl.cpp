#include "recording_systemctl.h"

#include <QFile>

namespace fw::test {

RecordingSystemctl::RecordingSystemctl(const QByteArray& answers)
{
    if (!m_folder.isValid())
        return;
    QFile script(m_folder.filePath(QStringLiteral("systemctl")));
    if (!script.open(QIODevice::WriteOnly))
        return;
    m_valid = script.write("#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\n" + answers) > 0;
    script.close();
    m_valid = m_valid && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString RecordingSystemctl::searchPath(const QString& path) const
{
    return path.isEmpty() ? folder() : folder() + QLatin1Char(':') + path;
}

QStringList RecordingSystemctl::calls() const
{
    QFile file(m_folder.filePath(QStringLiteral("calls")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void RecordingSystemctl::clear() const
{
    QFile::remove(m_folder.filePath(QStringLiteral("calls")));
}

} // namespace fw::test
